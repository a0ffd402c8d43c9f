#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/ads/NativeMovieAd.h"
#include "engine/app/Director.h"

namespace {
// Counts the reports it hears, and those that came off the engine's step. A slow one takes its
// time over each report, as a delegate doing real work would.
struct Listener : AdKit::NativeMovieAdDelegate {
    explicit Listener(std::atomic<int>* offStep = nullptr, bool slow = false) : offStep(offStep), slow(slow) {}
    int finished = 0, errors = 0;
    std::atomic<int>* offStep;
    bool slow;
    void heard() {
        if (offStep && !engine::Director::getInstance()->isInStep()) ++*offStep;
        for (int i = 0; slow && i < 1000; ++i) std::this_thread::yield();
    }
    void onNativeMovieAdViewLoadFinish(const char*) override {
        heard();
        ++finished;
    }
    void onNativeMovieAdViewLoadError(const char*) override {
        heard();
        ++errors;
    }
};
const char* kApp = "0123456789abcdef01234567";
}  // namespace

TEST(NativeMovieAdTest, EveryLoadGetsExactlyOneReportOnTheEngineThread) {
    using AdKit::NativeMovieAd;
    engine::Director::resetForTests();
    NativeMovieAd::resetForTests();
    std::atomic<int> offStep{0};
    Listener l(&offStep);
    NativeMovieAd::initializeWithAppID(kApp, 1, 2159, 3840, 1, 1);
    NativeMovieAd::setDelegate(kApp, &l);
    NativeMovieAd::scriptLoads({false, false, true});
    for (int i = 0; i < 5; ++i) NativeMovieAd::load(kApp);
    ASSERT_TRUE(NativeMovieAd::waitForReports(5));
    EXPECT_EQ(l.errors + l.finished, 0);  // nothing reaches the delegate between steps
    engine::Director::getInstance()->step(0);
    EXPECT_EQ(l.errors, 2);
    EXPECT_EQ(l.finished, 3);  // two scripted answers, then the default (finish)
    EXPECT_EQ(offStep, 0);
    auto reports = NativeMovieAd::reports();
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_FALSE(reports[0].finished);
    EXPECT_TRUE(reports[2].finished);

    auto init = NativeMovieAd::callsOf("initializeWithAppID");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].appId, kApp);
    EXPECT_EQ(init[0].args, (std::vector<double>{1, 2159, 3840, 1, 1}));

    // A load for an id that was never initialised still gets one report: an error.
    NativeMovieAd::setDelegate("other", &l);
    NativeMovieAd::load("other");
    ASSERT_TRUE(NativeMovieAd::waitForReports(6));
    engine::Director::getInstance()->step(0);
    EXPECT_EQ(l.errors, 3);
    NativeMovieAd::resetForTests();
}

// A delegate removed and destroyed while the kit's thread is answering a batch of its loads:
// no report may reach the freed object (the sanitizers see it if one does).
TEST(NativeMovieAdTest, ADelegateRemovedWhileItsReportsAreOnTheirWayHearsNothing) {
    using AdKit::NativeMovieAd;
    engine::Director::resetForTests();
    NativeMovieAd::resetForTests();
    NativeMovieAd::initializeWithAppID(kApp, 1, 0, 0, 1, 1);
    size_t loads = 0;
    for (int round = 0; round < 50; ++round) {
        auto* l = new Listener(nullptr, true);
        NativeMovieAd::setDelegate(kApp, l);
        for (int i = 0; i < 20; ++i, ++loads) NativeMovieAd::load(kApp);
        ASSERT_TRUE(NativeMovieAd::waitForReports(loads - 10));  // the kit is half-way
        NativeMovieAd::setDelegate(kApp, nullptr);
        delete l;
        ASSERT_TRUE(NativeMovieAd::waitForReports(loads));
        engine::Director::getInstance()->step(0);
    }
    // The one that stays hears its own.
    Listener kept;
    NativeMovieAd::setDelegate(kApp, &kept);
    NativeMovieAd::load(kApp);
    ASSERT_TRUE(NativeMovieAd::waitForReports(loads + 1));
    engine::Director::getInstance()->step(0);
    EXPECT_EQ(kept.finished, 1);
    NativeMovieAd::resetForTests();
}

TEST(NativeMovieAdTest, ShowPlayPauseHideAreRecorded) {
    using AdKit::NativeMovieAd;
    NativeMovieAd::resetForTests();
    NativeMovieAd::setConvertFrame(kApp, 320, 568, 180.5f, 300, 90, 60);
    NativeMovieAd::showVideo(kApp);
    NativeMovieAd::playVideo(kApp);
    EXPECT_TRUE(NativeMovieAd::isShown(kApp));
    EXPECT_TRUE(NativeMovieAd::isPlaying(kApp));
    NativeMovieAd::pauseVideo(kApp);
    NativeMovieAd::hideVideo(kApp);
    EXPECT_FALSE(NativeMovieAd::isShown(kApp));
    EXPECT_FALSE(NativeMovieAd::isPlaying(kApp));
    std::vector<std::string> ops;
    for (const auto& c : NativeMovieAd::calls()) ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"setConvertFrame", "showVideo", "playVideo", "pauseVideo", "hideVideo"}));
    EXPECT_EQ(NativeMovieAd::calls()[0].args, (std::vector<double>{320, 568, 180.5, 300, 90, 60}));
    NativeMovieAd::resetForTests();
}
