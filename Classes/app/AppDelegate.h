#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/ads/NativeMovieAd.h"
#include "engine/base/Application.h"

// The game's application: sets up the surface, the display and the file lookup, starts the
// native video ad and runs the first screen; follows the app into the background and back; and
// hears the ad kit's load reports, reloading after a failure at most ten times per launch.
class AppDelegate : public engine::Application, public AdKit::NativeMovieAdDelegate {
public:
    // Starts a short-lived worker that waits `seconds` and then posts `task` to the engine
    // thread's run-later queue; the worker itself touches no game state.
    using LoadWorkerStarter = std::function<void(float seconds, std::function<void()> task)>;

    // Loads retried after failures, per launch.
    static const int kMaxAdRetries = 10;

    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

    void onNativeMovieAdViewLoadFinish(const char* appId) override;
    void onNativeMovieAdViewLoadError(const char* appId) override;

    // The failed ad loads of this launch.
    static int getNativeAdFailCount();

    // Replaces how load workers are started; null restores the detached sleeping thread.
    static void setLoadWorkerStarter(LoadWorkerStarter starter);
    // The product's workers: detached threads that sleep in real time, then post the task.
    static LoadWorkerStarter threadWorkers();
    // Workers that wait in game time (the engine's scheduler) instead of sleeping a thread: for
    // tests and the host runner's virtual clock.
    static LoadWorkerStarter gameTimeWorkers();

private:
    void startLoadWorker(float seconds);

    std::string appId_;
    bool adDelegateSet_ = false;
    // The launch found the display too small: the not-play screen stays.
    bool unsupported_ = false;
    // Load tasks check it, so a worker that wakes after the delegate has gone loads nothing.
    std::shared_ptr<bool> alive_;
};
