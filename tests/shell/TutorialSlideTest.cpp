// The tutorial window's slide from one window height above its parent to half the parent's
// height, with and without a delay; the step's key is left to the screen.
#include "LayersTest.h"
#include "shell/MessageLayer.h"
#include "shell/parts/TutorialSlide.h"

using namespace engine;

namespace {

class TutorialSlideTest : public LayersTest {
protected:
    // A parent smaller than the window and off its centre, so its own coordinates show.
    Node* addParent(Layer* screen) {
        Node* parent = Node::create();
        parent->setContentSize(Size(300, 400));
        parent->setPosition(Vec2(10, 20));
        screen->addChild(parent, 1);
        return parent;
    }
};

TEST_F(TutorialSlideTest, SlidesInFromOneWindowAboveToHalfTheParentAndLeavesTheKey) {
    Layer* screen = runPlainScreen();
    Node* parent = addParent(screen);
    MessageLayer* window = TutorialSlide::show(parent, "tutorial25", 20, 5);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(parent->getChildByTag(5), window);
    EXPECT_EQ(window->getLocalZOrder(), 20);
    const float h = window->getContentSize().height;
    ASSERT_GT(h, 0);
    EXPECT_EQ(window->getPosition(), Vec2(150, 400 + h));
    EXPECT_GT(window->queuedLines() + 1, 1u);  // the step's lines are queued
    advance(0.25);
    EXPECT_GT(window->getPositionY(), 200);
    EXPECT_LT(window->getPositionY(), 400 + h);
    advance(0.25 + 1.0 / 64);
    EXPECT_EQ(window->getPosition(), Vec2(150, 200));
    EXPECT_EQ(Util::getUserDefaultInt("tutorial25"), 0);
}

TEST_F(TutorialSlideTest, ADelayedWindowComesOnlyAfterTheDelayAndNotAtAllOnceTheParentIsGone) {
    Layer* screen = runPlainScreen();
    Node* parent = addParent(screen);
    TutorialSlide::showAfter(1.0f, parent, "tutorial25", 2, 6);
    advance(0.9);
    EXPECT_EQ(parent->getChildByTag(6), nullptr);
    advance(0.2);
    ASSERT_NE(dynamic_cast<MessageLayer*>(parent->getChildByTag(6)), nullptr);

    Node* gone = addParent(screen);
    TutorialSlide::showAfter(1.0f, gone, "tutorial25", 2, 6);
    gone->retain();
    gone->removeFromParentAndCleanup(true);
    advance(1.5);
    EXPECT_EQ(gone->getChildByTag(6), nullptr);
    gone->release();
}

// The sumo boss series slides its window in a quarter second.
TEST_F(TutorialSlideTest, AShorterSlideArrivesInItsOwnTime) {
    Layer* screen = runPlainScreen();
    Node* parent = addParent(screen);
    TutorialSlide::showAfter(0.75f, parent, "tutorial25", 2, 6, 0.25f);
    advance(0.75 + 1.0 / 64);
    auto* window = dynamic_cast<MessageLayer*>(parent->getChildByTag(6));
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window->getPosition(), Vec2(150, 200));
    advance(0.25 + 1.0 / 64);
    EXPECT_EQ(window->getPosition(), Vec2(150, 200));
}

TEST_F(TutorialSlideTest, NoParentMakesNoWindow) {
    runPlainScreen();
    EXPECT_EQ(TutorialSlide::show(nullptr, "tutorial25", 1), nullptr);
    TutorialSlide::showAfter(0.5f, nullptr, "tutorial25", 1);
    advance(1.0);
}

}  // namespace
