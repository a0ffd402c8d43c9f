// The start-up hook: the Android glue calls it when the library is loaded (the host runner
// calls it the same way) and it creates the one application delegate of the process.
#include <jni.h>

#include <memory>

#ifdef __ANDROID__
#include <android/log.h>
#else
#include "engine/base/Log.h"
#endif

#include "shell/AppDelegate.h"

namespace {
// Lives until the process ends.
std::unique_ptr<AppDelegate> g_appDelegate;
}  // namespace

void android_app_init(JNIEnv* env) {
    (void)env;
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_DEBUG, "main", "android_app_init");
#else
    engine::log("D/main: android_app_init");
#endif
    // The new delegate registers itself as the application before the old one goes.
    g_appDelegate.reset(new AppDelegate());
}
