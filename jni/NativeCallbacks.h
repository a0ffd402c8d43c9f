#pragma once
#include <jni.h>

#include <string>

// The engine-thread hand-over of a store answer, for the exported callbacks below and for a
// Java stand-in on the host: logs, then on the engine thread gives a success to the purchase
// delegate in the slot, or credits it directly when the slot is empty (the purchase screen has
// gone: a paid purchase is never lost); a cancel reaches the delegate only. Any thread.
void deliverPurchaseSuccess(std::string productId);
void deliverPurchaseCancel();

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
