/*
 * Checks the audio, texture key and movie ad interfaces through the calls they record and the
 * state they report. The audio tests work on files in the SvcTest directory, found through the
 * search paths, while the others have no fixture and reset the static state themselves. Ad reports
 * are made on another thread but delivered by Director::step, so a test first waits until the
 * reports exist and then steps to have them heard.
 */
#include <atomic>
#include <thread>

#include "engine/ads/NativeMovieAd.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/platform/TextureKey.h"
#include "svc_Fixture.h"

using engine::AudioEngine;

class AudioEngineTest : public SvcTest {
protected:
    // The base comes first because it creates dir_, and the audio engine is dropped so that each
    // test starts with an empty call record.
    void SetUp() override {
        SvcTest::SetUp();
        AudioEngine::destroyInstance();
        engine::FileUtils::getInstance()->createDirectory(dir_ + "sound/bgm");
        // The content is no real audio; the tests only need the file to be found.
        writeRaw(dir_ + "sound/bgm/bgm_room.mp3", "mp3");
        writeRaw(dir_ + "infl.mp3", "mp3");
        engine::FileUtils::getInstance()->setSearchPaths({dir_});
        // Lets the bare name "bgm_room.mp3" resolve to the file under sound/bgm, while "infl.mp3"
        // is found directly in dir_.
        engine::FileUtils::getInstance()->setSearchResolutionsOrder({"sound/bgm"});
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        SvcTest::TearDown();
    }
};

