// The engine's Android entry: when the activity loads the library, keep the Java VM for the
// Java-call utility, route the message-box channel to the activity and run the game's start-up
// hook. Built on the host too (where nothing loads it) so it keeps compiling.
#if VELMI_HAVE_JNI
#include <jni.h>

#include "engine/platform/JniHelper.h"
#include "engine/platform/MessageBox.h"

// Defined by the game (its start-up hook).
void android_app_init(JNIEnv* env);

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || !env) return JNI_ERR;
    engine::JniHelper::setJavaVM(vm);
    engine::setMessageBoxJavaClass("com/ulvenq/app/pelmorin5/zolvat3/TolvaneActivity");
    android_app_init(env);
    return JNI_VERSION_1_6;
}
#endif
