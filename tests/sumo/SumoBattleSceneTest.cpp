// The bout's set-up, intro, edge test and taps.
#include <functional>
#include <set>

#include "SumoBattleTest.h"

using namespace engine;

class SumoBattleSceneTest : public SumoBattleTest {
protected:
    // The no-bout popup on the screen, and the casino menu 5 s after its panel arrived (0.5 s),
    // through a 2.5 s fade.
    void expectNoBout(Bout* b) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getBattleState(), Bout::kStateNone);
        EXPECT_EQ(b->ring(), nullptr);
        ASSERT_NE(b->getChildByTag(Bout::kTagOverlay), nullptr);
        EXPECT_NE(findLabel("There is no bout today"), nullptr);
        advance(5.4);
        EXPECT_EQ(fadeNow(), nullptr);
        TransitionFade* fade = waitForFade(0.2);
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->getDuration(), 2.5f);
        EXPECT_EQ(layerName(fade->getInScene()), "CasinoScene");
        advance(2.6);
    }
};

// Stake, opponent and ring by race; any race but 2, 3 and 4 plays as race 1 with its own ring.
TEST_F(SumoBattleSceneTest, TheRaceSetsStakeOpponentAndRing) {
    struct Case {
        int race, wrestler, stake, opponent;
        const char* ring;
    };
    const Case cases[] = {
        {1, 5, 100, 16, "sumou1_bg.png"},  {2, 10, 1000, 17, "sumou2_bg.png"}, {3, 15, 10000, 18, "sumou3_bg.png"},
        {7, 5, 100, 16, "sumou7_bg.png"},  {4, 15, 0, 18, "sumou4_bg.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.race);
        if (c.race == 4) {
            armBoss();
            Util::setBossSumoStatus(16, 1);
            Util::setBossSumoStatus(17, -1);
        }
        Bout* b = openBout(c.wrestler, c.race, 3);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getBetPrice(), c.stake);
        EXPECT_EQ(b->getEnemySumoNo(), c.opponent);
        EXPECT_EQ(b->getBattleState(), Bout::kStateIntro);
        EXPECT_EQ(picture(b->ring()), c.ring);
        EXPECT_EQ(intKey("race_no"), 0);
        EXPECT_EQ(intKey("sheet_num"), 0);
        EXPECT_EQ(intKey("selected_sumo_no"), 0);
        EXPECT_EQ(onRing(b, Bout::kTagBossFace) != nullptr, c.race == 4);
    }
}

// Without a bet, or when the bet's second opening finds the keys already taken.
TEST_F(SumoBattleSceneTest, NoBetIsNoBout) {
    Bout* first = openBout(5, 1, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getBattleState(), Bout::kStateIntro);
    leaveBout();
    openScreen(Bout::createScene());
    expectNoBout(bout());

    HandOver::setSumoBet(5, 1, 0);
    openScreen(Bout::createScene());
    expectNoBout(bout());
}

// A bout that cannot be played shows the no-bout popup before its item is spent.
TEST_F(SumoBattleSceneTest, MissingDataIsNoBoutAndKeepsTheItem) {
    struct Case {
        const char* name;
        int wrestler, race;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"a wrestler the master data lacks", 7, 1, [] {}},
        {"a boss bout without a record", 15, 4, [] { Util::setBossBattleInfo(nullptr); }},
        {"a boss bout with every opponent fought",
         15, 4,
         [] {
             armBoss(1, 1);
             for (int no : {16, 17, 18}) Util::setBossSumoStatus(no, 1);
         }},
        {"a race without a ring picture", 5, 9, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        Util::setUserItem(4, 2);
        expectNoBout(openBout(c.wrestler, c.race, 1, 4));
        EXPECT_EQ(Util::getUserItemNum(4), 2);
    }
}

