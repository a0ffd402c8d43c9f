/*
 * Delivers touches and keys to registered listeners, in an order worked out anew from the scene
 * tree for each event, so a changed z-order or parent counts at once. touchBegan lets listeners
 * claim a finger; later moves and the end of that id reach only listeners whose claimed_ set holds
 * it, and finishTouch drops the claims. Handlers may remove listeners or end touches while they
 * run, so each dispatch walks a separate, retained list and asks listenerLive again before calling
 * a listener.
 */
#include "engine/app/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Node.h"
#include "engine/node/Transition.h"

namespace engine {

// The listener comes back autoreleased, so it must be registered or retained before the pool
// drains. onTouchBegan has to be set before registration, because checkAvailable refuses the
// listener without it.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

// Owned like the touch listener above; either one of its two callbacks is enough for registration.
EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventDispatcher::~EventDispatcher() {
    for (auto* l : listeners_) {
        // Cleared before the release, because a listener that is retained elsewhere outlives the
        // dispatcher and could not be registered again with the flag still set.
        l->registered_ = false;
        l->release();
    }
    for (auto* t : touches_) t->release();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener has room for one node and one priority, so a registered one is ignored here, not
    // moved; it has to be removed first.
    if (!listener || !node || listener->registered_) return;
    if (!listener->checkAvailable()) {
        log("Invalid EventListener!");
        return;
    }
    listener->retain();
    listener->registered_ = true;
    // The node is not retained, so its listeners must be removed before it is destroyed;
    // listenerLive and ordered() read through this pointer.
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Priority 0 is refused because it is the value scene-graph listeners carry; ordered() places
    // fixed listeners by whether they are below zero.
    if (!listener || listener->registered_ || priority == 0) return;
    if (!listener->checkAvailable()) {
        log("Invalid EventListener!");
        return;
    }
    listener->retain();
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // The search compares pointers only, so null or a listener that is not registered ends here
    // without being read.
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    listener->registered_ = false;
    listener->node_ = nullptr;
    // Comes last, since it may free the listener.
    listener->release();
}

namespace {
// Walks up the parents starting at n itself, so a node counts as its own descendant; a null n
// gives false.
bool isDescendant(const Node* n, const Node* ancestor) {
    for (; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}
}  // namespace

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    // Collected first, because removeEventListener erases from listeners_ and would invalidate a
    // loop running over it. Fixed-priority listeners have no node and never match.
    std::vector<EventListener*> doomed;
    for (auto* l : listeners_)
        if (l->node_ && (l->node_ == node || (recursive && isDescendant(l->node_, node)))) doomed.push_back(l);
    for (auto* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    auto all = listeners_;
    for (auto* l : all) removeEventListener(l);
}

// Marks the listeners registered at this moment; one added to the node afterwards is not paused by
// this call.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (auto* l : listeners_)
        if (l->node_ && (l->node_ == node || (recursive && isDescendant(l->node_, node)))) l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (auto* l : listeners_)
        if (l->node_ && (l->node_ == node || (recursive && isDescendant(l->node_, node)))) l->paused_ = false;
}

size_t EventDispatcher::listenerCount() const { return listeners_.size(); }

// Asked right before a callback, so a listener that an earlier handler removed, disabled or
// paused, or whose node has stopped running, gets nothing more from the dispatch under way.
bool EventDispatcher::listenerLive(EventListener* l) const {
    if (!l->registered_ || !l->enabled_ || l->paused_) return false;
    return l->node_ == nullptr || l->node_->isRunning();
}

// Puts negative fixed priorities first, then scene-graph listeners from front to back, then
// positive priorities. A node outside the running scene gets no draw index, so its listeners are
// left out. Disabled and paused listeners stay in; the callers filter them.
std::vector<EventListener*> EventDispatcher::ordered(EventListener::Type type) {
    std::vector<EventListener*> before, graph, after;
    std::unordered_map<const Node*, int> drawIndex;
    bool needGraph = false;
    for (auto* l : listeners_) {
        if (l->type_ != type) continue;
        if (l->node_) needGraph = true;
        else if (l->fixedPriority_ < 0) before.push_back(l);
        else after.push_back(l);
    }
    if (needGraph) {
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            // Walk only the branches that lead to a listener's node.
            std::unordered_set<const Node*> onPath;
            for (auto* l : listeners_) {
                if (l->type_ != type || !l->node_) continue;
                // The insert fails on a node already in the set, whose ancestors are then in it
                // too, so shared branches are climbed only once.
                for (const Node* n = l->node_; n && onPath.insert(n).second; n = n->getParent()) {
                }
            }
            int counter = 0;
            // Numbers nodes in drawing order: children below z 0, then the node, then its other
            // children. A node P with children at z -1, 0 and 2 gives the first child 0, P 1, and
            // the other two 2 and 3.
            std::function<void(const Node*)> visit = [&](const Node* n) {
                const auto& children = n->getChildren();
                std::vector<Node*> kids;
                kids.reserve(children.size());
                for (Node* c : children)
                    if (onPath.count(c)) kids.push_back(c);
                std::stable_sort(kids.begin(), kids.end(), [](const Node* a, const Node* b) {
                    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
                    return a->getOrderOfArrival() < b->getOrderOfArrival();
                });
                size_t i = 0;
                for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) visit(kids[i]);
                drawIndex[n] = counter++;
                for (; i < kids.size(); ++i) visit(kids[i]);
            };
            if (onPath.count(scene)) visit(scene);
        }
        for (auto* l : listeners_)
            if (l->type_ == type && l->node_ && drawIndex.count(l->node_)) graph.push_back(l);
        // Highest index first: in the example above the child at z 2 is offered the event first
        // and the one at z -1 last. Listeners on one node share an index and so stay adjacent,
        // which the swallowing test in touchBegan relies on.
        std::stable_sort(graph.begin(), graph.end(), [&](EventListener* a, EventListener* b) {
            int ia = drawIndex[a->node_], ib = drawIndex[b->node_];
            if (ia != ib) return ia > ib;
            return a->order_ < b->order_;
        });
    }
    auto byPriority = [](EventListener* a, EventListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    std::vector<EventListener*> out;
    out.reserve(before.size() + graph.size() + after.size());
    out.insert(out.end(), before.begin(), before.end());
    out.insert(out.end(), graph.begin(), graph.end());
    out.insert(out.end(), after.begin(), after.end());
    return out;
}

