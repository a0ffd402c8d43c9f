// The visit: entry, the timeline, the talk and the return button.
#include <set>

#include "KyabaFloorTest.h"

using namespace engine;

// Checks each stage just before and just after its time, so an early or a late step fails. The
// times in the comments count from entry and are sums of the advances.
TEST_F(KyabaFloorTest, VisitTimelineFromEntryToTheFirstTalk) {
    Util::setActionCount(6);
    scriptRand({1});  // the second welcome
    Floor* screen = open(1);
    ASSERT_NE(screen, nullptr);
    // Entry counts the action after the header's own checks: the header saw six.
    EXPECT_EQ(Util::getActionCount(), 7);
    // open() handed over number 1, so 0 here means that entry has used it up. A later floor
    // without a hand-over then finds no hostess.
    EXPECT_EQ(intKey("kyaba_no", -1), 0);
    EXPECT_FALSE(boolKey("isZolvat"));
    ASSERT_NE(screen->getChildByTag(Floor::kTagHeader), nullptr);
    EXPECT_EQ(screen->getChildByTag(Floor::kTagHeader)->getLocalZOrder(), 22);
    EXPECT_EQ(labelText(onFloor(Floor::kTagTitleBar), Floor::kTagTitleName), "Aya");
    EXPECT_EQ(labelText(floor(), Floor::kTagGaugeLabel), "Satisfaction 0");
    // Rate 0 at entry: no bar.
    EXPECT_EQ(onFloor(Floor::kTagGaugeFrame)->getChildByTag(Floor::kTagGaugeBar), nullptr);

    // Hostess, avatar and table come in between 0.9 s and 1.1 s; until then they are null.
    advance(0.9);
    EXPECT_EQ(onFloor(Floor::kTagHostess), nullptr);
    advance(0.2);  // 1.1 s
    ASSERT_NE(onFloor(Floor::kTagHostess), nullptr);
    EXPECT_NE(onFloor(Floor::kTagAvatar), nullptr);
    EXPECT_NE(onFloor(Floor::kTagTable), nullptr);
    EXPECT_EQ(balloon(), "<none>");
    advance(1.95);  // 3.05 s: she has arrived and greets
    // The scripted 1 is an index from 0 into her three welcomes, A, B and C, so it picks B.
    EXPECT_EQ(balloon(), "Welcome B");
    EXPECT_TRUE(hasLog("kyaba welcomes=> Welcome B"));
    EXPECT_FALSE(onFloor(Floor::kTagTitleBar)->isVisible());
    const Vec2 at = onFloor(Floor::kTagHostess)->getPosition();
    const float w = onFloor(Floor::kTagHostess)->getContentSize().width;
    EXPECT_FLOAT_EQ(at.x, floor()->getContentSize().width / 2 + w / 2.5f);
    advance(3.0);  // 6.05 s: the balloon's 3 s are over
    EXPECT_EQ(balloon(), "<none>");
    advance(2.0);  // 8.05 s
    EXPECT_NE(balloon(), "<none>");
    // Nothing left over means the welcome really drew the scripted number and did not come to B by
    // chance.
    EXPECT_EQ(scriptedRandLeft(), 0u);
}

// Turns come 5 s apart, the first at about 8 s. The order of the lines is left open: three turns
// that fill a set of three can hold no repeat.
TEST_F(KyabaFloorTest, EveryLineOnceBeforeARepeatAndTextTwoWithoutLines) {
    open(1);
    advance(3.1);
    std::set<std::string> said;
    for (int turn = 0; turn < 3; ++turn) {
        advance(5.0);
        said.insert(balloon());
    }
    EXPECT_EQ(said, (std::set<std::string>{"Talk one", "Talk two", "Talk three"}));
    advance(5.0);
    // With all three lines used, the fourth turn has to take one of them again.
    EXPECT_EQ(said.count(balloon()), 1u);

    // Hostess 5 has no talk lines, so floor text 2 stands in, turn after turn.
    open(5);
    advance(8.1);
    EXPECT_EQ(balloon(), floorText(2));
    advance(5.0);
    EXPECT_EQ(balloon(), floorText(2));
}

// The turns keep their 5 s rhythm, at 8 s and 13 s, whatever is open. The one under the menu is
// lost; a postponed one would show up between closing the menu and 12.1 s.
TEST_F(KyabaFloorTest, ATurnWhileAPopupIsOpenIsSkippedNotPostponed) {
    open(1);
    advance(7.0);
    tapButton(Floor::kTagPresentsMenu);
    advance(1.1);  // 8.1 s: the turn falls under the goods menu
    EXPECT_EQ(balloon(), "<none>");
    auto* menu = dynamic_cast<Popup*>(onFloor(Floor::kTagPopup));
    ASSERT_NE(menu, nullptr);
    menu->close();
    advance(4.0);  // 12.1 s
    EXPECT_EQ(balloon(), "<none>");
    advance(1.0);  // 13.1 s
    EXPECT_NE(balloon(), "<none>");
}

