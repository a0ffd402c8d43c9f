// The start-up hook: the Android glue calls it when the library is loaded (the host runner
// calls it the same way) and it creates the one application delegate of the process.
#include <jni.h>

#ifdef __ANDROID__
#include <android/log.h>
#else
#include "engine/base/Log.h"
#endif

#include "app/AppDelegate.h"
#include "data/AppPlatform.h"
#include "engine/platform/MessageBox.h"

namespace {
// The owner of the delegate. It lives until the process ends, so it is never destroyed at exit
// (after the ad kit it listens to may have gone).
AppDelegate* g_appDelegate = nullptr;
}  // namespace

void android_app_init(JNIEnv* env) {
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_DEBUG, "main", "android_app_init");
#else
    engine::log("D/main: android_app_init");
#endif
    // Loaded by the activity, the message-box commands go to it; the host runner passes no Java
    // environment and keeps recording them.
    if (env) engine::setMessageBoxJavaClass(AppPlatform::kActivityClass);
    // The new delegate registers itself as the application before the old one goes.
    AppDelegate* previous = g_appDelegate;
    g_appDelegate = new AppDelegate();
    delete previous;
}
