/*
 * Sorts the touch of a single finger into a tap, a long tap or a swipe and reports it through the
 * listener's callbacks. A touch starts undecided; from then on movement and a timed poll compete,
 * and the first to pass its threshold fixes the gesture until the finger lifts. Lifting while
 * still undecided makes it a tap. init must have run first, because it connects the base
 * listener's touch events to these methods.
 */
#include "shell/EventListenerGesture.h"

#include <cmath>

#include "engine/app/Director.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

using namespace engine;

namespace {
const char* const kPollKey = "_updateInTouch";
constexpr float kPollInterval = 0.05f;
}  // namespace

EventListenerGesture* EventListenerGesture::create() { return createNode<EventListenerGesture>(); }

bool EventListenerGesture::init() {
    onTouchBegan = [this](Touch* touch, Event*) { return touchBegan(touch); };
    onTouchMoved = [this](Touch* touch, Event*) { touchMoved(touch); };
    onTouchEnded = [this](Touch* touch, Event*) { touchEnded(touch); };
    onTouchCancelled = [this](Touch*, Event*) { touchCancelled(); };
    return true;
}

// The poll runs only while a touch is followed; the director may be going away otherwise.
EventListenerGesture::~EventListenerGesture() {
    // The scheduled function holds a plain pointer to this listener, so a poll left running would
    // call into a destroyed object.
    if (isTouching) stopPoll();
}

bool EventListenerGesture::checkAvailable() {
    if (!onTouchBegan) {
        log("Invalid EventListenerGesture!");
        return false;
    }
    return true;
}

EventListenerGesture* EventListenerGesture::clone() {
    // create gives the copy touch handlers bound to itself; copying this listener's handlers would
    // send its touches here. A touch in progress is not carried over.
    EventListenerGesture* copy = create();
    if (!copy) return nullptr;
    copy->onTap = onTap;
    copy->onLongTapBegan = onLongTapBegan;
    copy->onLongTapEnded = onLongTapEnded;
    copy->onSwipe = onSwipe;
    copy->longTapThreshold = longTapThreshold;
    copy->swipeThreshold = swipeThreshold;
    copy->setSwallowTouches(isSwallowTouches());
    return copy;
}

void EventListenerGesture::setLongTapThreshouldSeconds(const float& seconds) {
    // Zero and negative values are refused and the previous threshold stays.
    if (seconds > 0.0f) {
        longTapThreshold = seconds;
        return;
    }
    log("%s : %s", __func__, "EventListenerGesture::LongTapThreshouldTime can set over 0.0f!");
}

void EventListenerGesture::setSwipeThreshouldDistance(const float& distance) {
    if (distance > 0.0f) {
        swipeThreshold = distance;
        return;
    }
    log("%s : %s", __func__, "EventListenerGesture::setSwipeThreshouldDistance can set over 0.0f!");
}

bool EventListenerGesture::touchBegan(Touch* touch) {
    // A second finger is left to other listeners.
    if (isTouching) return false;
    isTouching = true;
    gestureState = kUndecided;
    // A monotonic clock keeps the hold time right even if the device's time is changed during the
    // touch.
    touchStartTime = Clock::monotonicSeconds();
    startLocation = touch->getLocation();
    currentLocation = startLocation;
    Director::getInstance()->getScheduler()->schedule([this](float dt) { _updateInTouch(dt); }, this,
                                                      kPollInterval, false, kPollKey);
    return true;
}

void EventListenerGesture::touchMoved(Touch* touch) {
    if (gestureState != kUndecided) return;
    currentLocation = touch->getLocation();
    const Vec2 d = currentLocation - startLocation;
    // Fractions are cut off before the comparison: with a threshold of 10, a move of 10.9 is no
    // swipe yet. A move of (-12, 5) gives 12 against 5 and reports LEFT.
    const int ax = std::abs(static_cast<int>(d.x));
    const int ay = std::abs(static_cast<int>(d.y));
    SwipeDirection direction = SwipeDirection::NONE;
    // A tie goes to the horizontal axis.
    if (ax < ay) {
        if (ay > swipeThreshold) direction = d.y < 0 ? SwipeDirection::DOWN : SwipeDirection::UP;
    } else if (ax > swipeThreshold) {
        direction = d.x < 0 ? SwipeDirection::LEFT : SwipeDirection::RIGHT;
    }
    if (direction == SwipeDirection::NONE) return;
    // Set before the callback, so neither the poll nor further movement can report this touch
    // again.
    gestureState = kSwipe;
    if (onSwipe) onSwipe(direction);
}

void EventListenerGesture::_updateInTouch(float) {
    if (gestureState != kUndecided) {
        stopPoll();
        return;
    }
    // Small movements below the swipe threshold do not stop a long tap; the callback gets the last
    // position seen.
    if (Clock::monotonicSeconds() - touchStartTime > longTapThreshold) {
        gestureState = kLongTap;
        if (onLongTapBegan) onLongTapBegan(currentLocation);
    }
}

void EventListenerGesture::touchEnded(Touch* touch) {
    // Kept aside because the state is reset before the callbacks, which then find the listener
    // ready for a new touch. A finished swipe matches neither branch and reports nothing more.
    const int state = gestureState;
    stopPoll();
    gestureState = kUndecided;
    isTouching = false;
    if (state == kUndecided && onTap) onTap(touch->getDelta());
    else if (state == kLongTap && onLongTapEnded) onLongTapEnded(touch->getDelta());
}

// A cancelled touch only resets the state; no tap or long-tap end is reported.
void EventListenerGesture::touchCancelled() {
    stopPoll();
    gestureState = kUndecided;
    isTouching = false;
}

void EventListenerGesture::stopPoll() {
    Director::getInstance()->getScheduler()->unschedule(kPollKey, this);
}