TEST_F(AudioEngineTest, MusicStateAndRestart) {
    AudioEngine* a = AudioEngine::getInstance();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->playBackgroundMusic("bgm_room.mp3", true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->pauseBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->resumeBackgroundMusic();
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->playBackgroundMusic("bgm_room.mp3", true);  // the same file again: recorded as a new start
    a->stopBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->resumeBackgroundMusic();  // nothing to resume after a stop
    EXPECT_FALSE(a->isBackgroundMusicPlaying());

    auto plays = a->callsOf("playMusic");
    // Only the two starts count; pausing and resuming in between must not be recorded as
    // playMusic.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].file, "bgm_room.mp3");
    EXPECT_EQ(plays[1].path, dir_ + "sound/bgm/bgm_room.mp3");  // found through the lookup
    EXPECT_TRUE(plays[1].loop);

    // A missing file is logged, recorded, and does not count as playing.
    a->playBackgroundMusic("nothing.mp3");
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    EXPECT_TRUE(logged("audio file not found => nothing.mp3"));
    EXPECT_EQ(a->callsOf("playMusic").back().path, "");
}

TEST_F(AudioEngineTest, EffectsWithParametersAndStopAll) {
    AudioEngine* a = AudioEngine::getInstance();
    unsigned one = a->playEffect("infl.mp3");
    unsigned loop = a->playEffect("infl.mp3", true, 1.5f, -0.5f, 0.25f);
    // An id of 0 means the effect did not start, as the missing file below shows, so a real effect
    // must never get it.
    EXPECT_NE(one, 0u);
    EXPECT_NE(one, loop);
    EXPECT_EQ(a->playEffect("missing.mp3"), 0u);
    auto e = a->callsOf("playEffect");
    // The failed call is recorded as well, which makes three.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_TRUE(e[1].loop);
    EXPECT_FLOAT_EQ(e[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(e[1].pan, -0.5f);
    EXPECT_FLOAT_EQ(e[1].gain, 0.25f);
    // The first effect was started without looping, so only the second id is listed.
    EXPECT_EQ(a->getLoopingEffects(), std::vector<unsigned>{loop});
    a->stopAllEffects();
    EXPECT_TRUE(a->getLoopingEffects().empty());
    EXPECT_EQ(a->calls().back().op, "stopAllEffects");
}

TEST(TextureKeyTest, FourPartsRecorded) {
    using namespace engine;
    TextureKey::reset();
    EXPECT_FALSE(TextureKey::isKeySet());
    TextureKey::setKeyPart(0, 0xdeadbeef);
    TextureKey::setKeyPart(1, 1);
    // Zero is a valid part: the key counts as complete once all four parts were given, whatever
    // their values.
    TextureKey::setKeyPart(2, 0);
    EXPECT_FALSE(TextureKey::isKeySet());
    TextureKey::setKeyPart(3, 0xffffffffu);
    TextureKey::setKeyPart(4, 9);  // ignored
    EXPECT_TRUE(TextureKey::isKeySet());
    EXPECT_EQ(TextureKey::getKeyPart(0), 0xdeadbeefu);
    EXPECT_EQ(TextureKey::getKeyPart(3), 0xffffffffu);
    // Four entries for five calls: index 4 lies outside 0 to 3 and leaves no trace in the record.
    ASSERT_EQ(TextureKey::calls().size(), 4u);
    EXPECT_EQ(TextureKey::calls()[3].index, 3);
    TextureKey::reset();
}

namespace {
// Counts the reports it hears, and those that came off the engine's step. A slow one takes its
// time over each report, as a delegate doing real work would.
struct Listener : AdKit::NativeMovieAdDelegate {
    explicit Listener(std::atomic<int>* offStep = nullptr, bool slow = false) : offStep(offStep), slow(slow) {}
    int finished = 0, errors = 0;
    // Atomic because a report that wrongly comes off the step may arrive on another thread. The
    // plain counters above rely on reports being heard on the thread that steps.
    std::atomic<int>* offStep;
    bool slow;
    void heard() {
        if (offStep && !engine::Director::getInstance()->isInStep()) ++*offStep;
        // Yielding keeps a slow listener inside its callback for longer, which gives other threads
        // more chance to run in the middle of it.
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
    // False makes a load fail and true makes it finish. Five loads against three answers give
    // error, error, finish, then two finishes by default: 2 errors and 3 finished.
    NativeMovieAd::scriptLoads({false, false, true});
    for (int i = 0; i < 5; ++i) NativeMovieAd::load(kApp);
    // The number is the total since the reset, not the number of new reports, which is why the
    // later wait asks for 6.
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
    // The arguments are kept as doubles in call order, without the app id, which has its own
    // field.
    EXPECT_EQ(init[0].args, (std::vector<double>{1, 2159, 3840, 1, 1}));

    // A load for an id that was never initialised still gets one report: an error.
    NativeMovieAd::setDelegate("other", &l);
    NativeMovieAd::load("other");
    ASSERT_TRUE(NativeMovieAd::waitForReports(6));
    engine::Director::getInstance()->step(0);
    EXPECT_EQ(l.errors, 3);
    // The listener is a local of this test, so the static side is reset before it goes out of
    // scope.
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
    // The outcome depends on how the threads interleave, so the race is run many times.
    for (int round = 0; round < 50; ++round) {
        auto* l = new Listener(nullptr, true);
        NativeMovieAd::setDelegate(kApp, l);
        for (int i = 0; i < 20; ++i, ++loads) NativeMovieAd::load(kApp);
        // Ten of this round's 20 loads may still be unanswered here: in the first round the wait
        // is for 10 of 20, in the second for 30 of 40.
        ASSERT_TRUE(NativeMovieAd::waitForReports(loads - 10));  // the kit is half-way
        // Once this returns, the kit must no longer touch the listener, since it is deleted on the
        // next line.
        NativeMovieAd::setDelegate(kApp, nullptr);
        delete l;
        // Waits for the rest of the round, so that the totals of the next round start from a known
        // count.
        ASSERT_TRUE(NativeMovieAd::waitForReports(loads));
        // Reports queued for the deleted listener would be delivered now, so this step must drop
        // them.
        engine::Director::getInstance()->step(0);
    }
    // The one that stays hears its own.
    Listener kept;
    NativeMovieAd::setDelegate(kApp, &kept);
    NativeMovieAd::load(kApp);
    ASSERT_TRUE(NativeMovieAd::waitForReports(loads + 1));
    engine::Director::getInstance()->step(0);
    // Exactly one: none of the 1000 reports from the 50 rounds may reach a delegate that was set
    // later for the same id.
    EXPECT_EQ(kept.finished, 1);
    NativeMovieAd::resetForTests();
}

TEST(NativeMovieAdTest, ShowPlayPauseHideAreRecorded) {
    using AdKit::NativeMovieAd;
    NativeMovieAd::resetForTests();
    // No app was initialised in this test; the view calls are recorded and change the state even
    // so.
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
    // The order must match exactly, and the isShown and isPlaying queries made in between must not
    // appear.
    EXPECT_EQ(ops, (std::vector<std::string>{"setConvertFrame", "showVideo", "playVideo", "pauseVideo", "hideVideo"}));
    // 180.5 has an exact binary form, so the float passed in equals the double it is compared
    // with.
    EXPECT_EQ(NativeMovieAd::calls()[0].args, (std::vector<double>{320, 568, 180.5, 300, 90, 60}));
    NativeMovieAd::resetForTests();
}
