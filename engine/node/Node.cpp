/*
 * Keeps a tree of reference-counted nodes and runs their enter, exit and cleanup steps down
 * through it. The addChild overloads end in insertChild and the removal methods in detachChild;
 * these two hold the parent's reference and run a child's steps when the tree is live. Actions and
 * timers are not stored here but handed to the Director's managers with the node as target, paused
 * while running_ is false; onEnter resumes them and onExit pauses them. Transforms, visibility and
 * displayed colours are worked out by walking parent_ on each call, so no cached value has to be
 * kept up to date.
 */
#include "engine/node/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/node/Scene.h"

namespace engine {
namespace {
// Shared by all nodes and raised before use, so 0 marks a node that was never inserted. It breaks
// ties between siblings with the same z.
unsigned long g_arrival = 0;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Shares the key space of the node's other timers, so callers of schedule must not use this string
// for their own callbacks.
const char* const kUpdateKey = "__node_update__";
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Children may outlive this node if someone else retains them, so their back pointer is
    // cleared before the reference is dropped. No exit or cleanup step runs for them here.
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    // Nothing may call back into a node that is gone. While the engine itself is torn down there
    // is nothing left to call back.
    Director* d = Director::peekInstance();
    if (!d) return;
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getActionManager()->resumeTarget(this);
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
}

Node* Node::create() {
    auto* n = new Node();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

bool Node::init() { return true; }

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZOrder_, child->tag_);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->tag_);
}

// Does nothing for a null child, the node itself or a child that already has a parent; to move a
// child, remove it from its old parent first. The two shorter overloads pass through this virtual
// one, while the overload with a name goes straight to insertChild and leaves the tag alone.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child->parent_ || child == this) return;
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child->parent_ || child == this) return;
    child->name_ = name;
    insertChild(child, localZOrder);
}

