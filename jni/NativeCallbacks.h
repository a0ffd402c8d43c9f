#pragma once
#include <jni.h>

// The native methods that the Java side calls. The names are fixed by the Java classes
// TolvaneActivity and YrtVideoReward of the app's package; each may be called on any Java thread.
// All but setPriorityArray copy their arguments and hand the work to the engine thread.
extern "C" {

JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_dissmissInterstitial(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_completeAdMovie(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_cancelAdMovie(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_onSuccess(JNIEnv* env, jobject thiz, jstring productId);
JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_onCancel(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_exitApp(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_addCoin(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_shareOK(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_shareCancel(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_setUniqueID(JNIEnv* env, jobject thiz, jstring uid);
JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_setPoint(JNIEnv* env, jobject thiz, jstring kind, jstring value);
JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_makeRewardInfoFile(JNIEnv* env, jobject thiz, jstring appId, jstring reward, jstring value, jstring limit);
JNIEXPORT jintArray JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_YrtVideoReward_setPriorityArray(JNIEnv* env, jobject thiz);

}  // extern "C"
