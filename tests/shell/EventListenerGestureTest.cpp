// The gesture listener at the thresholds the game sets (1.0 s, 70 points), driven on the virtual
// clock: swipes at and just below the distance, long taps at and just below the hold time.
#include <cstdio>
#include <string>
#include <vector>

#include "LayersTest.h"
#include "engine/app/EventDispatcher.h"
#include "shell/EventListenerGesture.h"

using namespace engine;
using Dir = EventListenerGesture::SwipeDirection;

namespace {

class GestureTest : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        screen = runPlainScreen();
        listener = EventListenerGesture::create();
        listener->setLongTapThreshouldSeconds(1.0f);
        listener->setSwipeThreshouldDistance(70.0f);
        listener->onTap = [this](Vec2 d) { events.push_back("tap " + vec(d)); };
        listener->onLongTapBegan = [this](Vec2 p) { events.push_back("long began " + vec(p)); };
        listener->onLongTapEnded = [this](Vec2 d) { events.push_back("long ended " + vec(d)); };
        listener->onSwipe = [this](Dir d) { events.push_back("swipe " + std::to_string(static_cast<int>(d))); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, screen);
    }

    static std::string vec(Vec2 v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g,%g", v.x, v.y);
        return buf;
    }

    Layer* screen = nullptr;
    EventListenerGesture* listener = nullptr;
    std::vector<std::string> events;
};

TEST_F(GestureTest, SwipesAtTheThresholdAndJustBelow) {
    const Vec2 start(160, 284);
    struct Case {
        Vec2 move;
        const char* expected;  // a swipe, or "" for a tap (its delta is the last move)
    };
    const std::vector<Case> cases = {
        {{70.9f, 0}, ""},  // 70 after truncation is not above 70
        {{-70.9f, 0}, ""},
        {{0, 70.9f}, ""},
        {{0, -70.9f}, ""},
        {{71, 0}, "swipe 4"},        // right
        {{-71, 0}, "swipe 3"},       // left
        {{0, 71}, "swipe 1"},        // up
        {{0, -71}, "swipe 2"},       // down
        {{71, 71}, "swipe 4"},       // a tie goes to the horizontal axis
        {{-71.5f, 71.2f}, "swipe 3"},
        {{30, -71}, "swipe 2"},
        {{71, -72}, "swipe 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vec(c.move));
        events.clear();
        touchDown(start);
        touchMove(start + c.move);
        touchUp(start + c.move);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], *c.expected ? std::string(c.expected) : "tap " + vec(c.move));
    }
}

TEST_F(GestureTest, ATouchSwipesOnceAndNeverTapsAfterwards) {
    touchDown(Vec2(100, 100));
    touchMove(Vec2(180, 100));
    touchMove(Vec2(300, 100));
    touchMove(Vec2(100, 300));
    advance(2.0);  // the swipe decided the touch: no long tap either
    touchUp(Vec2(100, 300));
    EXPECT_EQ(events, std::vector<std::string>{"swipe 4"});
}

TEST_F(GestureTest, LongTapBeginsAtTheFirstPollPastTheHoldTime) {
    touchDown(Vec2(100, 100));
    touchMove(Vec2(110, 95));  // a small move stays undecided
    advance(0.95);
    EXPECT_TRUE(events.empty());
    advance(0.1);  // polls every 0.05 s: the one after 1.0 s decides
    EXPECT_EQ(events, std::vector<std::string>{"long began 110,95"});
    touchMove(Vec2(300, 95));  // moves no longer count once the long tap has begun
    advance(1.0);
    touchUp(Vec2(301, 95));
    EXPECT_EQ(events, (std::vector<std::string>{"long began 110,95", "long ended 1,0"}));
}

TEST_F(GestureTest, HoldJustBelowTheThresholdIsATap) {
    touchDown(Vec2(100, 100));
    advance(0.9);
    touchMove(Vec2(103, 104));
    touchUp(Vec2(103, 106));
    EXPECT_EQ(events, std::vector<std::string>{"tap 0,2"});
    advance(2.0);  // the poll stopped with the touch
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(GestureTest, CancelledTouchCallsNothingAndStartsNoLongTap) {
    touchDown(Vec2(100, 100));
    advance(0.5);
    Director::getInstance()->getEventDispatcher()->touchCancelled(0, Vec2(100, 100));
    advance(2.0);
    EXPECT_TRUE(events.empty());
    tap(Vec2(50, 50));  // the next touch is followed afresh
    EXPECT_EQ(events, std::vector<std::string>{"tap 0,0"});
}

TEST_F(GestureTest, SecondFingerIsLeftToOtherListeners) {
    std::vector<int> others;
    auto* other = EventListenerTouchOneByOne::create();
    other->onTouchBegan = [&others](Touch* t, Event*) {
        others.push_back(t->getId());
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(other, 1);
    touchDown(Vec2(100, 100), 0);
    touchDown(Vec2(200, 200), 1);
    touchMove(Vec2(200, 400), 1);  // the second finger's move is not the listener's
    touchUp(Vec2(200, 400), 1);
    touchUp(Vec2(100, 100), 0);
    EXPECT_EQ(events, std::vector<std::string>{"tap 0,0"});
    EXPECT_EQ(others, (std::vector<int>{0, 1}));
}

TEST_F(GestureTest, ThresholdsOfZeroOrLessAreRefusedAndLogged) {
    for (float bad : {0.0f, -1.0f}) {
        listener->setLongTapThreshouldSeconds(bad);
        listener->setSwipeThreshouldDistance(bad);
    }
    EXPECT_FLOAT_EQ(listener->getLongTapThreshouldSeconds(), 1.0f);
    EXPECT_FLOAT_EQ(listener->getSwipeThreshouldDistance(), 70.0f);
    EXPECT_EQ(countLog("setLongTapThreshouldSeconds : EventListenerGesture::LongTapThreshouldTime can set over 0.0f!"), 2u);
    EXPECT_EQ(countLog("setSwipeThreshouldDistance : EventListenerGesture::setSwipeThreshouldDistance can set over 0.0f!"), 2u);
}

TEST_F(GestureTest, DefaultsCloneAndAvailability) {
    RefPtr<EventListenerGesture> fresh(EventListenerGesture::create());
    EXPECT_FLOAT_EQ(fresh->getLongTapThreshouldSeconds(), 0.1f);
    EXPECT_FLOAT_EQ(fresh->getSwipeThreshouldDistance(), 10.0f);
    EXPECT_TRUE(fresh->checkAvailable());

    // The clone carries the thresholds and callbacks: it swipes at 71 and not at 70.9.
    EventListenerGesture* copy = listener->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getLongTapThreshouldSeconds(), 1.0f);
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(copy, screen);
    swipe(Vec2(100, 100), Vec2(170.9f, 100), 1);
    swipe(Vec2(100, 100), Vec2(171, 100), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"tap 70.9,0", "swipe 4"}));

    fresh->onTouchBegan = nullptr;
    EXPECT_FALSE(fresh->checkAvailable());
    EXPECT_TRUE(hasLog("Invalid EventListenerGesture!"));
}

}  // namespace
