// The decision: the stop code, the edge and grapple flags and the luck draws give the winner, the
// finishing move, the commentary line and the technique; a boss bout is booked at once.
#include "SumoBattleTest.h"

using namespace engine;

class SumoBattleDecisionTest : public SumoBattleTest {
protected:
    static std::string commentary(Bout* b) {
        Node* board = b->ring() ? b->ring()->getChildByTag(Bout::kTagJikkyo) : nullptr;
        return labelText(board, 1);
    }
};

TEST_F(SumoBattleDecisionTest, TheCodeDecidesWinnerMoveAndTexts) {
    struct Case {
        const char* name;
        int code;
        bool chance, edge, kumi;
        std::vector<int> draws;
        bool won;
        const char* commentary;
        const char* technique;
        const char* playerPose;  // at 2.2 s
    };
    const Case cases[] = {
        {"red zone, the grapple first", 13, false, false, false, {}, true, "A comeback a throw", "An overarm throw ",
         "rikisi5_8.png"},
        {"green, a throw at once", 15, true, false, false, {}, true, "An overarm throw at once", "An overarm throw ",
         "rikisi5_8.png"},
        {"green at the edge, lift-out", 15, true, true, false, {1}, true, "Lifted out!", "lift-out", nullptr},
        {"green at the edge, push-out grappling", 15, true, true, true, {2}, true, "Pushed out from the grapple!",
         "push-out in the grapple", nullptr},
        {"green at the edge, push-out", 15, true, true, false, {2}, true, "Pushed out!", "push-out", nullptr},
        {"a mark, thrown away", 17, true, true, true, {}, false, "Thrown out of the ring!", "Thrown away",
         "rikisi5_3.png"},
        {"a mark without the grapple", 16, true, false, false, {}, false, "Thrown out of the ring!", "Thrown away",
         "rikisi5_3.png"},
        {"chance miss, lucky", 0, true, false, false, {2}, true, "An overarm throw at once", "An overarm throw ",
         "rikisi5_8.png"},
        {"chance miss, lucky at the edge", 0, true, true, false, {2, 1}, true, "Lifted out!", "lift-out", nullptr},
        {"chance miss", 0, true, false, false, {1}, false, "An overarm throw a throw", "An overarm throw ",
         "rikisi5_9.png"},
        {"pinch miss, lucky", 0, false, false, false, {1}, true, "A comeback a throw", "A comeback ",
         "rikisi5_8.png"},
        {"pinch miss", 0, false, false, false, {3}, false, "An overarm throw at once", "An overarm throw ",
         "rikisi5_9.png"},
        {"pinch miss at the edge, push-out grappling", 0, false, true, true, {7, 2}, false,
         "Pushed out from the grapple!", "push-out in the grapple", nullptr},
        {"pinch miss at the edge, lift-out", 0, false, true, false, {5, 1}, false, "Lifted out!", "lift-out", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Util::setSumoPlayCount(1);
        Bout* b = decide(5, 1, c.code, c.chance, c.edge, c.kumi, c.draws);
        EXPECT_EQ(scriptedRandLeft(), 0u);
        // A throw after the grapple waits 1.5 s for it; the commentary still comes at 1.25 s.
        const bool waitsForKumi = !c.kumi && (c.code == 13 || (c.code >= 16 && c.code <= 18) ||
                                              (c.code == 0 && c.chance && !c.won) ||
                                              (c.code == 0 && !c.chance && c.won));
        EXPECT_EQ(b->getIsKumi(), c.kumi || waitsForKumi);
        advance(1.2);
        EXPECT_NE(commentary(b), c.commentary);
        advance(0.1);
        EXPECT_EQ(commentary(b), c.commentary);
        advance(0.9);
        if (c.playerPose) {
            EXPECT_EQ(frameOf(onRing(b, Bout::kTagPlayer)), c.playerPose);
        }
        advance(1.6);
        EXPECT_EQ(b->getBattleState(), Bout::kStateResult);
        ASSERT_NE(onRing(b, Bout::kTagOverlay), nullptr);
        EXPECT_NE(findLabel(std::string("Technique:") + c.technique), nullptr);
        EXPECT_NE(findLabel(c.won ? "Odds 1.5 paid 150" : "Better luck next time"), nullptr);
    }
}

// The lift-out carries the pair to the ring's side of the winner; a push-out moves it a quarter
// of a wrestler's width.
TEST_F(SumoBattleDecisionTest, TheEdgeFinishesMoveThePair) {
    Bout* b = decide(5, 1, 15, true, true, true, {1});
    advance(0.6);
    EXPECT_FLOAT_EQ(playerX(b) + 30, 320 + 15);
    advance(0.3);
    EXPECT_FLOAT_EQ(onRing(b, Bout::kTagPlayer)->getRotation(), 0);
    b = decide(5, 1, 15, true, true, true, {2});
    const float before = playerX(b);
    advance(0.2);
    EXPECT_FLOAT_EQ(playerX(b), before + 15);
}

// A boss bout is booked at the decision, in the store before any popup: a kill there keeps it.
TEST_F(SumoBattleDecisionTest, TheBossBoutIsBookedAtTheDecision) {
    Util::setLevel(10);
    armBoss(1, 0);
    Util::setBossSumoStatus(16, -1);
    Util::setBossSumoStatus(17, 1);
    Bout* b = decide(15, 4, 15, true, false, false, {});
    EXPECT_EQ(b->getEnemySumoNo(), 18);
    EXPECT_EQ(bossRecord(), "4 2:0");
    EXPECT_EQ(Util::getBossSumoStatus(15), 1);
    EXPECT_EQ(Util::getBossSumoStatus(18), -1);
    EXPECT_EQ(frameOf(onRing(b, Bout::kTagPlayerFace)), "wipe_oyaji10_2.png");
    EXPECT_EQ(frameOf(onRing(b, Bout::kTagBossFace)), "wipe_boss2_3.png");
    advance(1.3);
    EXPECT_EQ(frameOf(onRing(b, Bout::kTagPlayerStar + 1)), "star1.png");
    leaveBout();  // the app ends before the result
    EXPECT_EQ(bossRecord(), "4 2:0");
    EXPECT_EQ(Util::getBossSumoStatus(18), -1);

    // A lost boss bout never brings the share offer.
    Util::clearBossSumoStatus();
    armBoss(0, 0);
    Util::setSumoPlayCount(0);
    b = decide(15, 4, 16, true, false, false, {});
    EXPECT_EQ(bossRecord(), "4 0:1");
    toResult();
    EXPECT_FALSE(b->hasShareOffer());
    EXPECT_EQ(b->getBattleState(), Bout::kStateResult);
    EXPECT_EQ(Util::getSumoPlayCount(), 0);
}
