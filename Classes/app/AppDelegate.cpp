/*
 * Launch runs in a fixed order: hooks, GL view, design resolution, file lookup, ad view, first
 * screen. An ad load travels from startLoadWorker through a replaceable starter to the engine's
 * run-later queue, and the kit's error report starts the next load until the retry limit is
 * passed. The fail count and the starter live at file level, so they outlive a delegate; the count
 * goes back to 0 at launch. Waiting load tasks hold a weak reference to the delegate's life token,
 * not the delegate itself.
 */
#include "AppDelegate.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/AppHooks.h"
#include "data/AppSettings.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "shell/Screens.h"

using namespace engine;

namespace {

int g_nativeAdFailCount = 0;
// Empty means the sleeping thread. startLoadWorker reads it at each start, so a replacement
// reaches the next load, not one already waiting.
AppDelegate::LoadWorkerStarter g_workerStarter;

// Posts through the director's guarded entry: the engine may have been torn down, or started
// afresh, while the worker slept.
void startSleepingWorker(float seconds, std::function<void()> task) {
    // seconds and task are captured by value, because this function returns long before the thread
    // wakes.
    std::thread([seconds, task] {
        std::this_thread::sleep_for(std::chrono::duration<float>(seconds));
        Director::post(task);
    }).detach();
}

}  // namespace

AppDelegate::AppDelegate() : alive_(std::make_shared<bool>(true)) {}

AppDelegate::~AppDelegate() {
    // The bool's value is not read; dropping this one strong reference is what makes the weak
    // copies in waiting tasks expire.
    alive_.reset();
    if (adDelegateSet_) AdKit::NativeMovieAd::setDelegate(appId_.c_str(), nullptr);
}

int AppDelegate::getNativeAdFailCount() { return g_nativeAdFailCount; }

void AppDelegate::setLoadWorkerStarter(LoadWorkerStarter starter) { g_workerStarter = std::move(starter); }

AppDelegate::LoadWorkerStarter AppDelegate::threadWorkers() { return startSleepingWorker; }

AppDelegate::LoadWorkerStarter AppDelegate::gameTimeWorkers() {
    return [](float seconds, std::function<void()> task) {
        static int target = 0;
        static unsigned serial = 0;
        // The serial gives each wait its own key under the shared target, so two pending loads
        // stay separate timers.
        const std::string key = "nativeAdLoad" + std::to_string(++serial);
        Director::getInstance()->getScheduler()->schedule(
            [task](float) { Director::getInstance()->runLater(task); }, &target, 0, 0, seconds, false, key);
    };
}

void AppDelegate::initGLContextAttrs() {
    GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    installAppHooks();
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        view = GLView::create("My Game");
        director->setOpenGLView(view);
    }
    g_nativeAdFailCount = 0;
    director->setDisplayStats(false);
    director->setAnimationInterval(static_cast<float>(1.0 / 60));

    // Before a design resolution is set this is the screen's size in pixels.
    const Size screen = director->getWinSize();
    engine::log("screen size %f x %f", screen.width, screen.height);

    std::vector<std::string> folders;
    bool unsupported = false;
    // 480 pixels or less counts as too small: SD art and the not-play screen. A height of 960
    // takes HD art with the 320 x 480 layout, 1136 takes HD art with 320 x 568.
    if (screen.height > 480.0f) {
        director->setContentScaleFactor(2);
        folders.push_back("HD");
        engine::log("read hd");
    } else {
        unsupported = true;
        folders.push_back("SD");
        engine::log("read sd");
    }
    if (screen.height > 960.0f) {
        engine::log("4inch");
        view->setDesignResolutionSize(320, 568, ResolutionPolicy::EXACT_FIT);
    } else {
        engine::log("not 4inch");
        view->setDesignResolutionSize(320, 480, ResolutionPolicy::EXACT_FIT);
    }

    FileUtils* files = FileUtils::getInstance();
    for (const char* folder : {"moc", "sound/bgm", "sound/se", "particle"}) folders.push_back(folder);
    // LoadingScene downloads into this same path, so the two must be changed together.
    folders.push_back(files->getWritablePath() + "assets");
    files->setSearchResolutionsOrder(folders);

    // A 1 x 1 ad view just outside the screen.
    appId_ = AppSettings::nativeAdAppId();
    const Size frame = view->getFrameSize();
    // The half is half of the view's width of 1. A 640 x 960 frame gives 1279.5, cut to 1279, and
    // y 1920.
    const int x = static_cast<int>(2 * frame.width - 1 / 2.0f);
    const int y = static_cast<int>(2 * frame.height);
    AdKit::NativeMovieAd::initializeWithAppID(appId_.c_str(), 1, x, y, 1, 1);
    // Set before the first load is started, so that its report finds a receiver. The destructor
    // takes the pointer back.
    AdKit::NativeMovieAd::setDelegate(appId_.c_str(), this);
    adDelegateSet_ = true;

    engine::log("native ad reload after 5 sec.");
    startLoadWorker(5);

    unsupported_ = unsupported;
    director->runWithScene(Screens::create(unsupported ? Screens::Kind::NotPlay : Screens::Kind::Loading));
    return true;
}

void AppDelegate::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() {
    Director* director = Director::getInstance();
    director->startAnimation();
    Util::app_resume();
    // The not-play screen stays until the app ends.
    if (unsupported_) return;

    UserDefault* store = UserDefault::getInstance();
    if (store->getBoolForKey("isAppDL", false)) {
        // Cleared and flushed before the switch, so one stored flag leads to the title once. If a
        // reservation code is waiting too, the Loading replacement below is made second.
        store->setBoolForKey("isAppDL", false);
        store->flush();
        director->replaceScene(Screens::create(Screens::Kind::Title));
    }
    if (!Util::getYoyakuUid().empty()) director->replaceScene(Screens::create(Screens::Kind::Loading));
}

void AppDelegate::startLoadWorker(float seconds) {
    const std::string appId = appId_;
    // A worker that wakes after this delegate has gone (a new launch replaced it) loads nothing.
    std::weak_ptr<bool> alive = alive_;
    // The task copies the id and the weak reference instead of capturing this, which may be
    // destroyed during the wait.
    auto task = [appId, alive] {
        if (alive.expired()) return;
        engine::log("native ad try reload ");
        AdKit::NativeMovieAd::load(appId.c_str());
    };
    if (g_workerStarter)
        g_workerStarter(seconds, task);
    else
        startSleepingWorker(seconds, task);
}

// The kit delivers its reports on the engine thread.
void AppDelegate::onNativeMovieAdViewLoadFinish(const char* appId) {
    engine::log("onNativeMovieAdViewLoadFinish %s", appId ? appId : "");
    Util::setNativeAd(true);
}

void AppDelegate::onNativeMovieAdViewLoadError(const char* appId) {
    engine::log("onNativeMovieAdViewLoadError %s", appId ? appId : "");
    Util::setNativeAd(false);
    // Counted before the test: failures 1 to 10 each start another load after 10 seconds, the 11th
    // starts none. A successful load does not lower the count.
    ++g_nativeAdFailCount;
    if (g_nativeAdFailCount <= kMaxAdRetries) {
        engine::log("native ad fail count => %d", g_nativeAdFailCount);
        startLoadWorker(10);
    }
}
