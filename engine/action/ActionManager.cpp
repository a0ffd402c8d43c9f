/*
 * Owns the running actions and steps them. Adding an action retains it and starts it at once;
 * removing it only clears its managed flag and detaches it, while the entry stays in actions_
 * until compact() erases and releases it. The updating_ flag postpones that cleanup while the list
 * is being walked, so callbacks may add or remove actions during a step. perTarget_ counts the
 * live actions of a node, and the node is held by one reference as long as that count is above
 * zero.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/node/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->isManaged()) return;  // already running somewhere
    action->retain();
    action->setManaged(true);
    // Marks an action added during a step with that step's number so that update() passes over it
    // until the next one; 0 means no such wait.
    action->setFreshStep(inStep_ ? step_ : 0);
    actions_.push_back(action);
    if (perTarget_[target]++ == 0) target->retain();
    if (paused) paused_.insert(target);
    // Runs even for a paused target, so start values are sampled now and not on resuming.
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->isManaged()) return;
    action->setManaged(false);
    action->detach();
    auto it = perTarget_.find(action->getOriginalTarget());
    if (it != perTarget_.end() && --it->second == 0) {
        perTarget_.erase(it);
        // The release waits for compact(), since dropping the last reference here could destroy
        // the node in the middle of a walk.
        releaseLater_.push_back(action->getOriginalTarget());
    }
    ++deadCount_;
    if (!updating_) compact();
}

// The loops below defer the compaction to their end: compacting inside the loop would erase
// and free entries of the list being walked.
void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!perTarget_.count(target)) return;
    // Remembering the old value lets a call made from inside update() leave the cleanup to
    // update().
    const bool outer = updating_;
    updating_ = true;
    for (Action* a : actions_)
        if (a->isManaged() && a->getOriginalTarget() == target) removeAction(a);
    updating_ = outer;
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (Action* a : actions_) {
        if (a->isManaged() && a->getOriginalTarget() == target && a->getTag() == tag) {
            removeAction(a);
            // Must leave the loop at once, because removeAction() may have compacted the list
            // being iterated.
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    const bool outer = updating_;
    updating_ = true;
    for (Action* a : actions_)
        if (a->isManaged() && a->getOriginalTarget() == target && a->getTag() == tag) removeAction(a);
    updating_ = outer;
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    const bool outer = updating_;
    updating_ = true;
    for (Action* a : actions_)
        if (a->isManaged()) removeAction(a);
    updating_ = outer;
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (Action* a : actions_)
        if (a->isManaged() && a->getOriginalTarget() == target && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = perTarget_.find(target);
    return it == perTarget_.end() ? 0 : it->second;
}

void ActionManager::pauseTarget(Node* target) { paused_.insert(target); }
void ActionManager::resumeTarget(Node* target) { paused_.erase(target); }

void ActionManager::compact() {
    std::vector<Node*> targets;
    // Swapped out first, because a release can run a destructor that comes back into this manager
    // and adds to the list.
    targets.swap(releaseLater_);
    for (Node* t : targets) t->release();
    if (deadCount_ == 0) return;
    std::vector<Action*> dead;
    auto it = std::remove_if(actions_.begin(), actions_.end(), [&](Action* a) {
        if (!a->isManaged()) {
            dead.push_back(a);
            return true;
        }
        return false;
    });
    actions_.erase(it, actions_.end());
    deadCount_ = 0;
    // Released only after actions_ and deadCount_ are consistent again, for the same reason.
    for (Action* a : dead) a->release();
}

void ActionManager::update(float dt) {
    updating_ = true;
    const size_t n = actions_.size();  // actions added meanwhile wait for the next step
    // Walks by index, as an action added by a callback may reallocate the vector.
    for (size_t i = 0; i < n; ++i) {
        Action* a = actions_[i];
        if (!a->isManaged()) continue;
        if (a->getFreshStep() != 0 && a->getFreshStep() == step_) continue;
        Node* target = a->getOriginalTarget();
        if (paused_.count(target)) continue;
        // Keep both alive while the step runs: a callback may remove the node or stop the action.
        target->retain();
        a->retain();
        a->step(dt);
        // An action removed during its own step is no longer managed and must not be stopped or
        // counted as dead a second time.
        if (a->isManaged() && a->isDone()) {
            a->stop();
            removeAction(a);
        }
        a->release();
        target->release();
    }
    updating_ = false;
    compact();
}

}  // namespace engine
