/*
 * Implements actions that spread over time, and the containers that combine them. A create
 * function stores parameters, startWithTarget() samples the node, and update() computes the state
 * for a progress t from that sample, so an action can be started again and picks up the node's new
 * state. Containers retain their children, translate their own progress into each child's local
 * progress and start and stop the children themselves. After a child's update they check that the
 * node is still running, because the child may have removed it.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/node/Node.h"

namespace engine {
namespace {
// Last step of the create functions: sets the duration and hands the new reference to the
// autorelease mechanism.
template <class T>
T* finish(T* a, float d) {
    a->initWithDuration(d);
    a->autorelease();
    return a;
}
// The difference is taken in float, so fading downwards works: 200 to 100 at t = 0.25 gives 175.
// With t in 0..1 the result stays between a and b and fits a byte.
uint8_t lerp8(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
}
}  // namespace

// Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        // Null entries are skipped in both lists, which keeps actions_ and ends_ matched by index.
        if (!a) continue;
        a->retain();
        s->actions_.push_back(a);
        total += a->getDuration();
        // Running totals: durations 1, 2 and 0.5 give ends 1, 3 and 3.5.
        s->ends_.push_back(total);
    }
    return finish(s, static_cast<float>(total));
}

Sequence::~Sequence() {
    for (auto* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Rewinds the timeline, so a Sequence inside a Repeat plays from its first action each round.
    current_ = -1;
    next_ = 0;
}

void Sequence::stop() {
    // Only the child in progress needs stopping: update() has already stopped the finished ones,
    // and later ones were not started.
    if (current_ >= 0) actions_[current_]->stop();
    current_ = -1;
    ActionInterval::stop();
}

void Sequence::detach() {
    for (auto* a : actions_) a->detach();
    ActionInterval::detach();
}

void Sequence::update(float t) {
    const double now = t >= 1.0f ? duration_ : t * static_cast<double>(duration_);
    // One update may finish several children. With durations 1 and 2, t = 0.5 means now = 1.5: the
    // first child gets its final update, then the second starts and receives (1.5 - 1) / 2 = 0.25.
    while (true) {
        if (current_ < 0) {
            if (next_ >= static_cast<int>(actions_.size())) return;
            current_ = next_++;
            actions_[current_]->startWithTarget(target_);
        }
        FiniteTimeAction* a = actions_[current_];
        const double start = current_ == 0 ? 0.0 : ends_[current_ - 1];
        const double d = a->getDuration();
        // At t >= 1 every remaining child is completed regardless of rounding in the end times;
        // before that, the small tolerance keeps a child from lingering when now falls a hair
        // short of its end.
        if (t >= 1.0f || now + 1e-7 >= ends_[current_]) {
            a->update(1.0f);
            a->stop();
            // Cleared before the possible return below, so a later stop() does not stop this child
            // again.
            current_ = -1;
            // A step may have removed the node: the rest of the timeline stops with it.
            if (!target_ || !target_->isRunning()) return;
            continue;
        }
        a->update(d > 0 ? static_cast<float>((now - start) / d) : 1.0f);
        return;
    }
}

// Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    float total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        s->actions_.push_back(a);
        // The longest child sets the length; shorter ones finish early in update().
        total = std::max(total, a->getDuration());
    }
    return finish(s, total);
}

Spawn::~Spawn() {
    for (auto* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Sized to match actions_ and reset on every start, so a restarted Spawn runs all its children
    // again.
    finished_.assign(actions_.size(), false);
    for (auto* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

void Spawn::detach() {
    for (auto* a : actions_) a->detach();
    ActionInterval::detach();
}

void Spawn::update(float t) {
    const double now = t >= 1.0f ? duration_ : t * static_cast<double>(duration_);
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        const double d = actions_[i]->getDuration();
        // Each child is scaled by its own duration. For children of 1 and 4 seconds, t = 0.5 means
        // now = 2, so they get 1 and 0.5. The d <= 0 test also keeps the division from seeing
        // zero.
        float local = (t >= 1.0f || d <= 0 || now + 1e-7 >= d) ? 1.0f : static_cast<float>(now / d);
        actions_[i]->update(local);
        if (local >= 1.0f) {
            // Set before stop(), so that a nested stop() of the whole Spawn passes over this
            // child.
            finished_[i] = true;
            actions_[i]->stop();
        }
        // A child may have taken the node away, and then the remaining children must not be
        // updated.
        if (!target_ || !target_->isRunning()) return;
    }
}

// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* r = new Repeat();
    r->inner_ = action;
    // The action must not be null, as it is retained and asked for its duration right away.
    action->retain();
    r->times_ = times;
    return finish(r, action->getDuration() * times);
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    total_ = 0;
    // With zero rounds the inner action is never started, and isDone() is true from the beginning.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    // After the last round the inner action has already been stopped by update().
    if (total_ < times_) inner_->stop();
    ActionInterval::stop();
}

void Repeat::detach() {
    inner_->detach();
    ActionInterval::detach();
}

void Repeat::update(float t) {
    const double pos = t >= 1.0f ? times_ : t * static_cast<double>(times_);
    // Completes every round that has ended by now. With 4 rounds, t = 0.6 gives pos = 2.4: if one
    // round was done, the second is finished, a third starts, and the line after the loop gives it
    // 0.4.
    while (total_ < times_ && (t >= 1.0f || pos + 1e-7 >= total_ + 1.0)) {
        inner_->update(1.0f);
        inner_->stop();
        ++total_;
        if (!target_ || !target_->isRunning()) return;
        // Starting anew samples the node again, so a repeated MoveBy goes on from where the last
        // round ended.
        if (total_ < times_) inner_->startWithTarget(target_);
    }
    if (total_ < times_) inner_->update(static_cast<float>(pos - total_));
}

// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* r = new RepeatForever();
    r->inner_ = action;
    action->retain();
    // The zero duration does not end the action, because isDone() is overridden to return false.
    return finish(r, 0);
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::detach() {
    inner_->detach();
    ActionInterval::detach();
}

void RepeatForever::step(float dt) {
    // The inner action is driven by elapsed time, not by a progress value, since an endless action
    // has no total to take a fraction of.
    inner_->step(dt);
    if (!target_ || !target_->isRunning()) return;
    // An inner action of zero length is not restarted, which also keeps the fmod below from
    // dividing by zero.
    if (inner_->isDone() && inner_->getDuration() > 0) {
        double over = inner_->getElapsed() - inner_->getDuration();
        // Only the remainder is kept after a long step. A 0.5 second action at elapsed 1.8 is 1.3
        // over, which becomes 0.3; the whole rounds in between are dropped, not played.
        if (over > inner_->getDuration()) over = std::fmod(over, static_cast<double>(inner_->getDuration()));
        inner_->startWithTarget(target_);
        if (over > 0) inner_->step(static_cast<float>(over));
    }
}

// simple interval actions

DelayTime* DelayTime::create(float d) { return finish(new DelayTime(), d); }

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    auto* m = new MoveBy();
    m->delta_ = delta;
    return finish(m, d);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start equal to the node's position, so the first update sees no foreign shift unless
    // something really moved the node.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Another move on the same node shifted it since our last update: carry that shift along.
    Vec2 current = target_->getPosition();
    // If this action last wrote x = 10 and the node is now at 13, start_ moves by 3 and so does
    // every later position.
    start_ += current - previous_;
    Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(float d, const Vec2& position) {
    auto* m = new MoveTo();
    m->end_ = position;
    return finish(m, d);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The distance is fixed here, at the start. A shift by another move therefore displaces the
    // final position too.
    delta_ = end_ - target->getPosition();
}

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
    auto* j = new JumpBy();
    j->delta_ = delta;
    j->height_ = height;
    j->jumps_ = jumps;
    return finish(j, d);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Position within the current hop: 3 jumps at t = 0.5 give 1.5, so 0.5. There 4 * 0.5 * 0.5 =
    // 1, the full height, and at 0 the arc adds nothing.
    float frac = std::fmod(t * jumps_, 1.0f);
    // Keeps rounding in the product from leaving part of an arc at the end.
    if (t >= 1.0f) frac = 0;
    float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    float x = delta_.x * t;
    Vec2 current = target_->getPosition();
    start_ += current - previous_;
    Vec2 next = start_ + Vec2(x, y);
    target_->setPosition(next);
    previous_ = next;
}

JumpTo* JumpTo::create(float d, const Vec2& position, float height, int jumps) {
    auto* j = new JumpTo();
    j->end_ = position;
    j->height_ = height;
    j->jumps_ = jumps;
    return finish(j, d);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    auto* s = new ScaleTo();
    s->endX_ = sx;
    s->endY_ = sy;
    return finish(s, d);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // A t above 1, as EaseBackOut produces, is held at the final scale, whereas MoveBy would
    // follow the overshoot.
    if (t >= 1.0f) {
        target_->setScale(startX_ + deltaX_, startY_ + deltaY_);
        return;
    }
    target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* s = new ScaleBy();
    s->endX_ = sx;
    s->endY_ = sy;
    return finish(s, d);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // endX_ and endY_ are factors here: a scale of 2 with factor 1.5 gives a delta of 1, and the
    // inherited update() ends at 3.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

RotateTo* RotateTo::create(float d, float angle) {
    auto* r = new RotateTo();
    r->dst_ = angle;
    return finish(r, d);
}

RotateTo* RotateTo::createAroundY(float d, float angle) {
    RotateTo* r = create(d, angle);
    r->aroundY_ = true;
    return r;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = aroundY_ ? target->getRotationY() : target->getRotation();
    // Drops full turns the node has accumulated but keeps the sign, so 730 becomes 10 and -370
    // becomes -10.
    start_ = std::fmod(start_, 360.0f);
    diff_ = dst_ - start_;
    // Picks the shorter way: from 350 to 10 the difference is -340, which becomes 20, and the node
    // ends at 370. At most one turn is corrected, so this holds while the raw difference is within
    // 540 either way.
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
    if (!target_) return;
    float v = start_ + diff_ * t;
    if (aroundY_) target_->setRotationY(v);
    else target_->setRotation(v);
}

RotateBy* RotateBy::create(float d, float delta) {
    auto* r = new RotateBy();
    r->delta_ = delta;
    return finish(r, d);
}

RotateBy* RotateBy::createAroundY(float d, float delta) {
    RotateBy* r = create(d, delta);
    r->aroundY_ = true;
    return r;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = aroundY_ ? target->getRotationY() : target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    float v = start_ + delta_ * t;
    if (aroundY_) target_->setRotationY(v);
    else target_->setRotation(v);
}

FiniteTimeAction* RotateBy::reverse() const {
    return aroundY_ ? RotateBy::createAroundY(duration_, -delta_) : RotateBy::create(duration_, -delta_);
}

FadeTo* FadeTo::create(float d, uint8_t opacity) {
    auto* f = new FadeTo();
    f->to_ = opacity;
    return finish(f, d);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(t >= 1.0f ? to_ : lerp8(from_, to_, t));
}

FadeIn* FadeIn::create(float d) {
    auto* f = new FadeIn();
    f->to_ = 255;
    return finish(f, d);
}

FadeOut* FadeOut::create(float d) {
    auto* f = new FadeOut();
    f->to_ = 0;
    return finish(f, d);
}

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo();
    a->to_ = Color3B(r, g, b);
    return finish(a, d);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        target_->setColor(to_);
        return;
    }
    target_->setColor(Color3B(lerp8(from_.r, to_.r, t), lerp8(from_.g, to_.g, t), lerp8(from_.b, to_.b, t)));
}

TintBy* TintBy::create(float d, int16_t dr, int16_t dg, int16_t db) {
    auto* a = new TintBy();
    a->dr_ = dr;
    a->dg_ = dg;
    a->db_ = db;
    return finish(a, d);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    Color3B c = target->getColor();
    fromR_ = c.r;
    fromG_ = c.g;
    fromB_ = c.b;
}

void TintBy::update(float t) {
    if (!target_) return;
    // Works in a wider type so that sums outside a byte can be clamped instead of wrapping: 200 +
    // 100 gives 255.
    auto ch = [t](int16_t from, int16_t d) {
        return static_cast<uint8_t>(std::clamp<long>(std::lround(from + d * t), 0, 255));
    };
    target_->setColor(Color3B(ch(fromR_, dr_), ch(fromG_, dg_), ch(fromB_, db_)));
}

Blink* Blink::create(float d, int times) {
    auto* b = new Blink();
    // At least one blink, because update() divides by times_.
    b->times_ = times < 1 ? 1 : times;
    return finish(b, d);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    // The final update changes nothing; stop() puts the original visibility back.
    if (!target_ || t >= 1.0f) return;
    float slice = 1.0f / times_;
    float m = std::fmod(t, slice);
    // Each slice is hidden first and visible afterwards. With 2 blinks a slice is 0.5, so the node
    // is hidden up to t = 0.25 and shown until just before 0.5.
    target_->setVisible(m > slice / 2);
}

void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

}  // namespace engine
