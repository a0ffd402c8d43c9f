// Start-up and lifecycle: the display table, the search order, the native-ad load workers and
// the foreground step.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "boot/BootTest.h"
#include "boot/NotPlayScene.h"
#include "engine/ads/NativeMovieAd.h"
#include "engine/base/GLView.h"

using namespace engine;

// Launches an application delegate on a chosen display and checks what it sets up: scale, design
// size, search order, first scene and the native-ad kit. The fixture adds an ad id and load
// workers that wait in game time, so delays of 5 and 10 seconds pass by stepping frames. The kit
// reports from a thread of its own, so a test waits for the report and then steps the engine
// before it reads the flag or the failure count. SetUp makes no delegate: launch does, after the
// test has chosen its settings and load results.
class AppDelegateTest : public BootTest {
protected:
    static constexpr const char* kAdId = "0123456789abcdef01234567";

    // The base SetUp resets the settings, so the ad id must be set after it. Local and remote
    // manifest are both at version 1, so a loading screen that starts an update finds nothing to
    // download.
    void SetUp() override {
        BootTest::SetUp();
        AdKit::NativeMovieAd::resetForTests();
        AppSettings::set(AppSettings::kNativeAdAppId, kAdId);
        AppDelegate::setLoadWorkerStarter(AppDelegate::gameTimeWorkers());
        manifests("1", "1");
    }
    // The order matters: the kit first, then the delegate it reports to, then the worker starter,
    // and the engine and server of the base last.
    void TearDown() override {
        AdKit::NativeMovieAd::resetForTests();  // the kit's thread ends before its listener goes
        delegate.reset();
        AppDelegate::setLoadWorkerStarter(nullptr);
        BootTest::TearDown();
    }
    // A display as the glue hands it over: a frame in pixels, no design resolution yet.
    void launch(float width, float height) {
        // The delegate reads this frame at launch to choose resolution and design size, so the
        // view must be in place before the delegate starts.
        GLView* view = GLView::create("device");
        view->setFrameSize(width, height);
        Director::getInstance()->setOpenGLView(view);
        Director::getInstance()->setContentScaleFactor(1);
        delegate = std::make_unique<AppDelegate>();
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(delegate->applicationDidFinishLaunching());
        step();
    }
    size_t loads() const { return AdKit::NativeMovieAd::callsOf("load").size(); }
    // Lets the kit's report of the latest load reach the engine thread.
    void takeReports(size_t n) {
        // The number is the total of reports since the kit was reset, not the number of new ones:
        // a test passes 1, then 2, then 3. The step of zero length runs what the report posted
        // without moving the reload timers.
        ASSERT_TRUE(AdKit::NativeMovieAd::waitForReports(n));
        step(0);
    }

    std::unique_ptr<AppDelegate> delegate;
};

// One display and what the launch must make of it. The design width is 320 in every case, so only
// the design height is listed.
struct DisplayCase {
    float width, height;
    bool hd;
    float designHeight;
    bool supported;
};

class DisplayTest : public AppDelegateTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayTest, Table) {
    const DisplayCase& c = GetParam();
    launch(c.width, c.height);
    Director* director = Director::getInstance();
    char line[64];
    std::snprintf(line, sizeof line, "screen size %f x %f", c.width, c.height);
    EXPECT_TRUE(hasLog(line));
    EXPECT_TRUE(hasLog(c.hd ? "read hd" : "read sd"));
    EXPECT_TRUE(hasLog(c.designHeight == 568 ? "4inch" : "not 4inch"));
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), c.hd ? 2.0f : 1.0f);
    EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize(), Size(320, c.designHeight));
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), ResolutionPolicy::EXACT_FIT);
    // One sixtieth of a second, as a float.
    EXPECT_FLOAT_EQ(static_cast<float>(director->getAnimationInterval()), 0.016666668f);
    EXPECT_FALSE(director->isDisplayStats());
    // The folder of the chosen resolution comes first and the downloaded assets in writable
    // storage come last.
    const std::vector<std::string> order = {c.hd ? "HD/" : "SD/", "moc/", "sound/bgm/", "sound/se/", "particle/",
                                            writablePath() + "assets/"};
    EXPECT_EQ(FileUtils::getInstance()->getSearchResolutionsOrder(), order);

    auto init = AdKit::NativeMovieAd::callsOf("initializeWithAppID");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].appId, kAdId);
    // The second value is twice the width less a half, cut to a whole number: 320 gives 639.5 and
    // so 639. The third is twice the height, so both lie beyond the frame.
    const std::vector<double> args = {1, static_cast<double>(static_cast<int>(2 * c.width - 0.5f)), 2 * c.height, 1, 1};
    EXPECT_EQ(init[0].args, args);
    EXPECT_EQ(AdKit::NativeMovieAd::callsOf("setDelegate").size(), 1u);

    // Exactly one of the two first scenes may be there: an unsupported display must not start the
    // loading screen as well.
    EXPECT_EQ(findByClass<NotPlayScene>() != nullptr, !c.supported);
    EXPECT_EQ(findByClass<LoadingScene>() != nullptr, c.supported);
    if (!c.supported) {
        EXPECT_NE(findLabel("Sorry!!\nThis Device\nIs Not Support."), nullptr);
    }
}

