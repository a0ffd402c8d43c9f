// The engine's Android entry: when the activity loads the library, keep the Java VM for the
// Java-call utility and run the game's start-up hook, which names the activity that takes the
// message-box channel. Built on the host too (where nothing loads it) so it keeps compiling.
#if VELMI_HAVE_JNI
#include <jni.h>

#include "engine/platform/JniHelper.h"

// Defined by the game (its start-up hook).
void android_app_init(JNIEnv* env);

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || !env) return JNI_ERR;
    engine::JniHelper::setJavaVM(vm);
    android_app_init(env);
    return JNI_VERSION_1_6;
}
#endif
