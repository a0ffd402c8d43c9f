// Fading into a screen the opener makes: the fade's length, the pushed fade, and a screen that
// cannot be made leaving the running one in place.
#include "LayersTest.h"
#include "shell/Screens.h"
#include "engine/node/Transition.h"
#include "boot/NotPlayScene.h"

using namespace engine;

namespace {

class ScreensFadeTest : public LayersTest {};

TEST_F(ScreensFadeTest, FadeToReplacesTheRunningSceneAfterTheFade) {
    runPlainScreen();
    Scene* before = Director::getInstance()->getRunningScene();
    Scene* next = Screens::fadeTo(Screens::Kind::NotPlay, 2.5f);
    ASSERT_NE(next, nullptr);
    step();
    EXPECT_NE(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);
    advance(2.4);
    EXPECT_NE(Director::getInstance()->getRunningScene(), next);
    advance(0.2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_NE(findByClass<NotPlayScene>(), nullptr);
    EXPECT_NE(next, before);
}

TEST_F(ScreensFadeTest, APushedFadeReturnsToTheScreenBelowOnAPop) {
    runPlainScreen();
    Scene* below = Director::getInstance()->getRunningScene();
    Scene* pushed = Screens::pushFade(Screens::Kind::NotPlay, 1.0f);
    ASSERT_NE(pushed, nullptr);
    advance(1.1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), pushed);
    Director::getInstance()->popScene();
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), below);
}

TEST_F(ScreensFadeTest, AScreenThatCannotBeMadeLeavesTheRunningOneWithALogLine) {
    runPlainScreen();
    Scene* before = Director::getInstance()->getRunningScene();
    EXPECT_EQ(Screens::fadeTo(static_cast<Scene*>(nullptr), 1.0f), nullptr);
    EXPECT_EQ(Screens::fadeTo(SceneId::Shop, 1.0f), nullptr);  // an overlay, no scene of its own
    advance(1.5);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), before);
    EXPECT_EQ(countLog("fade without a screen to fade to"), 2u);
}

}  // namespace