namespace {
bool transitionRunning() {
    return dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()) != nullptr;
}
}  // namespace

bool EventDispatcher::hasActiveTouch(int id) const {
    for (auto* t : touches_)
        if (t->getId() == id) return true;
    return false;
}

void EventDispatcher::touchBegan(int id, const Vec2& location) {
    if (!enabled_ || transitionRunning()) return;
    // An id that is still active is cancelled first, so that one id stands for one touch and its
    // old claims do not carry over to the new finger.
    if (hasActiveTouch(id)) finishTouch(id, location, true);
    auto* touch = new Touch(id, location);
    touches_.push_back(touch);
    auto list = ordered(EventListener::Type::TOUCH_ONE_BY_ONE);
    for (auto* l : list) l->retain();
    // touches_ owns the first reference; this one keeps the touch alive if a handler ends it
    // during the loop.
    touch->retain();
    Event event(Event::Type::TOUCH);
    const void* swallowedBy = nullptr;
    for (auto* base : list) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        // Swallowing works per node, or per listener where there is no node. If the first of two
        // listeners on node A swallows, the second is still offered the touch, and the loop ends
        // at the next owner.
        const void* owner = l->node_ ? static_cast<const void*>(l->node_) : static_cast<const void*>(l);
        if (swallowedBy && owner != swallowedBy) break;
        if (!listenerLive(l)) continue;
        if (l->onTouchBegan && l->onTouchBegan(touch, &event)) {
            l->claimed_.insert(id);
            if (l->swallow_) swallowedBy = owner;
        }
        if (event.isStopped()) break;
    }
    touch->release();
    for (auto* l : list) l->release();
}