// The step is cleared once, before the loop, so the second visit proves that merely seeing the
// window does not finish it.
TEST_F(KyabaFloorTest, FirstPresentStepOnEveryVisitUntilTheFirstPresent) {
    Util::setUserDefaultInt("tutorial14", 0);
    for (int visit = 0; visit < 2; ++visit) {
        open(1);
        Node* arrow = onFloor(Floor::kTagArrow);
        ASSERT_NE(arrow, nullptr);
        EXPECT_TRUE(dynamic_cast<Sprite*>(arrow)->isFlippedY());
        advance(3.9);
        EXPECT_EQ(findByClass<MessageLayer>(floor()), nullptr);
        advance(0.2);
        EXPECT_NE(findByClass<MessageLayer>(floor()), nullptr);
        advance(1.8);  // 5.9 s
        // The same arrow node is hidden and shown again, not made anew, so the pointer taken at
        // entry still serves here.
        EXPECT_FALSE(arrow->isVisible());
        advance(0.2);
        EXPECT_TRUE(arrow->isVisible());
    }
}

TEST_F(KyabaFloorTest, ReturnBeforeStepTwentyEightGoesStraightToTheClubMenu) {
    Util::setUserDefaultInt("tutorial28", 0);
    open(1);
    advance(1.0);
    tapButton(Floor::kTagReturnMenu);
    tapButton(Floor::kTagReturnMenu);  // the second tap does nothing
    ASSERT_NE(waitFor<KyabaScene>(4.0), nullptr);
    EXPECT_EQ(commands("show_interstitial"), 0u);
    // Entry counted one action. Neither tap on the return adds another.
    EXPECT_EQ(Util::getActionCount(), 1);
}

TEST_F(KyabaFloorTest, ReturnAfterStepTwentyEightAsksForTheAd) {
    // No episode left this week: the menu fades in and the ad is asked for.
    Util::setUserDefaultInt("episode_count", 1);
    open(1);
    advance(1.0);
    tapButton(Floor::kTagReturnMenu);
    ASSERT_NE(waitFor<KyabaScene>(4.0), nullptr);
    EXPECT_EQ(commands("show_interstitial"), 1u);
}

TEST_F(KyabaFloorTest, ANumberWithoutAHostessGoesBackToANewClubMenu) {
    Util::setActionCount(2);
    // Bypasses open(), which would hand over a number.
    runScene(Floor::createScene());  // nothing handed over: number 0
    ASSERT_NE(waitFor<KyabaScene>(1.0), nullptr);
    // The count stays at 2, so the floor turns back before it counts a visit.
    EXPECT_EQ(Util::getActionCount(), 2);
}

TEST_F(KyabaFloorTest, GaugeAfterAnUpdateHasABarAlsoAtRateZero) {
    Util::setKyabaManzokuRate(1, 40);
    Floor* screen = open(1);
    Node* frame = onFloor(Floor::kTagGaugeFrame);
    ASSERT_NE(frame->getChildByTag(Floor::kTagGaugeBar), nullptr);
    EXPECT_FLOAT_EQ(frame->getChildByTag(Floor::kTagGaugeBar)->getContentSize().width,
                    frame->getContentSize().width * 0.4f);
    EXPECT_TRUE(hasLog("mitsugi_rate => 40"));
    // 40 + 60 reaches 100, which lifts her to level 1 and starts the rate again at 0. The label
    // shows the level, not the rate.
    EXPECT_EQ(screen->updateMitsugiData(60), 1);
    EXPECT_EQ(labelText(floor(), Floor::kTagGaugeLabel), "Satisfaction 1");
    ASSERT_NE(frame->getChildByTag(Floor::kTagGaugeBar), nullptr);
    // The bar node exists with width 0. Entry at rate 0 makes no bar at all, so code that looks
    // for the bar must allow for both.
    EXPECT_FLOAT_EQ(frame->getChildByTag(Floor::kTagGaugeBar)->getContentSize().width, 0.0f);
}

// Same place as for hostess 1, half the floor plus her width / 2.5, but less 10 for shop 3.
TEST_F(KyabaFloorTest, AShopThreeHostessStopsTenFurtherLeft) {
    open(3);
    advance(3.1);
    Node* girl = onFloor(Floor::kTagHostess);
    ASSERT_NE(girl, nullptr);
    EXPECT_FLOAT_EQ(girl->getPositionX(), floor()->getContentSize().width / 2 + girl->getContentSize().width / 2.5f - 10);
}
