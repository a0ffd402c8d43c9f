/*
 * Turns elapsed seconds into the 0 to 1 share that update receives: an interval adds up dt until
 * its duration is reached, an instant finishes on its first step, and starting either again
 * rewinds it.
 */
#include "engine/action/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }
bool Action::isDone() const { return true; }
void Action::step(float) {}
void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
    duration_ = d < 0 ? 0 : d;
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    started_ = true;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // A zero duration goes straight to 1, which also avoids dividing by it.
    float t = duration_ > 0 ? static_cast<float>(std::min(1.0, elapsed_ / duration_)) : 1.0f;
    // Land exactly on the end when the share rounds to within float precision of it.
    if (duration_ > 0 && elapsed_ + 1e-6 >= duration_) t = 1.0f;
    update(t);
}

// The same slack as in step, so the step that sends exactly 1 also finishes the action.
bool ActionInterval::isDone() const { return elapsed_ + 1e-6 >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.0f);
}

}  // namespace engine
