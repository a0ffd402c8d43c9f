// The push phase: the player's taps, the opponent's timed pushes, the grapple and the 7-second test.
#include "SumoBattleTest.h"

using namespace engine;

class SumoBattlePushTest : public SumoBattleTest {};

// The opponent's push by race and, in the boss bout, by opponent: two pushes move the pair by
// twice the distance (after the 10-point stance steps).
TEST_F(SumoBattlePushTest, TheOpponentPushesByRace) {
    struct Case {
        int race, opponent;
        float interval;
        int distance;
    };
    const Case cases[] = {
        {1, 16, 0.3f, 6}, {2, 17, 0.25f, 15}, {3, 18, 0.2f, 22},
        {4, 16, 0.2f, 7}, {4, 17, 0.2f, 16}, {4, 18, 0.2f, 23}, {7, 16, 0.3f, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.race) + " against " + std::to_string(c.opponent));
        EXPECT_FLOAT_EQ(Bout::enemyPushInterval(c.race), c.interval);
        EXPECT_EQ(Bout::enemyPushDistance(c.race, c.opponent), c.distance);
        if (c.race == 7) continue;  // no ring for a live check beyond the four
        Util::clearBossSumoStatus();
        if (c.race == 4) {
            armBoss();
            for (int no : {16, 17, 18})
                if (no != c.opponent) Util::setBossSumoStatus(no, 1);
        }
        Bout* b = openBout(c.race == 1 ? 1 : c.race == 2 ? 6 : 11, c.race, 1);
        ASSERT_EQ(b->getEnemySumoNo(), c.opponent);
        toFight();
        advance(2 * c.interval);
        EXPECT_EQ(b->getEnemyPushCount(), 2);
        b->showPinchOrChance(true);  // no further push
        advance(0.3);
        EXPECT_FLOAT_EQ(enemyX(b), 180 - 2 * c.distance);
        EXPECT_FLOAT_EQ(playerX(b), 140 - 2 * c.distance);
    }
}

// A tap moves the pair by the wrestler's level (twice with item 103); taps in one frame add up.
// The first bout of the game has no opponent pushes and no 7-second test.
TEST_F(SumoBattlePushTest, TapsPushByTheWrestlersLevel) {
    Util::setUserDefaultInt("tutorial31", 0);
    for (int item : {0, 103}) {
        SCOPED_TRACE(item);
        Util::setUserItem(103, 1);
        Bout* b = openBout(3, 1, 1, item);
        toFight();
        advance(0.1);
        const float step = item == 103 ? 6 : 3;
        tapRing();
        advance(0.3);
        EXPECT_FLOAT_EQ(playerX(b), 140 + step);
        tapRing();
        tapRing();
        advance(0.3);
        EXPECT_FLOAT_EQ(playerX(b), 140 + 3 * step);
        EXPECT_FLOAT_EQ(enemyX(b), 180 + 3 * step);
        advance(8);
        EXPECT_EQ(b->getEnemyPushCount(), 0);
        EXPECT_EQ(b->getBattleState(), Bout::kStateFight);
        EXPECT_FLOAT_EQ(playerX(b), 140 + 3 * step);
    }
}

// The opponent's 15th push locks the grapple before it moves; later pushes do not grapple again.
TEST_F(SumoBattlePushTest, TheFifteenthPushGrapples) {
    Bout* b = openBout(5, 1, 1);
    toFight();
    advance(14 * 0.3);
    EXPECT_EQ(b->getEnemyPushCount(), 14);
    EXPECT_FALSE(b->getIsKumi());
    advance(0.3);
    EXPECT_EQ(b->getEnemyPushCount(), 15);
    EXPECT_TRUE(b->getIsKumi());
    advance(0.25);
    // The grapple's jumps (24 points each way), then the push.
    EXPECT_FLOAT_EQ(playerX(b), 140 - 15 * 6 + 24);
    EXPECT_FLOAT_EQ(enemyX(b), 180 - 15 * 6 - 24);
    EXPECT_EQ(frameOf(onRing(b, Bout::kTagEnemy)).substr(0, 9), "rikisi16_");
    advance(0.3);
    EXPECT_FLOAT_EQ(playerX(b), 140 - 16 * 6 + 24);
}

// Seven seconds in, the player's place decides: a quarter of his width past the centre is a
// chance, anything short of it a pinch; the edge flag stays clear.
TEST_F(SumoBattlePushTest, TheSevenSecondTestGoesByThePlayersPlace) {
    for (float x : {145.0f, 144.9f}) {
        SCOPED_TRACE(x);
        Bout* b = openBout(5, 1, 1);
        toFight();
        advance(1.0);
        b->unschedule("enemyPush");
        advance(5.8);
        onRing(b, Bout::kTagPlayer)->setPositionX(x);
        onRing(b, Bout::kTagEnemy)->setPositionX(x + 40);
        EXPECT_EQ(b->getBattleState(), Bout::kStateFight);
        advance(0.3);
        EXPECT_EQ(b->getBattleState(), Bout::kStateCutIn);
        EXPECT_FALSE(b->getIsEdge());
        EXPECT_TRUE(hasLogContaining("player posX =>"));
        bool chance = false;
        for (Node* n : b->ring()->getChildren()) chance = chance || picture(n) == "sumou_cutin3.png";
        EXPECT_EQ(chance, x >= 145.0f);
    }
}

// Once the fight is over a tap pushes nothing and shows no hand; the cut-in's edge does nothing new.
TEST_F(SumoBattlePushTest, NoPushAfterTheFight) {
    Bout* b = openBout(5, 1, 1);
    toFight();
    b->showPinchOrChance(true);
    advance(0.3);
    const float x = playerX(b);
    tapRing();
    advance(0.3);
    EXPECT_FLOAT_EQ(playerX(b), x);
    EXPECT_EQ(onRing(b, Bout::kTagHand), nullptr);
    onRing(b, Bout::kTagPlayer)->setPositionX(40);
    step();
    EXPECT_TRUE(b->getIsEdge());
    EXPECT_EQ(b->getBattleState(), Bout::kStateCutIn);
    advance(2.3);
    EXPECT_EQ(b->getBattleState(), Bout::kStateLastCorner);
    EXPECT_NE(onRing(b, Bout::kTagGreenZone), nullptr);  // still the chance begun first
}