std::vector<EventListenerTouchOneByOne*> EventDispatcher::listenersAt(const Vec2& location) {
    std::vector<EventListenerTouchOneByOne*> reached;
    if (!enabled_ || transitionRunning()) return reached;
    const void* swallowedBy = nullptr;
    for (auto* base : ordered(EventListener::Type::TOUCH_ONE_BY_ONE)) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        const void* owner = l->node_ ? static_cast<const void*>(l->node_) : static_cast<const void*>(l);
        if (swallowedBy && owner != swallowedBy) break;
        if (!listenerLive(l) || !l->onTouchBegan) continue;
        // An unset claimsAt counts as a claim, so such a listener, if it swallows, hides the touch
        // from those behind it.
        if (l->claimsAt && !l->claimsAt(location)) continue;
        reached.push_back(l);
        if (l->swallow_) swallowedBy = owner;
    }
    return reached;
}

void EventDispatcher::touchMoved(int id, const Vec2& location) {
    Touch* touch = nullptr;
    for (auto* t : touches_)
        if (t->getId() == id) touch = t;
    if (!touch) return;
    // A transition that started while the finger was down ends the touch at its next move.
    if (!enabled_ || transitionRunning()) {
        finishTouch(id, location, true);
        return;
    }
    touch->moveTo(location);
    auto list = ordered(EventListener::Type::TOUCH_ONE_BY_ONE);
    for (auto* l : list) l->retain();
    touch->retain();
    Event event(Event::Type::TOUCH);
    for (auto* base : list) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (!l->claimed_.count(id) || !listenerLive(l)) continue;
        if (l->onTouchMoved) l->onTouchMoved(touch, &event);
        if (event.isStopped()) break;
    }
    touch->release();
    for (auto* l : list) l->release();
}

void EventDispatcher::touchEnded(int id, const Vec2& location) { finishTouch(id, location, false); }
void EventDispatcher::touchCancelled(int id, const Vec2& location) { finishTouch(id, location, true); }

void EventDispatcher::finishTouch(int id, const Vec2& location, bool cancelled) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](Touch* t) { return t->getId() == id; });
    if (it == touches_.end()) return;
    Touch* touch = *it;
    // Taken out before handlers run, so a handler that ends the same id again finds nothing and
    // the touch is released once.
    touches_.erase(it);
    // During a transition no touch gets through: claims are dropped silently.
    bool deliver = enabled_ && !transitionRunning();
    // moveTo would overwrite the previous location, so a finger lifted where it last was keeps the
    // delta of its last move.
    if (touch->getLocation() != location) touch->moveTo(location);
    auto list = ordered(EventListener::Type::TOUCH_ONE_BY_ONE);
    // Retains every listener, not just those in list, because the claims of the others are cleared
    // further down, after handlers may have removed them.
    for (auto* l : listeners_) l->retain();
    auto all = listeners_;
    Event event(Event::Type::TOUCH);
    for (auto* base : list) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        // The claim is used up even when nothing is delivered, and before the callback, so it
        // cannot be served twice.
        if (!l->claimed_.erase(id)) continue;
        if (!deliver || !listenerLive(l)) continue;
        if (cancelled) {
            if (l->onTouchCancelled) l->onTouchCancelled(touch, &event);
        } else if (l->onTouchEnded) {
            l->onTouchEnded(touch, &event);
        }
    }
    // Listeners not in the running scene may still hold the claim.
    for (auto* base : all)
        if (base->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
            static_cast<EventListenerTouchOneByOne*>(base)->claimed_.erase(id);
    for (auto* l : all) l->release();
    touch->release();
}

// Keys are not claimed: a release is offered to live listeners whether or not they saw the press,
// until one stops the event.
void EventDispatcher::keyEvent(KeyCode key, bool pressed) {
    if (!enabled_ || transitionRunning()) return;
    auto list = ordered(EventListener::Type::KEYBOARD);
    for (auto* l : list) l->retain();
    EventKeyboard event(key, pressed);
    for (auto* base : list) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!listenerLive(l)) continue;
        auto& fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (fn) fn(key, &event);
        if (event.isStopped()) break;
    }
    for (auto* l : list) l->release();
}

}  // namespace engine
