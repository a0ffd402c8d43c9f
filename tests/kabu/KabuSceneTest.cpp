// The kabu table played through taps on the virtual clock with scripted draws: floors and their
// gates, the stake and its one action, the opening deal's timeline and the line choice, scripted
// deals through the settlement to the result popup, the boss match's score and the ways out.
#include <algorithm>

#include "data/HandOver.h"
#include "engine/node/Sprite.h"
#include "KabuTest.h"
#include "shell/MessageLayer.h"
#include "shell/parts/LevelGate.h"

using namespace engine;

class KabuSceneTest : public KabuTest {
protected:
    void SetUp() override {
        KabuTest::SetUp();
        Util::setLevel(6);
        setKey("episode_count", 1);  // no episode due unless a test asks
    }

    // Floor 2 with the first stake (5,000) and the opening cards line 1, line 2 as scripted
    // (number, suit each), up to the line choice.
    void dealTo(int floor, std::vector<int> opening) {
        openKabu();
        enterFloor(floor);
        scriptRand(std::move(opening));
        tapStake(KabuScene::kTagStake1);
        openingDeal();
        ASSERT_EQ(kabu()->gameState(), 2);
    }
    // The full-screen ads asked for and shown.
    static long interstitials() {
        const auto& boxes = recordedMessageBoxes();
        return std::count_if(boxes.begin(), boxes.end(), [](const MessageBoxRecord& r) { return r.title == "show_interstitial"; });
    }
    template <class T>
    T* waitForScreen(double seconds) {
        return dynamic_cast<T*>(waitForNode([this]() -> Node* { return screenOf<T>(); }, seconds));
    }
};

TEST_F(KabuSceneTest, FloorGatesByLifeLevel) {
    struct Case {
        int level;
        int floor;
        bool opens;
    };
    for (const Case& c : std::vector<Case>{{5, 2, false}, {6, 2, true}, {8, 3, false}, {9, 3, true}, {1, 1, true}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " floor " << c.floor);
        Util::setLevel(c.level);
        openKabu();
        Node* menu = table()->getChildByTag(KabuScene::kTagFloorMenu + c.floor);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(findTagged(menu, KabuScene::kTagLock) != nullptr, !c.opens);
        tapItemTagged(menu, KabuScene::kTagFloorButton);
        advance(2.8);
        if (c.opens) {
            EXPECT_EQ(kabu()->floor(), c.floor);
            EXPECT_TRUE(panelSays(c.floor == 1 ? "Choose a stake on the first floor"
                                               : (c.floor == 2 ? "Choose a stake on the second floor"
                                                               : "Choose a stake on the third floor")));
        } else {
            EXPECT_EQ(kabu()->floor(), 0);
            ASSERT_NE(panel(), nullptr);
            auto* message = dynamic_cast<Label*>(panel()->getChildByTag(LevelGate::kTagMessage));
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->getString().rfind(c.floor == 2 ? "Opens at level 6" : "Opens at level 9", 0), 0u);
        }
    }
}

TEST_F(KabuSceneTest, AStakeNeedsTheMoneyAndTheVisitSpendsOneAction) {
    Util::setActionCount(2);
    Util::setMoney(4999);
    openKabu();
    enterFloor(2);
    tapStake(KabuScene::kTagStake1);
    step();
    EXPECT_EQ(labelText(panel(), KabuScene::kTagNote), "Not enough money");
    EXPECT_EQ(Util::getActionCount(), 2);
    EXPECT_FALSE(kabu()->visit().isPlayed());

    // Exactly the stake is enough; the action is spent, the money only at the deal's start.
    Util::setMoney(5000);
    scriptRand({6, 1, 7, 2});
    tapStake(KabuScene::kTagStake1);
    step();
    EXPECT_EQ(Util::getActionCount(), 3);
    EXPECT_EQ(kabu()->bet(), 5000);
    // The other stake tapped while the popup slides out does nothing.
    tapItemTagged(panel(), KabuScene::kTagStake2);
    step();
    EXPECT_EQ(kabu()->bet(), 5000);
    openingDeal();
    EXPECT_EQ(Util::getMoney(), 5000);

    // Lost deal (dealer Shippin), then a new stake: no second action.
    loseToDealerShippin();
    EXPECT_EQ(Util::getMoney(), 0);
    EXPECT_TRUE(panelSays("You lost"));
    // Too little money for the same stake: only a new stake and leaving are offered.
    EXPECT_EQ(findTagged(panel(), KabuScene::kTagSameStake), nullptr);
    Util::setMoney(20000);
    tapItemTagged(panel(), KabuScene::kTagNewStake);
    advance(1.2);
    scriptRand({3, 1, 5, 2});
    tapStake(KabuScene::kTagStake2);
    step();
    EXPECT_EQ(kabu()->bet(), 10000);
    EXPECT_EQ(Util::getActionCount(), 3);
    EXPECT_EQ(kabu()->visit().playCount(), 1);
}