// The child is fully linked before its enter steps run, so these can already use getParent and
// getScene. Under a running parent both steps follow at once; otherwise they wait until the parent
// itself enters.
void Node::insertChild(Node* child, int z) {
    child->retain();
    children_.push_back(child);
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++g_arrival;
    child->parent_ = this;
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Exit steps come before cleanup, and parent_ is cleared only after both, so the child's overrides
// still see their place in the tree. The index is just a hint from the caller, checked again
// below. The release comes last because it may destroy the child.
void Node::detachChild(Node* child, size_t index, bool cleanup) {
    if (running_ || child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child's timers and actions stay registered, merely paused by onExit, and
    // go on when the child is added to a running parent again.
    if (cleanup) child->cleanup();
    // The exit and cleanup steps may have added or removed siblings: find the child again.
    if (index >= children_.size() || children_[index] != child) {
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it == children_.end()) return;  // already detached by its own exit step
        index = static_cast<size_t>(it - children_.begin());
    }
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<long>(index));
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

// The parent's reference may be the last one, so a caller must not touch the node afterwards
// unless it holds its own.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Sorts a copy and leaves children_ in insertion order, on which the lookups by tag and name
// depend. With z values 1, 0, 0 and arrivals 1, 2, 3 the result is the second, third, then first
// child. The pointers in the copy are not retained.
std::vector<Node*> Node::getSortedChildren() const {
    std::vector<Node*> v = children_;
    std::stable_sort(v.begin(), v.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    return v;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost node is not a Scene, as in a tree that has not been attached to one
    // yet.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A fresh arrival number puts the child last among siblings of equal z, even if its z did not
    // change: with arrivals 1 and 2 at z 0, reordering the first to 0 gives it 3 and draws it
    // after the second.
    child->orderOfArrival_ = ++g_arrival;
}

void Node::setLocalZOrder(int z) {
    if (parent_) parent_->reorderChild(this, z);
    else localZOrder_ = z;
}

void Node::setPosition(const Vec2& p) { position_ = p; }

// Computed once from the parent's present size: (0.5, 0.5) in a 960 by 640 parent gives (480,
// 320). It has no effect before the node is added, and a later resize of the parent does not move
// the node.
void Node::setNormalizedPosition(const Vec2& p) {
    if (!parent_) return;
    const Size& s = parent_->getContentSize();
    setPosition(Vec2(s.width * p.x, s.height * p.y));
}

AffineTransform Node::getNodeToParentTransform() const {
    // Negated because rotation_ counts clockwise while the matrix below turns counterclockwise for
    // positive angles when y points up.
    const float rad = -rotation_ * kDegToRad;
    const float c = std::cos(rad), s = std::sin(rad);
    // A turn of 60 degrees about the vertical axis halves the width and 90 degrees reduces it to
    // nothing; beyond that the factor is negative and the node appears mirrored.
    const float sx = scaleX_ * std::cos(rotationY_ * kDegToRad);
    const float sy = scaleY_;
    AffineTransform t;
    t.a = c * sx;
    t.b = s * sx;
    t.c = -s * sy;
    t.d = c * sy;
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 pos = position_;
    if (ignoreAnchor_) pos += anchor;  // the node's corner sits at its position
    // Map the anchor point onto the position.
    t.tx = pos.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pos.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's matrix is put outside the result so far, so the node's own transform applies
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

uint8_t Node::getDisplayedOpacity() const {
    float o = opacity_;
    // Stops at the first ancestor that does not cascade, leaving out its opacity and that of
    // everything above it. Opacity 128 under a cascading parent of 128 gives 64.25, returned as
    // 64. The product stays a float until the end so that rounding does not add up over the
    // levels.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) o = o * p->opacity_ / 255.0f;
    return static_cast<uint8_t>(std::lround(o));
}

Color3B Node::getDisplayedColor() const {
    float r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255.0f;
        g = g * p->color_.g / 255.0f;
        b = b * p->color_.b / 255.0f;
    }
    return Color3B(static_cast<uint8_t>(std::lround(r)), static_cast<uint8_t>(std::lround(g)),
                   static_cast<uint8_t>(std::lround(b)));
}

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their steps enters through
    // insertChild. The loop works on the earlier list and skips children already running, so none
    // enters twice.
    running_ = true;
    // Children may be added or removed by their own enter steps.
    auto kids = children_;
    // The extra references keep the copied pointers valid if a step removes a sibling; the parent_
    // check then passes over the one removed.
    for (Node* c : kids) c->retain();
    for (Node* c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
    for (Node* c : kids) c->release();
    resume();
}

void Node::onEnterTransitionDidFinish() {
    auto kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
    for (Node* c : kids) c->release();
}

void Node::onExitTransitionDidStart() {
    auto kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
    for (Node* c : kids) c->release();
}

void Node::onExit() {
    pause();
    running_ = false;
    auto kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
    for (Node* c : kids) c->release();
}

// Works on the whole subtree whether or not it is running, and unregisters by target, so callbacks
// that captured a node are dropped along with its timers.
void Node::cleanup() {
    Director* d = Director::getInstance();
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
    auto kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) c->cleanup();
    for (Node* c : kids) c->release();
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument is the paused state: an action given to a node that has not entered yet
    // waits for the resume in onEnter.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, repeat, delay,
                                                      !running_, key);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0.0f, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // An interval of 0 and a repeat of 0 leave a single call, made after the delay.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

void Node::scheduleUpdate() {
    // The callback holds a plain pointer and no reference to the node; cleanup and the destructor
    // remove it by target before it could dangle.
    Director::getInstance()->getScheduler()->schedule([this](float dt) { update(dt); }, this, 0.0f,
                                                      Scheduler::REPEAT_FOREVER, 0.0f, !running_, kUpdateKey);
}

void Node::unscheduleUpdate() { unschedule(kUpdateKey); }

void Node::update(float) {}

void Node::pause() {
    Director* d = Director::getInstance();
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    Director* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
}

std::string Node::getDescription() const {
    // Dereferencing this makes typeid report the dynamic type, so subclasses get their own name
    // without overriding.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // The demangler allocates its result with malloc, and name has copied it by now. On failure
    // the pointer is null, which free accepts.
    std::free(demangled);
    auto pos = name.rfind("::");
    if (pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

}  // namespace engine
