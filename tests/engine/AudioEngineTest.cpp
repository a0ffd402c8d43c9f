/*
 * Exercises the audio engine through the record of calls it keeps, not through sound: tests play
 * small dummy files, then read back the operation, the name, the resolved path and the parameters.
 * The fixture puts the files and search paths in place first, so that bare names can be looked up.
 * One test also floods the message-box and Java call records, which follow the same rule of
 * dropping their oldest entries.
 */
#include "EngineTest.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/MessageBox.h"

using engine::AudioEngine;

// Gives each test a fresh audio engine and two dummy files: one in the sound/bgm sub-folder, one
// directly under the writable path.
class AudioEngineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // An instance left from earlier use would bring its recorded calls along and upset the
        // exact counts in the tests.
        AudioEngine::destroyInstance();
        engine::FileUtils::getInstance()->createDirectory(writablePath() + "sound/bgm");
        writeRaw(writablePath() + "sound/bgm/bgm_room.mp3", "mp3");
        writeRaw(writablePath() + "infl.mp3", "mp3");
        engine::FileUtils::getInstance()->setSearchPaths({writablePath()});
        // With this entry bgm_room.mp3 resolves to sound/bgm/bgm_room.mp3, while infl.mp3 is not
        // there and is found in the search path itself.
        engine::FileUtils::getInstance()->setSearchResolutionsOrder({"sound/bgm"});
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        EngineTest::TearDown();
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
    // Pause, resume and stop are recorded apart from playMusic, so just the two starts count here
    // and index 1 is the restart.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].file, "bgm_room.mp3");
    EXPECT_EQ(plays[1].path, writablePath() + "sound/bgm/bgm_room.mp3");  // found through the lookup
    EXPECT_TRUE(plays[1].loop);

    // A missing file is logged, recorded, and does not count as playing.
    a->playBackgroundMusic("nothing.mp3");
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    EXPECT_TRUE(hasLogContaining("audio file not found => nothing.mp3"));
    // An empty path in the record marks a start whose file was not found.
    EXPECT_EQ(a->callsOf("playMusic").back().path, "");
}

TEST_F(AudioEngineTest, EffectsWithParametersAndStopAll) {
    AudioEngine* a = AudioEngine::getInstance();
    unsigned one = a->playEffect("infl.mp3");
    unsigned loop = a->playEffect("infl.mp3", true, 1.5f, -0.5f, 0.25f);
    EXPECT_NE(one, 0u);
    EXPECT_NE(one, loop);
    // 0 stands for an effect that could not start. The failed call is still recorded, which makes
    // three entries below.
    EXPECT_EQ(a->playEffect("missing.mp3"), 0u);
    auto e = a->callsOf("playEffect");
    ASSERT_EQ(e.size(), 3u);
    EXPECT_TRUE(e[1].loop);
    EXPECT_FLOAT_EQ(e[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(e[1].pan, -0.5f);
    EXPECT_FLOAT_EQ(e[1].gain, 0.25f);
    // The one-shot effect must not show up here; the list holds just the id started with loop on.
    EXPECT_EQ(a->getLoopingEffects(), std::vector<unsigned>{loop});
    a->stopAllEffects();
    EXPECT_TRUE(a->getLoopingEffects().empty());
    EXPECT_EQ(a->calls().back().op, "stopAllEffects");
}

// The host's records of sound, message-box and Java calls keep only the latest, so a long
// session does not grow with play.
TEST_F(AudioEngineTest, RecordsKeepOnlyTheLatestCalls) {
    AudioEngine* audio = AudioEngine::getInstance();
    for (size_t i = 0; i < 3 * AudioEngine::kCallsKept; ++i) audio->playEffect("infl.mp3");
    // Played last so that back() shows that trimming takes entries from the old end.
    audio->playBackgroundMusic("bgm_room.mp3");
    EXPECT_LE(audio->calls().size(), AudioEngine::kCallsKept);
    // The lower bound leaves room for dropping old entries in batches, as long as half the limit
    // stays readable.
    EXPECT_GE(audio->calls().size(), AudioEngine::kCallsKept / 2);
    EXPECT_EQ(audio->calls().back().file, "bgm_room.mp3");
    // A reader that follows the record counts every call once, trimmed or not.
    EXPECT_EQ(audio->callsDropped() + audio->calls().size(), 3 * AudioEngine::kCallsKept + 1);

    for (size_t i = 0; i < 3 * engine::kMessageBoxesKept; ++i) engine::messageBox("m", "t");
    engine::messageBox("last", "t");
    const auto boxes = engine::recordedMessageBoxes();
    EXPECT_LE(boxes.size(), engine::kMessageBoxesKept);
    EXPECT_EQ(boxes.back().message, "last");

    auto& java = engine::JniHelper::recorder();
    for (size_t i = 0; i < 3 * engine::RecordingJavaBackend::kCallsKept; ++i)
        engine::JniHelper::callStaticVoidMethod("a/B", "m", "()V");
    engine::JniHelper::callStaticVoidMethod("a/B", "last", "()V");
    EXPECT_LE(java.calls().size(), engine::RecordingJavaBackend::kCallsKept);
    EXPECT_EQ(java.calls().back().method, "last");
}