TEST_F(KabuSceneTest, OpeningDealTimelineAndTheLineChoice) {
    openKabu();
    enterFloor(2);
    scriptRand({3, 1, 5, 2});
    tapStake(KabuScene::kTagStake1);
    advance(0.5 + 1.0 / 60);  // the popup has gone: the first card sets off
    EXPECT_EQ(popup(), nullptr);
    advance(1.7);
    EXPECT_EQ(table()->getChildByTag(KabuScene::kTagStart), nullptr);
    EXPECT_EQ(kabu()->gameState(), 1);
    advance(0.1);
    ASSERT_NE(table()->getChildByTag(KabuScene::kTagStart), nullptr);
    EXPECT_EQ(kabu()->gameState(), 2);
    EXPECT_EQ(kabu()->cardsOf(1), (std::vector<int>{3}));
    EXPECT_EQ(kabu()->cardsOf(2), (std::vector<int>{5}));
    EXPECT_TRUE(kabu()->cardsOf(5).empty());  // face down, not drawn yet
    EXPECT_NE(table()->getChildByTag(KabuScene::kTagDealerCard + 1), nullptr);

    // Start with no line does nothing; a line toggles; the other line moves the choice.
    tapStart();
    EXPECT_EQ(kabu()->gameState(), 2);
    Node* frame1 = table()->getChildByTag(KabuScene::kTagLine1Frame);
    Node* frame2 = table()->getChildByTag(KabuScene::kTagLine2Frame);
    chooseLine(1);
    EXPECT_TRUE(frame1->isVisible());
    chooseLine(1);
    EXPECT_FALSE(frame1->isVisible());
    EXPECT_EQ(kabu()->getUserSelectLine(), 0);
    tapStart();
    EXPECT_EQ(kabu()->gameState(), 2);
    chooseLine(1);
    chooseLine(2);
    EXPECT_FALSE(frame1->isVisible());
    EXPECT_TRUE(frame2->isVisible());
    EXPECT_EQ(kabu()->getUserSelectLine(), 2);
    // Line 2 chosen: its buttons stay hidden while line 1 is played for it.
    scriptRand({2, 3});
    tapStart();
    EXPECT_EQ(kabu()->gameState(), 3);
    EXPECT_EQ(Util::getMoney(), 45000);
    EXPECT_FALSE(table()->getChildByTag(KabuScene::kTagActions)->isVisible());
}

TEST_F(KabuSceneTest, ChosenShippinWinsOnItsTimelineWithoutTheDealer) {
    dealTo(2, {4, 1, 5, 2});
    chooseLine(1);
    scriptRand({1, 1});
    tapStart();
    advance(0.5 + 1.0 / 60);
    EXPECT_EQ(kabu()->cardsOf(1), (std::vector<int>{4, 1}));
    EXPECT_EQ(totalOf(KabuScene::kTagLine1Total), "Shippin");
    EXPECT_FALSE(table()->getChildByTag(KabuScene::kTagActions)->isVisible());
    advance(2.9);
    EXPECT_EQ(popup(), nullptr);
    advance(0.2);
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(kabu()->cardsOf(5).empty());
    EXPECT_TRUE(kabu()->cardsOf(2) == std::vector<int>{5});
    advance(0.6);
    EXPECT_TRUE(panelSays("You won 15,000!"));
    EXPECT_TRUE(panelSays("Double up for 3man?"));

    tapItemTagged(panel(), KabuScene::kTagTake);
    advance(1.2);
    EXPECT_TRUE(panelSays("You won 15,000!"));
    EXPECT_TRUE(panelSays("5,000"));
    EXPECT_EQ(Util::getMoney(), 50000 - 5000 + 15000);
    EXPECT_NE(findTagged(panel(), KabuScene::kTagSameStake), nullptr);
    EXPECT_EQ(findTagged(panel(), KabuScene::kTagShare), nullptr);
}

