// The gold-wing prompt: modal while shown, buy pushes the purchase screen and the slide-out
// finishes after the pop, close leaves the screen as it was.
#include "LayersTest.h"
#include "shell/GoldWingAskLayer.h"
#include "shell/RunningScreen.h"
#include "work/BuyScene.h"

using namespace engine;

namespace {

// Checks the prompt that offers to buy gold wings, from its slide-in to its removal. Each test
// puts it on a plain screen with open and waits half a second for the panel to arrive before
// tapping a button found by tag. Closing slides the panel out and removes the prompt; buying also
// pushes the purchase screen, which pauses the slide until that screen is popped. A counting
// button on the screen below shows whether touches get past the prompt.
class GoldWingAskTest : public LayersTest {
protected:
    GoldWingAskLayer* open(Node* screen) {
        GoldWingAskLayer* prompt = GoldWingAskLayer::create();
        EXPECT_NE(prompt, nullptr);
        prompt->setPosition(Vec2(win().width / 2, win().height / 2));
        screen->addChild(prompt, 17, 18);
        return prompt;
    }

    Node* button(GoldWingAskLayer* prompt, int tag) {
        return findByTagPath({GoldWingAskLayer::kTagPanel, GoldWingAskLayer::kTagMenu, tag}, prompt);
    }
};

TEST_F(GoldWingAskTest, SlidesInWithItsTextsAndKeepsEveryTouch) {
    Layer* screen = runPlainScreen();
    int below = 0;
    addCountingButton(screen, &below);
    GoldWingAskLayer* prompt = open(screen);
    Node* panel = prompt->getChildByTag(GoldWingAskLayer::kTagPanel);
    ASSERT_NE(panel, nullptr);
    // Measured before any time has passed: the panel starts above the window and comes down to the
    // middle.
    EXPECT_GT(panel->getPositionY(), win().height);
    advance(0.5);
    EXPECT_FLOAT_EQ(panel->getPositionY(), win().height / 2);
    EXPECT_NE(findLabel("Not enough wings", prompt), nullptr);
    EXPECT_NE(findLabel("Buy some?", prompt), nullptr);

    // Both points lie near opposite corners of the screen, and neither touch may reach the
    // counting button below.
    tap(Vec2(10, 10));
    tap(Vec2(310, 560));
    EXPECT_EQ(below, 0);
}

TEST_F(GoldWingAskTest, BuyPushesThePurchaseScreenAndTheSlideOutFinishesAfterThePop) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("shop.plist"));
    Layer* screen = runPlainScreen();
    // A known id is stored first, because the purchase screen has to remember it, write its own
    // 15, and put 10 back on return.
    Util::setCurrentScene(10);
    GoldWingAskLayer* prompt = open(screen);
    advance(0.5);
    tap(button(prompt, GoldWingAskLayer::kTagBuyButton));
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    // The push takes effect on the next step, so the purchase screen can't be looked up right
    // after the tap.
    step();
    BuyScene* buy = runningScreen<BuyScene>();
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(Util::getCurrentScene(), 15);
    EXPECT_EQ(buy->getSavedSceneId(), 10);
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 2u);

    // One second would be more than enough for the slide-out, so a prompt that is still attached
    // shows that its action stands still.
    advance(1.0);  // the covered screen is paused: the prompt waits under the purchase screen
    EXPECT_EQ(prompt->getParent(), screen);
    EXPECT_LT(prompt->getChildByTag(GoldWingAskLayer::kTagPanel)->getPositionY(), win().height);

    Node* back = buy->getChildByTag(BuyScene::kTagReturnMenu);
    ASSERT_NE(back, nullptr);
    tap(back->getChildByTag(BuyScene::kTagReturnButton));
    advance(0.3);  // the button's pulse
    step();
    EXPECT_EQ(Util::getCurrentScene(), 10);
    EXPECT_EQ(root(), screen->getScene());
    // Once its screen runs again, the slide-out goes on from where it stopped and the prompt
    // removes itself.
    advance(0.6);
    EXPECT_FALSE(inTree(prompt));
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
}

TEST_F(GoldWingAskTest, CloseRemovesThePromptAndLeavesTheScreenAlone) {
    Layer* screen = runPlainScreen();
    Util::setSE(false);
    int below = 0;
    addCountingButton(screen, &below);
    // Counted after the counting button is added and before the prompt is, so equal numbers at the
    // end mean the prompt left nothing behind.
    const size_t childrenBefore = screen->getChildrenCount();
    GoldWingAskLayer* prompt = open(screen);
    advance(0.5);
    tap(button(prompt, GoldWingAskLayer::kTagCloseButton));
    tap(button(prompt, GoldWingAskLayer::kTagCloseButton));  // the second tap during the slide does nothing
    advance(0.6);
    EXPECT_FALSE(inTree(prompt));
    EXPECT_EQ(screen->getChildrenCount(), childrenBefore);
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 0u);  // sound effects are off
    // The same point was swallowed while a prompt was open in the first test. Here it reaches the
    // counting button, so no touch blocking outlives the prompt, and the second close tap has done
    // no damage.
    tap(Vec2(10, 10));
    EXPECT_EQ(below, 1);
}

}  // namespace
