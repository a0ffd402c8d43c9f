// The way into an episode event from the running screen, and the title's resume of a pending
// episode that the master data no longer holds.
#include "boot/BootTest.h"
#include "engine/app/EventDispatcher.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "home/RoomScene.h"
#include "shell/ModalLayer.h"
#include "story/EpisodeEventScene.h"

using namespace engine;

class EpisodeEventTest : public BootTest {
protected:
    static size_t played(const char* op, const std::string& file) {
        size_t n = 0;
        for (const auto& c : AudioEngine::getInstance()->callsOf(op))
            if (c.file == file) ++n;
        return n;
    }
    size_t effectsPlayed(const std::string& file) const { return played("playEffect", file); }
    size_t musicPlayed(const std::string& file) const { return played("playMusic", file); }
};

TEST_F(EpisodeEventTest, CurtainsSwallowTapsStopTheMusicAndReplaceTheSceneAtOnePointOne) {
    Util::initApp();
    // An episode pending at the player's level, so that the event screen stays once it is on.
    Util::initUserStatus(0, kUuid, "curtain");
    Util::setLevel(1);
    Util::setCurrentEpisodeNo(1, 1);
    for (bool soundEffects : {false, true}) {
        SCOPED_TRACE(soundEffects);
        AudioEngine::getInstance()->clearCalls();
        Util::setSE(soundEffects);
        Util::setBGM(true);
        Util::setBackgroundMusic("home.mp3");
        Layer* screen = Layer::create();
        Scene* scene = Scene::create();
        scene->addChild(screen);
        // A bar drawn above the screen's other children.
        Layer* bar = Layer::create();
        screen->addChild(bar, 500);
        int taps = 0;
        for (Node* target : {static_cast<Node*>(screen), static_cast<Node*>(bar)}) {
            auto* listener = EventListenerTouchOneByOne::create();
            listener->onTouchBegan = [&taps](Touch*, Event*) {
                ++taps;
                return true;
            };
            Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, target);
        }
        if (Director::getInstance()->getRunningScene()) {
            Director::getInstance()->replaceScene(scene);
            step(0);
        } else {
            runScene(scene);
        }

        AudioEngine::getInstance()->clearCalls();
        Util::showEventEpisode(screen);
        // The music stops and its stored name goes.
        EXPECT_EQ(AudioEngine::getInstance()->callsOf("stopMusic").size(), 1u);
        EXPECT_EQ(Util::getCurrentBGM(), "");
        EXPECT_EQ(effectsPlayed("hyoushigi3.mp3"), soundEffects ? 1u : 0u);
        auto* cover = findByClass<ModalLayer>(screen);
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->getBackgroudSprite()->getOpacity(), 0);
        tap(Vec2(160, 240));
        EXPECT_EQ(taps, 0);

        // The curtains meet at 1.0 s; the scene goes 0.1 s later, not before.
        advance(1.0 + 5.0 / 60);
        EXPECT_EQ(findByClass<EpisodeEventScene>(), nullptr);
        tap(Vec2(160, 240));
        EXPECT_EQ(taps, 0);
        advance(2.0 / 60);
        step();
        EXPECT_NE(findByClass<EpisodeEventScene>(), nullptr);
        // The event's own "home.mp3" is heard, though it is the tune the leaving screen had.
        advance(3.6);
        EXPECT_EQ(musicPlayed("home.mp3"), 1u);
    }
}

// From game over the title resumes the pending episode over whatever tune was stored: the event
// and the room after it are not silent.
TEST_F(EpisodeEventTest, TheTitlesResumedEpisodeIsHeard) {
    Util::initApp();
    Util::initUserStatus(0, kUuid, "title");
    Util::setLevel(1);
    Util::setCurrentEpisodeNo(1, 1);
    Util::setUserDefaultInt("show_opening", 1);
    Util::setBGM(true);
    Util::setBackgroundMusic("home.mp3");
    runScene(TitleScene::createScene());
    ASSERT_TRUE(settle());
    AudioEngine::getInstance()->clearCalls();
    advance(0.5);
    tap(Vec2(20, 20));
    advance(1.25);
    step();
    ASSERT_NE(findByClass<EpisodeEventScene>(), nullptr);
    advance(3.6);
    EXPECT_EQ(musicPlayed("home.mp3"), 1u);
    EXPECT_EQ(Util::getCurrentBGM(), "home.mp3");
}

TEST_F(EpisodeEventTest, TitleResumeOfAnEpisodeGoneFromTheMasterDataReturnsToTheRoomKeepingTheRow) {
    Util::initApp();
    // A player at level 5, where the master data holds no episode at all.
    Util::initUserStatus(0, kUuid, "title");
    Util::setLevel(5);
    Util::setCurrentEpisodeNo(5, 2);
    Util::setUserDefaultInt("show_opening", 1);
    runScene(TitleScene::createScene());
    ASSERT_TRUE(awaitReplies());
    advance(0.5);
    tap(Vec2(20, 20));
    advance(1.25);
    step();
    EXPECT_TRUE(hasLog("show event scene => no episode for level 5"));
    advance(1.0);
    step();
    EXPECT_NE(findByClass<RoomScene>(), nullptr);
    EXPECT_EQ(findByClass<EpisodeEventScene>(), nullptr);
    EXPECT_EQ(Util::getCurrentEpisodeNo(5), 2);
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("episode_count", 0), 0);
}

// Without the story screens' opener the call is a logged no-op: the screen stays open to taps,
// the music plays on and no event screen follows.
TEST_F(EpisodeEventTest, WithoutAnOpenerNothingHappensButALogLine) {
    Util::initApp();
    Util::setBGM(true);
    Util::setBackgroundMusic("home.mp3");
    Util::setEpisodeEventOpener(nullptr);
    Layer* screen = Layer::create();
    Scene* scene = Scene::create();
    scene->addChild(screen);
    runScene(scene);

    Util::showEventEpisode(screen);
    EXPECT_TRUE(hasLog("showEventEpisode => no opener installed"));
    EXPECT_EQ(findByClass<ModalLayer>(screen), nullptr);
    EXPECT_EQ(Util::getCurrentBGM(), "home.mp3");
    advance(2.0);
    EXPECT_EQ(findByClass<EpisodeEventScene>(), nullptr);
}
