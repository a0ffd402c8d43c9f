// The referee's hops and balloon, and the one commentary board.
#include "SumoBattleTest.h"

using namespace engine;

class SumoBattleRefereeTest : public SumoBattleTest {};

// Within 10 points of the centre the direction is drawn; beyond, the referee hops back toward it.
TEST_F(SumoBattleRefereeTest, TheRefereeHopsAboutTheCentre) {
    struct Case {
        float offset;
        std::vector<int> draws;
        float hop;
    };
    const Case cases[] = {{10, {2}, 30}, {-10, {1}, -30}, {0, {1}, -30}, {10.5f, {}, -30}, {-10.5f, {}, 30}};
    Bout* b = openBout(5, 1, 1);
    advance(7);
    Node* gyoji = onRing(b, Bout::kTagGyoji);
    ASSERT_NE(gyoji, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const float x = 160 + c.offset;
        gyoji->setPositionX(x);
        scriptRand(c.draws);
        b->gyojiTimer(0);
        EXPECT_EQ(scriptedRandLeft(), 0u);
        EXPECT_EQ(frameOf(gyoji), "gyoji1_2.png");
        advance(0.55);
        EXPECT_FLOAT_EQ(gyoji->getPositionX(), x + c.hop);
        EXPECT_EQ(frameOf(gyoji), "gyoji1_1.png");
    }
}

// A new line replaces the balloon at once, with the old one's end; a second commentary line
// rewrites the one board.
TEST_F(SumoBattleRefereeTest, OneBalloonAndOneBoard) {
    Bout* b = openBout(5, 1, 1);
    advance(7);
    b->showGyojiFukidashi("first");
    advance(1.5);
    b->showGyojiFukidashi("second");
    advance(1.0);
    EXPECT_EQ(findLabel("first"), nullptr);
    EXPECT_NE(findLabel("second"), nullptr);
    advance(1.1);
    EXPECT_EQ(onRing(b, Bout::kTagBalloon), nullptr);

    b->jikkyo("one");
    b->jikkyo("two");
    size_t boards = 0;
    for (Node* n : b->ring()->getChildren()) boards += n->getTag() == Bout::kTagJikkyo;
    EXPECT_EQ(boards, 1u);
    EXPECT_EQ(labelText(onRing(b, Bout::kTagJikkyo), 1), "two");
}