TEST_F(KabuSceneTest, ScriptedDealsSettleAsTheRulesSay) {
    struct Case {
        const char* name;
        std::vector<int> opening;  // line 1, line 2
        std::vector<int> second;   // line 1's second card
        std::vector<int> rest;     // after stand: line 2's cards, the opened card, the dealer's cards
        std::string dealerTotal;
        bool won;
        std::vector<int> dealer;
    };
    const std::vector<Case> cases = {
        {"dealer Shippin", {6, 1, 7, 2}, {2, 1}, {2, 2, 4, 3, 1, 3}, "Shippin", false, {4, 1}},
        {"a tie goes to the dealer", {6, 1, 3, 2}, {2, 1}, {3, 3, 1, 4, 5, 1, 3, 4}, "8", false, {5, 3}},
        {"4 + 4 draws against 9", {5, 1, 7, 2}, {4, 1}, {1, 2, 4, 2, 4, 3, 4, 4}, "Arashi", false, {4, 4, 4}},
        {"5 + 3 stands against 9", {5, 1, 7, 2}, {4, 1}, {1, 2, 5, 2, 3, 3}, "8", true, {5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Util::setMoney(50000);
        dealTo(2, c.opening);
        chooseLine(1);
        scriptRand(c.second);
        tapStart();
        advance(0.6);
        scriptRand(c.rest);
        tapAction(KabuScene::kTagStand);
        advance(5.0);
        EXPECT_EQ(scriptedRandLeft(), 0u);
        EXPECT_EQ(kabu()->cardsOf(5), c.dealer);
        EXPECT_EQ(totalOf(KabuScene::kTagDealerTotal), c.dealerTotal);
        if (c.won) {
            EXPECT_TRUE(panelSays("You won 1man!"));
            tapItemTagged(panel(), KabuScene::kTagTake);
            advance(1.2);
            EXPECT_EQ(Util::getMoney(), 55000);
        } else {
            EXPECT_TRUE(panelSays("You lost"));
            EXPECT_EQ(Util::getMoney(), 45000);
        }
    }
}

TEST_F(KabuSceneTest, AWinPastTheMoneyLimitCreditsUpToItAndSaysSo) {
    Util::setMoney(2000000000 - 5000);
    dealTo(2, {4, 1, 5, 2});
    chooseLine(1);
    scriptRand({1, 1});
    tapStart();
    advance(4.2);
    tapItemTagged(panel(), KabuScene::kTagTake);
    advance(1.2);
    EXPECT_EQ(Util::getMoney(), 2000000000);
    EXPECT_TRUE(panelSays("You won 1man!"));
}

TEST_F(KabuSceneTest, LeavingWithAndWithoutAStake) {
    // From the first popup before any stake: the casino menu without an ad or an action.
    Util::setActionCount(5);
    openKabu();
    enterFloor(1);
    tapItemTagged(panel(), KabuScene::kTagLeave);
    advance(0.6);
    EXPECT_NE(waitForScreen<CasinoScene>(3.0), nullptr);
    EXPECT_EQ(interstitials(), 0);
    EXPECT_EQ(Util::getActionCount(), 5);

    // After a stake, the ad is asked for: shown while the week has days left, not once the stake
    // was its seventh action.
    for (int actions : {5, 6}) {
        SCOPED_TRACE(actions);
        clearRecordedMessageBoxes();
        Util::setActionCount(actions);
        Util::setMoney(50000);
        dealTo(2, {6, 1, 7, 2});
        EXPECT_EQ(Util::getActionCount(), actions + 1);
        loseToDealerShippin();
        ASSERT_TRUE(panelSays("You lost"));
        tapItemTagged(panel(), KabuScene::kTagLeave);
        // The other choices do nothing once leaving has begun.
        tapItemTagged(panel(), KabuScene::kTagNewStake);
        advance(0.6);
        EXPECT_NE(waitForScreen<CasinoScene>(3.0), nullptr);
        EXPECT_EQ(interstitials(), actions == 5 ? 1 : 0);
        EXPECT_EQ(Util::getActionCount(), actions + 1);
    }
}

TEST_F(KabuSceneTest, TenDealsAVisitThenTheTableCloses) {
    Util::setActionCount(1);
    Util::setMoney(100000);
    openKabu();
    enterFloor(2);
    scriptRand({6, 1, 7, 2});
    tapStake(KabuScene::kTagStake1);
    for (int deal = 1; deal <= 10; ++deal) {
        SCOPED_TRACE(deal);
        openingDeal();
        ASSERT_EQ(kabu()->gameState(), 2);
        loseToDealerShippin();
        ASSERT_TRUE(panelSays("You lost"));
        EXPECT_EQ(kabu()->visit().playCount(), deal);
        // The same stake deals again at once, without the bet popup.
        scriptRand({6, 1, 7, 2});
        tapItemTagged(panel(), KabuScene::kTagSameStake);
        advance(0.6);
        if (deal < 10) {
            EXPECT_EQ(popup(), nullptr);
        }
    }
    // The eleventh table is the close warning, whose button leaves as after play.
    EXPECT_TRUE(hasLog("KabuScene::showCloseWarning"));
    Node* warning = kabu()->getChildByTag(KabuScene::kTagCloseWarning);
    ASSERT_NE(warning, nullptr);
    advance(0.6);
    tapItemTagged(warning, KabuScene::kTagLeave);
    advance(0.6);
    EXPECT_NE(waitForScreen<CasinoScene>(3.0), nullptr);
    EXPECT_EQ(interstitials(), 1);
    EXPECT_EQ(Util::getActionCount(), 2);
    EXPECT_EQ(Util::getMoney(), 100000 - 10 * 5000);
}

TEST_F(KabuSceneTest, AWonDoubleUpRunPaysOnceWithoutAShareBelowTwoGames) {
    Util::setMoney(50000);
    dealTo(2, {4, 1, 5, 2});
    chooseLine(1);
    scriptRand({1, 1});
    tapStart();
    advance(4.2);
    // A run stopped after its first game pays once, without a share before a second game.
    scriptRand({5, 1});
    tapItemTagged(panel(), KabuScene::kTagDoubleUp);
    advance(0.5 + 1.8);
    EXPECT_TRUE(hasLog("KabuScene::showDoubleUpChance => 30000"));
    scriptRand({8, 2});
    tap(table()->getChildByTag(KabuScene::kTagHigh)->getChildren().front());
    advance(1.4);
    tapItemTagged(panel(), KabuScene::kTagTake);
    advance(1.2);
    EXPECT_TRUE(panelSays("You won 3man!"));
    EXPECT_EQ(Util::getMoney(), 45000 + 30000);
    EXPECT_EQ(findTagged(panel(), KabuScene::kTagShare), nullptr);
}

TEST_F(KabuSceneTest, TheLessonOfTheFirstOne) {
    Util::setUserDefaultInt("tutorial43", 0);
    // Line 1's first card is forced to a 1; the lesson starts at the line choice.
    dealTo(2, {7, 2, 5, 2});
    EXPECT_EQ(kabu()->cardsOf(1), (std::vector<int>{1}));
    EXPECT_TRUE(kabu()->isTutorialDeal());
    EXPECT_EQ(Util::getUserDefaultInt("tutorial43"), 1);
    ASSERT_NE(table()->getChildByTag(KabuScene::kTagArrow), nullptr);
    EXPECT_NE(table()->getChildByTag(KabuScene::kTagTutorial), nullptr);
    table()->removeChildByTag(KabuScene::kTagTutorial);
    // Line 2, whose first card is no 1, does not start the lesson's deal.
    chooseLine(2);
    tapStart();
    EXPECT_EQ(kabu()->gameState(), 2);
    chooseLine(1);
    scriptRand({7, 3});
    tapStart();
    EXPECT_EQ(table()->getChildByTag(KabuScene::kTagArrow), nullptr);
    advance(0.6);
    // Its second card is a 4: a Shippin.
    EXPECT_EQ(kabu()->cardsOf(1), (std::vector<int>{1, 4}));
    EXPECT_FALSE(kabu()->isTutorialDeal());
    EXPECT_EQ(totalOf(KabuScene::kTagLine1Total), "Shippin");
}

TEST_F(KabuSceneTest, ATableBuildEndsTheLesson) {
    Util::setUserDefaultInt("tutorial43", 0);
    dealTo(2, {7, 2, 5, 2});
    ASSERT_TRUE(kabu()->isTutorialDeal());
    // A rebuild during the lesson (as an item use makes) deals afresh without it: any line starts.
    scriptRand({6, 1, 7, 2});
    kabu()->showFloor(2, false);
    EXPECT_FALSE(kabu()->isTutorialDeal());
    openingDeal();
    EXPECT_EQ(kabu()->cardsOf(1), (std::vector<int>{6}));
    chooseLine(2);
    scriptRand({2, 1});
    tapStart();
    EXPECT_EQ(kabu()->gameState(), 3);
}

TEST_F(KabuSceneTest, TheFirstTableWaitsForItsLessonThenTheBetPopupOpens) {
    Util::setUserDefaultInt("tutorial37", 0);
    openKabu();
    enterFloor(1);
    ASSERT_NE(table()->getChildByTag(KabuScene::kTagTutorial), nullptr);
    EXPECT_EQ(popup(), nullptr);
    table()->removeChildByTag(KabuScene::kTagTutorial);
    advance(0.5);
    ASSERT_NE(popup(), nullptr);
    advance(0.6);
    scriptRand({3, 1, 5, 2});
    tapStake(KabuScene::kTagStake1);
    openingDeal();
    // The first line choice ever marks the lesson seen.
    EXPECT_EQ(Util::getUserDefaultInt("tutorial37"), 1);
    EXPECT_EQ(kabu()->gameState(), 2);

}

TEST_F(KabuSceneTest, TheReturnButtonLeavesForTheCasinoAtOnce) {
    openKabu();
    MenuItem* back = nullptr;
    for (MenuItem* item : findAllByClass<MenuItem>(table()))
        if (item->getTag() != KabuScene::kTagFloorButton) back = item;
    ASSERT_NE(back, nullptr);
    tap(back);
    advance(0.5);
    EXPECT_NE(waitForScreen<CasinoScene>(0.2), nullptr);
}
