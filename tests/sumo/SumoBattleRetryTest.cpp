// Share-to-retry: the offer by the play count, the post, and the free replay of the lost bout.
#include "SumoBattleTest.h"

using namespace engine;

class SumoBattleRetryTest : public SumoBattleTest {
protected:
    // A lost ordinary bout at the offer check (3.75 s after a mark stop).
    Bout* lose() {
        Bout* b = decide(5, 1, 16, true, false, true, {});
        toResult();
        return b;
    }
    static Node* panel(Bout* b) {
        Node* popup = b->ring() ? b->ring()->getChildByTag(Bout::kTagOverlay) : nullptr;
        return popup ? popup->getChildByTag(Bout::kTagPanel) : nullptr;
    }
};

// The offer comes at a count of 0 or a multiple of 3 and leaves the count; any other lost bout
// shows the loss and counts one. Closing the offer keeps the count and shows the loss.
TEST_F(SumoBattleRetryTest, ThePlayCountDecidesTheOffer) {
    struct Case {
        int count;
        bool offer;
        int after;
    };
    const Case cases[] = {{0, true, 0}, {1, false, 2}, {2, false, 3}, {3, true, 3}, {4, false, 5}, {6, true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Util::setSumoPlayCount(c.count);
        Bout* b = lose();
        EXPECT_EQ(b->hasShareOffer(), c.offer);
        EXPECT_EQ(Util::getSumoPlayCount(), c.after);
        EXPECT_EQ(b->getBattleState(), c.offer ? Bout::kStateLastCorner : Bout::kStateResult);
        if (!c.offer) continue;
        EXPECT_NE(findLabel("Share for one more bout"), nullptr);
        advance(0.6);
        tapItemTagged(panel(b), Bout::kTagCloseButton);
        EXPECT_FALSE(b->hasShareOffer());
        advance(0.6);
        EXPECT_EQ(b->getBattleState(), Bout::kStateResult);
        EXPECT_NE(findLabel("Better luck next time"), nullptr);
        EXPECT_EQ(Util::getSumoPlayCount(), c.after);
    }
    // A won bout never touches the count.
    Util::setSumoPlayCount(3);
    decide(5, 1, 15, true, false, false, {});
    toResult();
    EXPECT_EQ(Util::getSumoPlayCount(), 3);
}

// The share button posts text 1 with the rank and the title phrase, the store page and the
// packaged picture, as often as it is pressed; the popup stays, a cancel changes nothing.
TEST_F(SumoBattleRetryTest, TheShareButtonPosts) {
    Util::setSumoPlayCount(0);
    Bout* b = lose();
    advance(0.6);
    tapItemTagged(panel(b), Bout::kTagShareButton);
    tapItemTagged(panel(b), Bout::kTagShareButton);
    const std::string post = "A " + Util::getLifeLevelName(3) + " man shares Velmisquor";
    EXPECT_EQ(countLog("m_sns_message => " + post), 2u);
    EXPECT_EQ(AppPlatform::getShareDelegate(), static_cast<ShareDelegate*>(b));
    b->shareCancel();
    advance(1);
    EXPECT_NE(panel(b), nullptr);
    EXPECT_TRUE(b->hasShareOffer());
}

// A confirmed share replays the bout from the wrestlers' entry, with nothing charged or used up;
// the replayed bout's edge test is live again.
TEST_F(SumoBattleRetryTest, TheShareBuysAFreeReplay) {
    Util::setSumoPlayCount(0);
    Util::setUserItem(103, 2);
    Bout* b = decide(5, 1, 16, true, false, true, {});
    toResult();
    const int money = Util::getMoney();
    b->shareOK();
    EXPECT_EQ(Util::getSumoPlayCount(), 1);
    EXPECT_NE(findLabel("Thank you! Once more"), nullptr);
    advance(1.3);  // 0.75 s, then the panel's slide
    EXPECT_EQ(onRing(b, Bout::kTagOverlay), nullptr);
    ASSERT_NE(b->getChildByTag(Bout::kTagBlack), nullptr);
    advance(1.0);  // full black: the restart
    EXPECT_EQ(b->getBattleState(), Bout::kStateIntro);
    EXPECT_EQ(b->getEnemyPushCount(), 0);
    EXPECT_FALSE(b->getIsKumi());
    EXPECT_FLOAT_EQ(playerX(b), 130);
    EXPECT_NE(onRing(b, Bout::kTagFront), nullptr);
    EXPECT_EQ(onRing(b, Bout::kTagGauge), nullptr);
    advance(1.1);
    EXPECT_EQ(b->getChildByTag(Bout::kTagBlack), nullptr);
    advance(5.5);  // the referee's call and the two cut-ins
    EXPECT_EQ(b->getBattleState(), Bout::kStateFight);
    EXPECT_EQ(Util::getMoney(), money);
    EXPECT_EQ(Util::getUserItemNum(103), 2);
    onRing(b, Bout::kTagPlayer)->setPositionX(40);
    step();
    EXPECT_EQ(b->getBattleState(), Bout::kStateCutIn);
    EXPECT_TRUE(b->getIsEdge());
}

// Only the offer's own answer restarts: a share answered after the close, or a second answer
// while the replayed bout's stop cut-in shows, only counts.
TEST_F(SumoBattleRetryTest, ALateShareOnlyCounts) {
    Util::setSumoPlayCount(0);
    Bout* b = lose();
    advance(0.6);
    tapItemTagged(panel(b), Bout::kTagCloseButton);
    b->shareOK();
    EXPECT_EQ(Util::getSumoPlayCount(), 1);
    advance(3);
    EXPECT_EQ(b->getBattleState(), Bout::kStateResult);
    EXPECT_EQ(b->getChildByTag(Bout::kTagBlack), nullptr);

    Util::setSumoPlayCount(0);
    b = lose();
    b->shareOK();
    advance(2.4);
    ASSERT_EQ(b->getBattleState(), Bout::kStateIntro);
    advance(6.4);
    ASSERT_EQ(b->getBattleState(), Bout::kStateFight);
    b->unschedule("gyojiTimer");
    b->showPinchOrChance(true);
    scriptRand({1});
    toGauge();
    pressStop(b);
    ASSERT_NE(onRing(b, Bout::kTagOverlay), nullptr);  // the stop's cut-in
    b->shareOK();
    EXPECT_EQ(Util::getSumoPlayCount(), 2);
    EXPECT_EQ(b->getBattleState(), Bout::kStateLastCorner);
    advance(1.3);
    EXPECT_EQ(b->getChildByTag(Bout::kTagBlack), nullptr);
    EXPECT_GE(b->getStopCode(), 0);
}
