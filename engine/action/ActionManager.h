#pragma once
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs the actions of all nodes once per step, in the order they were added. A node with
// actions is kept alive (retained) until its last action ends or is removed.
class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const { return actions_.size() - deadCount_; }
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Marks the step being run: actions added during it wait for the next one.
    void setCurrentStep(unsigned long long step, bool inStep) { step_ = step; inStep_ = inStep; }
    void update(float dt);

private:
    void compact();
    std::vector<Action*> actions_;  // retained, in order of addition
    std::unordered_map<const Node*, size_t> perTarget_;
    std::unordered_set<const Node*> paused_;
    std::vector<Node*> releaseLater_;  // targets whose last action ended
    size_t deadCount_ = 0;
    unsigned long long step_ = 0;
    bool inStep_ = false;
    bool updating_ = false;
};

}  // namespace engine
