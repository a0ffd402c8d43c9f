// The way into an episode event from the running screen, and the magnet's tutorial mark.
#include "boot_Fixture.h"
#include "engine/base/EventDispatcher.h"
#include "engine/node/Layer.h"
#include "shell/ModalLayer.h"
#include "story/EpisodeEventScene.h"

using namespace engine;

// These tests drive Util::showEventEpisode from a bare screen and useMagnet on the event screen
// itself. With an opener in place the call stops the music and lays a ModalLayer over the screen
// at once, and the event scene follows about a second later. Without one it does nothing but log,
// so the tests look at the same three things each time: the cover, the music and the event scene.
class EpisodeEventTest : public BootTest {};

TEST_F(EpisodeEventTest, CurtainsStopTheMusicSwallowTapsAndOpenTheEvent) {
    Util::initApp();
    Util::setSE(false);
    Util::setBGM(true);
    Util::setBackgroundMusic("home.mp3");
    Layer* screen = Layer::create();
    Scene* scene = Scene::create();
    scene->addChild(screen);
    int taps = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // Counts the taps that get through to the screen; the cover has to take them first for the
    // count to stay 0.
    listener->onTouchBegan = [&taps](Touch*, Event*) {
        ++taps;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, screen);
    runScene(scene);

    Util::showEventEpisode(screen);
    EXPECT_EQ(Util::getCurrentBGM(), "");
    EXPECT_EQ(effectsPlayed("hyoushigi3.mp3"), 0u);  // sound effects are off
    auto* cover = findByClass<ModalLayer>(screen);
    ASSERT_NE(cover, nullptr);
    // The cover blocks taps from the first moment, while its backing is still fully transparent.
    EXPECT_EQ(cover->getBackgroudSprite()->getOpacity(), 0);
    tap(Vec2(160, 240));
    EXPECT_EQ(taps, 0);

    advance(0.9);
    EXPECT_EQ(findByClass<EpisodeEventScene>(), nullptr);
    advance(0.2);
    step();
    EXPECT_NE(findByClass<EpisodeEventScene>(), nullptr);
}

TEST_F(EpisodeEventTest, MagnetMarksItsTutorialStepOnce) {
    Util::initApp();
    runScene(EpisodeEventScene::createScene());
    auto* event = findByClass<EpisodeEventScene>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial54"), 0);
    event->useMagnet();
    EXPECT_EQ(Util::getUserDefaultInt("tutorial54"), 1);
    // The mark is a flag and not a counter, so a second use leaves it at 1.
    event->useMagnet();
    EXPECT_EQ(Util::getUserDefaultInt("tutorial54"), 1);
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
    // Well past the 1.1 s after which the event is open in the working case.
    advance(2.0);
    EXPECT_EQ(findByClass<EpisodeEventScene>(), nullptr);
}
