// Presents: the goods menu, the confirmation, the gift, the cut-in and the hearts.
#include "KyabaFloorTest.h"

using namespace engine;

// Looks the gains up directly through rateGift, with no purchase. Hostess 1 has favourites 3, 2
// and 1, so the three cases run through first, second and third place.
TEST_F(KyabaFloorTest, GiftTableFirstMatchingRowCounts) {
    Floor* screen = open(1);
    struct Case {
        int present;
        int gain;
        int hearts;
    };
    // Hostess 1 favours 3, then 2, then 1.
    for (const Case& c : {Case{3, 30, 5}, Case{2, 20, 4}, Case{1, 10, 3}}) {
        const Floor::Gift g = screen->rateGift(c.present);
        EXPECT_EQ(g.gain, c.gain) << c.present;
        EXPECT_EQ(g.hearts, c.hearts) << c.present;
    }
    // One scripted number feeds each call for a present outside her favourites: 1 gives present 4
    // one heart, 2 goes to present 9. Favourites are rated without a draw, so the script is needed
    // only here.
    scriptRand({1, 2});
    EXPECT_EQ(screen->rateGift(4).hearts, 1);
    EXPECT_EQ(screen->rateGift(9).gain, 5);
    // A present that is her first and her second favourite counts as the first.
    screen->hostess()->setLike2ndNo(3);
    // Present 3 now fills both her first and second place. A gain of 30, not 20, proves the first
    // place is tested before the second.
    EXPECT_EQ(screen->rateGift(3).gain, 30);
}

// Follows one gift from the tap to the thanks line. The four steps are cleared and button 4 is
// made the only one, so the gift itself has to finish the steps and lift the restriction.
TEST_F(KyabaFloorTest, GivingALikedPresentPaysReportsAndPlaysTheCutIn) {
    for (int step : {10, 11, 12, 14}) Util::setUserDefaultInt(Util::tutorialKey(step), 0);
    Util::setOnlyButton(4);
    Util::setMoney(3000);
    open(1);
    advance(3.1);
    give(3);  // her first favourite, 3,000: no quiz at rate 0
    EXPECT_EQ(Util::getMoney(), 0);
    for (int step : {10, 11, 12, 14, 26}) EXPECT_TRUE(Util::isTutorialDone(step)) << step;
    EXPECT_EQ(intKey("only_button_id"), 0);
    EXPECT_EQ(Util::getLastMistugiDate(), kToday);
    EXPECT_EQ(Util::getLastMistugiGirlNo(), 1);
    EXPECT_EQ(Util::getKyabaManzokuRate(1), 30);
    EXPECT_NE(onFloor(Floor::kTagGoodsBase + 3), nullptr);
    // The talk timer must be stopped, or her next line could replace the thanks in the balloon.
    EXPECT_FALSE(floorScreen()->isScheduled(Floor::kTalkKey));
    // The goods menu went at once; the confirmation slides out, then the five-heart cut-in.
    advance(0.55);
    Node* cutIn = onFloor(Floor::kTagPopup);
    ASSERT_NE(cutIn, nullptr);
    // The goods menu and the cut-in both use kTagPopup, so a node under that tag proves little.
    // The failed cast shows that the menu is gone and something else stands there.
    EXPECT_EQ(dynamic_cast<Popup*>(cutIn), nullptr);
    EXPECT_EQ(effectsPlayed("kyaba_cutin.mp3"), 1u);
    advance(0.6);
    EXPECT_NE(findByClass<Sprite>(cutIn), nullptr);
    bool kiku = false;
    visit(cutIn, [&](Node* n) {
        if (auto* s = dynamic_cast<Sprite*>(n)) kiku = kiku || s->getImageName().find("kyaba_cutin_kiku") != std::string::npos;
    });
    EXPECT_TRUE(kiku);
    advance(2.0);  // 1.5 s shown, 0.25 s out, 0.2 s: the thanks
    EXPECT_EQ(onFloor(Floor::kTagPopup), nullptr);
    EXPECT_EQ(balloon(), "Thanks 5");
    // Waits until no request is pending, so that the count of one is final and a late second
    // upload would be seen.
    awaitUploads();
    EXPECT_EQ(uploads().size(), 1u);
}

// Ratings of 3 and 5 hearts both start four heart actions, and a rating of 2 starts none: the
// number of actions does not follow the rating.
TEST_F(KyabaFloorTest, FourHeartsForThreeHeartsAndMoreNoneBelow) {
    struct Case {
        int present;
        size_t hearts;
    };
    for (const Case& c : {Case{1, 4}, Case{3, 4}, Case{5, 0}}) {
        SCOPED_TRACE(c.present);
        // Each turn gives a present and so raises the rate. Setting it back to 0 keeps the turns
        // alike and keeps the quiz away.
        Util::setKyabaManzokuRate(1, 0);
        Util::setMoney(50000);
        // The welcome, two hearts for a present she does not favour, the thanks line.
        scriptRand(c.present == 5 ? std::vector<int>{0, 2, 0} : std::vector<int>{0, 0});
        open(1);
        advance(3.1);
        give(c.present);
        // Cleared after the gift, so only the hearts of this turn are counted in the 8 s that
        // follow.
        clearLogs();
        advance(8.0);
        EXPECT_EQ(countLog("heart action start"), c.hearts);
    }
}

