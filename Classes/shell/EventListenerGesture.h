#pragma once
#include <functional>

#include "engine/app/Create.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Types.h"

// Turns single touches into a tap, the beginning and end of a long tap, and a swipe in one of
// four directions. Register it with the event dispatcher like any touch listener. Holding is
// measured on the engine's monotonic clock by a poll every 0.05 s while a touch is down.
class EventListenerGesture : public engine::EventListenerTouchOneByOne {
public:
    enum class SwipeDirection { NONE = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4 };

    static EventListenerGesture* create();
    bool init();
    bool checkAvailable() override;
    // A new listener with the callbacks and thresholds of this one and a fresh touch state.
    EventListenerGesture* clone();

    // Values of 0 or less are refused (logged) and the previous value stays.
    void setLongTapThreshouldSeconds(const float& seconds);
    void setSwipeThreshouldDistance(const float& distance);
    float getLongTapThreshouldSeconds() const { return longTapThreshold; }
    float getSwipeThreshouldDistance() const { return swipeThreshold; }

    // The hold poll, run on the engine scheduler with the listener as its target.
    void _updateInTouch(float dt);

    // Tap and long-tap end receive the touch's last movement step; long-tap begin the location.
    std::function<void(engine::Vec2)> onTap;
    std::function<void(engine::Vec2)> onLongTapBegan;
    std::function<void(engine::Vec2)> onLongTapEnded;
    std::function<void(SwipeDirection)> onSwipe;

protected:
    EventListenerGesture() = default;
    template <class U> friend U* engine::createNode();
    ~EventListenerGesture() override;

private:
    enum { kUndecided = 0, kLongTap = 2, kSwipe = 3 };

    bool touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    void touchCancelled();
    void stopPoll();

    float longTapThreshold = 0.1f;  // seconds held before a long tap begins
    float swipeThreshold = 10.0f;   // points along the main axis before a swipe
    double touchStartTime = 0;      // monotonic seconds
    engine::Vec2 startLocation;
    engine::Vec2 currentLocation;
    int gestureState = kUndecided;
    bool isTouching = false;
};
