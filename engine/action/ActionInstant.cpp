/*
 * Actions that do their whole work in one update() call and ignore the progress passed to it. The
 * create functions store the parameters and return an autoreleased object, so a caller that wants
 * to keep it must retain it.
 */
#include "engine/action/ActionInstant.h"

#include "engine/node/Node.h"
#include "engine/node/Sprite.h"

namespace engine {
namespace {
template <class T>
T* make(T* a) {
    a->autorelease();
    return a;
}
}  // namespace

Show* Show::create() { return make(new Show()); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return make(new Hide()); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return make(new ToggleVisibility()); }
void ToggleVisibility::update(float) {
    // Reads the state at the moment it runs, so two toggles in a row cancel out.
    if (target_) target_->setVisible(!target_->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return make(a);
}
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Place* Place::create(const Vec2& p) {
    auto* a = new Place();
    a->position_ = p;
    return make(a);
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

FlipX* FlipX::create(bool flipped) {
    auto* a = new FlipX();
    a->flipped_ = flipped;
    return make(a);
}
void FlipX::update(float) {
    // The cast yields null for a null target and for a node that is not a Sprite; both are left
    // alone.
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlippedX(flipped_);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return make(a);
}
void CallFunc::update(float) {
    if (fn_) {
        auto fn = fn_;  // the call may release this action
        fn();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->fn_ = std::move(fn);
    return make(a);
}
void CallFuncN::update(float) {
    if (fn_) {
        // Copied as in CallFunc, since destroying the member during its own call would pull the
        // callable away.
        auto fn = fn_;
        fn(target_);
    }
}

}  // namespace engine