// With steps 26 and 14 open, the goods menu accepts only present 2, hostess 1's second favourite.
// Present 4 is affordable but must stay locked.
TEST_F(KyabaFloorTest, FirstPresentOnlyHerSecondFavouriteCanBeChosen) {
    Util::setUserDefaultInt("tutorial26", 0);
    Util::setUserDefaultInt("tutorial14", 0);
    open(1);
    advance(3.1);
    tapButton(Floor::kTagPresentsMenu);
    advance(0.4);
    EXPECT_NE(onFloor(Floor::kTagArrow), nullptr);
    EXPECT_EQ(findByClass<MessageLayer>(onFloor(Floor::kTagPopup)), nullptr);
    advance(0.2);
    // The floor's arrow goes and the step-26 window comes 0.5 s after the menu.
    EXPECT_EQ(onFloor(Floor::kTagArrow), nullptr);
    ASSERT_NE(goodsButton(2), nullptr);
    EXPECT_NE(goodsButton(2)->getChildByTag(Floor::kTagArrow), nullptr);
    // The player has read the steps (26, and 14 which came at 4.0 s).
    ASSERT_NE(findByClass<MessageLayer>(floor()), nullptr);
    // Brings the visit from 3.7 s to 4.2 s. Step 14's window comes at 4.0 s, so the loop below
    // finds and removes both windows; run earlier, it would miss the second.
    advance(0.5);
    while (auto* step = findByClass<MessageLayer>(floor())) step->removeFromParent();
    // Taken before the tap, so that earlier plays of this sound do not matter and only a new one
    // fails the check.
    const size_t sounds = effectsPlayed("infl.mp3");
    tap(goodsButton(4));
    advance(0.6);
    EXPECT_EQ(onFloor(Floor::kTagConfirm), nullptr);
    EXPECT_EQ(effectsPlayed("infl.mp3"), sounds);
    for (Node* face : goodsButton(4)->getChildren()) {
        if (dynamic_cast<Sprite*>(face)) {
            EXPECT_EQ(face->getColor(), Color3B(100, 100, 100));
        }
    }
    tap(goodsButton(2));
    advance(0.6);
    EXPECT_NE(onFloor(Floor::kTagConfirm), nullptr);
}

// Present 4 costs 4,000, so 3,999 is the largest sum that still falls short.
TEST_F(KyabaFloorTest, MoneyShortShowsTextFourAndOnlyAClose) {
    Util::setMoney(3999);
    open(1);
    advance(3.1);
    choose(4);
    EXPECT_EQ(confirmButton(Floor::kTagGiveButton), nullptr);
    ASSERT_NE(confirmButton(Floor::kTagCloseButton), nullptr);
    EXPECT_NE(findLabel(floorText(4), onFloor(Floor::kTagConfirm)), nullptr);
    EXPECT_NE(findLabel("4,000 yen", onFloor(Floor::kTagConfirm)), nullptr);
    tap(confirmButton(Floor::kTagCloseButton));
    advance(0.6);
    EXPECT_EQ(onFloor(Floor::kTagConfirm), nullptr);
    EXPECT_NE(onFloor(Floor::kTagPopup), nullptr);  // the goods menu stays
    EXPECT_EQ(Util::getMoney(), 3999);
}

TEST_F(KyabaFloorTest, ADoubleTapOnGiveBuysOnce) {
    open(1);
    advance(3.1);
    choose(4);
    Node* giveButton = confirmButton(Floor::kTagGiveButton);
    ASSERT_NE(giveButton, nullptr);
    // Scripted only now, because the welcome draws a number too and would use up the first. The 1
    // gives one heart for a present she does not favour, the 0 picks the thanks line.
    scriptRand({1, 0});
    tap(giveButton);
    tap(giveButton);
    // 50,000 less 4,000 once. A second purchase would leave 42,000.
    EXPECT_EQ(Util::getMoney(), 46000);
    awaitUploads();
    EXPECT_EQ(uploads().size(), 1u);
}

// Shop 2 sells only presents 10 to 13. In rows of three that makes 10, 11 and 12 in the first and
// 13 alone in the second, with no empty third row.
TEST_F(KyabaFloorTest, AShopWithFewerThanNinePresentsFillsItsRowsInOrder) {
    open(5);
    advance(3.1);
    tapButton(Floor::kTagPresentsMenu);
    advance(0.6);
    auto* menu = dynamic_cast<Popup*>(onFloor(Floor::kTagPopup));
    ASSERT_NE(menu, nullptr);
    Node* first = menu->panel()->getChildByTag(Floor::kTagGoodsRow);
    Node* second = menu->panel()->getChildByTag(Floor::kTagGoodsRow + 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getChildrenCount(), 3u);
    EXPECT_EQ(second->getChildrenCount(), 1u);
    EXPECT_NE(second->getChildByTag(Floor::kTagGoodsBase + 13), nullptr);
    EXPECT_EQ(menu->panel()->getChildByTag(Floor::kTagGoodsRow + 2), nullptr);
}

TEST_F(KyabaFloorTest, KyabaHeartActionShowsOneMoreHeartThanAsked) {
    Floor* screen = open(1);
    advance(3.1);
    clearLogs();
    screen->kyabaHeartAction(0);
    advance(2.0);
    EXPECT_EQ(countLog("heart action start"), 1u);
    screen->kyabaHeartAction(2);
    advance(0.5);
    EXPECT_EQ(onFloor(Floor::kTagHostess)->getChildrenCount(), 1u);
    advance(2.0);
    // The log was not cleared between the calls: one start from the first and three from the
    // second make four.
    EXPECT_EQ(countLog("heart action start"), 4u);
    // The hearts are children of the hostess and must remove themselves when done, or they would
    // pile up on her.
    EXPECT_EQ(onFloor(Floor::kTagHostess)->getChildrenCount(), 0u);
}