// The boss draw keeps the unfought opponents only; the first bout can meet any of the three.
TEST_F(SumoBattleSceneTest, TheBossDrawsAnUnfoughtOpponent) {
    armBoss(1, 1);
    Util::setBossSumoStatus(16, 1);
    Util::setBossSumoStatus(17, -1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(openBout(15, 4, 1)->getEnemySumoNo(), 18);
    Util::clearBossSumoStatus();
    std::set<int> drawn;
    for (int i = 0; i < 40 && drawn.size() < 3; ++i) drawn.insert(openBout(15, 4, 1)->getEnemySumoNo());
    EXPECT_EQ(drawn, (std::set<int>{16, 17, 18}));
}

// The item in use is taken over and spent at set-up; item 4 doubles the odds.
TEST_F(SumoBattleSceneTest, TheItemIsSpentAtSetUp) {
    for (int item : {4, 101, 103}) {
        SCOPED_TRACE(item);
        Util::setUserItem(item, 3);
        Bout* b = openBout(5, 1, 1, item);
        EXPECT_EQ(b->getUseItemNo(), item);
        EXPECT_EQ(b->getIsDoubleOdds(), item == 4);
        EXPECT_EQ(Util::getUserItemNum(item), 2);
        EXPECT_EQ(Util::getCurrentUseItemNo(), 0);
        advance(7.8);  // the wrestlers are in: the item's icon jumps beside them
        Node* icon = onRing(b, Bout::kTagItemIcon);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(picture(icon), item == 4 ? "icon_item04.png" : "icon_item" + std::to_string(item) + ".png");
    }
    EXPECT_FALSE(openBout(5, 1, 1)->getIsDoubleOdds());
}

// The intro's timeline: the ring names at 2 s, the wrestlers in at 6.75 s, the fight at 13.25 s;
// no tap pushes or shows a hand before it.
TEST_F(SumoBattleSceneTest, TheFightStartsAfterTheIntro) {
    Bout* b = openBout(5, 1, 1);
    EXPECT_NE(onRing(b, Bout::kTagOverlay), nullptr);
    advance(2.05);
    EXPECT_EQ(effectsPlayed("hyoushigi3.mp3"), 1u);
    EXPECT_NE(onRing(b, Bout::kTagOverlay), nullptr);
    advance(4.65);
    EXPECT_EQ(onRing(b, Bout::kTagPlayer), nullptr);
    advance(0.1);
    EXPECT_EQ(onRing(b, Bout::kTagOverlay), nullptr);
    ASSERT_NE(onRing(b, Bout::kTagPlayer), nullptr);
    EXPECT_FLOAT_EQ(playerX(b), 130);
    EXPECT_FLOAT_EQ(enemyX(b), 190);
    EXPECT_EQ(picture(onRing(b, Bout::kTagGyoji)), "gyoji1_1.png");
    EXPECT_NE(findLabel("The wrestlers step into the ring"), nullptr);
    for (int i = 0; i < 5; ++i) {
        tapRing();
        advance(1.0);
    }
    EXPECT_EQ(b->getBattleState(), Bout::kStateIntro);
    EXPECT_FLOAT_EQ(playerX(b), 130);
    EXPECT_EQ(onRing(b, Bout::kTagHand), nullptr);
    advance(Bout::kFightStarts - 11.8 - 0.05);
    EXPECT_EQ(b->getBattleState(), Bout::kStateIntro);
    EXPECT_EQ(effectsPlayed("drum-japanese2.mp3"), 1u);
    advance(0.1);
    EXPECT_EQ(b->getBattleState(), Bout::kStateFight);
    EXPECT_NE(onRing(b, Bout::kTagHand), nullptr);  // the blinking guide
}

// Taps alternate a mirrored hand left of the touch and a plain one right of it.
TEST_F(SumoBattleSceneTest, TapsAlternateTheHands) {
    Bout* b = openBout(1, 1, 1);
    toFight();
    advance(0.2);  // the stance step is over
    Node* bg = b->ring();
    const Vec2 at = bg->convertToNodeSpace(Vec2(160, 150));
    for (int i = 0; i < 3; ++i) {
        tapRing();
        auto* hand = dynamic_cast<Sprite*>(onRing(b, Bout::kTagHand));
        ASSERT_NE(hand, nullptr);
        const bool left = i % 2 == 0;
        EXPECT_EQ(hand->isFlippedX(), left);
        EXPECT_FLOAT_EQ(hand->getPositionX(), at.x + (left ? -15 : 15));
        EXPECT_FLOAT_EQ(hand->getPositionY(), at.y + 15);
        EXPECT_EQ(hand->getOpacity(), 150);
        size_t hands = 0;
        for (Node* n : bg->getChildren()) hands += n->getTag() == Bout::kTagHand;
        EXPECT_EQ(hands, 1u);
    }
}

// Both wrestlers at the edge in one frame: the player's side is tested first, a pinch.
TEST_F(SumoBattleSceneTest, BothAtTheEdgeIsAPinch) {
    Bout* b = openBout(5, 1, 1);
    toFight();
    onRing(b, Bout::kTagPlayer)->setPositionX(50);
    onRing(b, Bout::kTagEnemy)->setPositionX(270);
    step();
    EXPECT_TRUE(b->getIsEdge());
    EXPECT_EQ(b->getBattleState(), Bout::kStateCutIn);
    ASSERT_EQ(findByClass<Sprite>(b->ring()) != nullptr, true);
    bool pinch = false;
    for (Node* n : b->ring()->getChildren()) pinch = pinch || picture(n) == "sumou_cutin4.png";
    EXPECT_TRUE(pinch);
}