// The cases sit on both sides of each limit. A height of 480 is SD and unsupported, 481 is HD and
// supported; 960 still gets the design height 480, 961 gets 568.
INSTANTIATE_TEST_SUITE_P(Frames, DisplayTest,
                         ::testing::Values(DisplayCase{320, 480, false, 480, false}, DisplayCase{320, 481, true, 480, true},
                                           DisplayCase{640, 960, true, 480, true}, DisplayCase{640, 961, true, 568, true},
                                           DisplayCase{1080, 1920, true, 568, true}));

// The same check as in the table, with the numbers written out: 2 x 1080 - 0.5 is cut to 2159, and
// 2 x 1920 is 3840.
TEST_F(AppDelegateTest, AdViewSitsOutsideA1080By1920Screen) {
    launch(1080, 1920);
    auto init = AdKit::NativeMovieAd::callsOf("initializeWithAppID");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].args, (std::vector<double>{1, 2159, 3840, 1, 1}));
}

// The attributes are set by a delegate that is never launched, and read back through the static
// getter of the application.
TEST_F(AppDelegateTest, SurfaceAttributes) {
    AppDelegate app;
    app.initGLContextAttrs();
    GLContextAttrs a = Application::getGLContextAttrs();
    EXPECT_EQ(std::vector<int>({a.redBits, a.greenBits, a.blueBits, a.alphaBits, a.depthBits, a.stencilBits}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
}

// The first load comes 5 s after the launch and each retry 10 s after a failure. Failures 1 to 10
// lead to loads 2 to 11; failure 11 is counted but leads to no load, so the total stays at 11.
TEST_F(AppDelegateTest, FailedLoadsAreRetriedTenTimes) {
    AdKit::NativeMovieAd::setDefaultLoadResult(false);
    launch(640, 1136);
    EXPECT_TRUE(hasLog("native ad reload after 5 sec."));
    // Game seconds until the kit has been asked for load number n (or 15 s without it).
    auto secondsUntilLoad = [this](size_t n) {
        // Measured in game time, so the result does not depend on how fast the test machine is.
        // The limit of 15 s lies above the longest expected wait of 10 s and ends the loop when no
        // load comes.
        const double start = Director::getInstance()->getTotalTime();
        while (loads() < n && Director::getInstance()->getTotalTime() - start < 15) step();
        return Director::getInstance()->getTotalTime() - start;
    };
    EXPECT_NEAR(secondsUntilLoad(1), 5.0, 0.05);
    EXPECT_TRUE(hasLog("native ad try reload "));
    for (int failure = 1; failure <= 11; ++failure) {
        SCOPED_TRACE(failure);
        // The failure arrives from the kit's thread. Pumping takes it in without game time, so the
        // wait measured next starts at the failure itself.
        ASSERT_TRUE(pumpUntil([failure] { return AppDelegate::getNativeAdFailCount() == failure; }));
        EXPECT_TRUE(hasLog(std::string("onNativeMovieAdViewLoadError ") + kAdId));
        const double waited = secondsUntilLoad(static_cast<size_t>(failure) + 1);
        if (failure <= 10) {
            EXPECT_NEAR(waited, 10.0, 0.05);
        } else {
            EXPECT_EQ(loads(), 11u);
        }
    }
    EXPECT_TRUE(hasLog("native ad fail count => 10"));
    EXPECT_FALSE(hasLog("native ad fail count => 11"));
}

// A success sets the flag but leaves the failure count as it is, so failures before and after it
// add up towards the same limit.
TEST_F(AppDelegateTest, FinishedLoadSetsTheFlagAndKeepsTheCount) {
    AdKit::NativeMovieAd::scriptLoads({false, true});
    launch(640, 1136);
    Util::setUserDefaultInt("tutorial28", 1);
    advance(5.1);
    takeReports(1);
    EXPECT_FALSE(Util::isNativeAd());
    // Load 1 failed at about 5 s; the retry follows 10 s later and is scripted to succeed.
    advance(10.1);
    takeReports(2);
    EXPECT_TRUE(hasLog(std::string("onNativeMovieAdViewLoadFinish ") + kAdId));
    EXPECT_TRUE(Util::isNativeAd());
    EXPECT_EQ(AppDelegate::getNativeAdFailCount(), 1);
    // Twice the retry delay: after a success no worker may be left that loads again.
    advance(20);
    EXPECT_EQ(loads(), 2u);

    // The kit reloads by itself and fails: the count goes on from 1.
    AdKit::NativeMovieAd::scriptLoads({false});
    // Called straight on the kit, not through the delegate, so this is load 3. Its failure clears
    // the flag, raises the count to 2 and starts a worker, whose retry is load 4.
    AdKit::NativeMovieAd::load(kAdId);
    takeReports(3);
    EXPECT_FALSE(Util::isNativeAd());
    EXPECT_EQ(AppDelegate::getNativeAdFailCount(), 2);
    advance(10.1);
    EXPECT_EQ(loads(), 4u);
}

// The not-play screen stays until the app ends: coming back from the background, with either
// key the Java side may have set, replaces it by nothing.
TEST_F(AppDelegateTest, TheNotPlayScreenStaysThroughBackgroundAndForeground) {
    // 320 x 480 is the unsupported frame of the display table.
    launch(320, 480);
    ASSERT_NE(findByClass<NotPlayScene>(), nullptr);
    UserDefault::getInstance()->setBoolForKey("isAppDL", true);
    UserDefault::getInstance()->setStringForKey("isYoyakuUID", "PRE123");
    delegate->applicationDidEnterBackground();
    delegate->applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    // Gives a scene change asked for on the way back time to happen, so that its absence means
    // something.
    advance(1);
    EXPECT_NE(findByClass<NotPlayScene>(), nullptr);
    EXPECT_EQ(findByClass<LoadingScene>(), nullptr);
    EXPECT_EQ(findByClass<TitleScene>(), nullptr);
}

// A launch replaced by the next one (the start-up hook destroys the earlier delegate): the old
// delegate's pending reload loads nothing when its worker wakes.
TEST_F(AppDelegateTest, AWorkerOfAGoneDelegateLoadsNothing) {
    launch(640, 1136);
    // The delegate goes after 2 of the 5 seconds; the next 4 carry the clock to 6 s, past the
    // moment the worker wakes.
    advance(2);
    delegate.reset();
    advance(4);
    EXPECT_EQ(loads(), 0u);
    EXPECT_FALSE(hasLog("native ad try reload "));
}

// The product's sleeping workers post through the director's guarded entry: workers that wake
// while the engine is torn down and started afresh reach a live director, never a freed one.
TEST_F(AppDelegateTest, SleepingWorkersWakingDuringAnEngineRestart) {
    // Each posted function holds a copy of the token, so its use count tells how many are still
    // alive, whether they ran or were dropped.
    auto token = std::make_shared<int>(0);
    std::atomic<int> ran{0};
    const AppDelegate::LoadWorkerStarter start = AppDelegate::threadWorkers();
    for (int i = 0; i < 100; ++i) {
        start(0, [token, &ran] { ++ran; });
        // Every second round replaces the director while workers may be posting to it; the other
        // rounds run what has been posted.
        if (i % 2) Director::resetForTests();
        else step(0);
    }
    // Every worker has ended and nothing it posted is left when only the test holds the token.
    ASSERT_TRUE(pumpUntil([&] { return token.use_count() == 1; }));
    // Not 100: work posted to a director that is then reset may be dropped without running.
    EXPECT_GT(ran.load(), 0);
}

// The two keys found on the return from the background and the screen they must lead to. With both
// set the code wins, and the loading screen is shown instead of the title.
struct ForegroundCase {
    const char* name;
    bool appDL;
    std::string yoyaku;
    bool title, loading;
};

class ForegroundTest : public AppDelegateTest, public ::testing::WithParamInterface<ForegroundCase> {};

TEST_P(ForegroundTest, Step) {
    const ForegroundCase& c = GetParam();
    registerPlayer();
    launch(640, 1136);
    // An empty scene takes the place of the launch screen, so a title or loading screen found
    // later can only come from the return to the foreground.
    Director::getInstance()->replaceScene(Scene::create());
    step();
    // The requests of the launch must be over before the list is cleared below, or a late one
    // would pass for a new server check.
    ASSERT_TRUE(awaitReplies());

    delegate->applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    UserDefault::getInstance()->setBoolForKey("isAppDL", c.appDL);
    UserDefault::getInstance()->setStringForKey("isYoyakuUID", c.yoyaku);
    server.clearRequests();
    delegate->applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    step();
    ASSERT_TRUE(awaitReplies());
    EXPECT_FALSE(server.requestsTo("/api/gettime.php").empty());  // the server checks ran again

    EXPECT_EQ(findByClass<TitleScene>() != nullptr, c.title);
    EXPECT_EQ(findByClass<LoadingScene>() != nullptr, c.loading);
    // The default asked for is true, so false shows that the key was stored as used up. The code
    // below is kept for later.
    EXPECT_FALSE(UserDefault::getInstance()->getBoolForKey("isAppDL", true));
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("isYoyakuUID", ""), c.yoyaku);
}

// The generator puts the case name into the test name, so a failure tells which keys were set.
INSTANTIATE_TEST_SUITE_P(Keys, ForegroundTest,
                         ::testing::Values(ForegroundCase{"nothing", false, "", false, false},
                                           ForegroundCase{"appDL", true, "", true, false},
                                           ForegroundCase{"yoyaku", false, "PRE123", false, true},
                                           ForegroundCase{"both", true, "PRE123", false, true}),
                         [](const ::testing::TestParamInfo<ForegroundCase>& info) { return info.param.name; });
