#pragma once
#include "engine/base/Ref.h"

namespace engine {

class Node;

// Base of every action. An action advances only while its target runs; its time starts when it
// is run (an action run during a step first advances at the next step).
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Called when the action is removed before its end: it and every action inside it let go of
    // the target, so a timeline stopped from its own callback runs nothing more.
    virtual void detach() { target_ = nullptr; }
    virtual bool isDone() const;
    // dt in seconds.
    virtual void step(float dt);
    // t from 0 to 1.
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Bookkeeping of the action manager.
    bool isManaged() const { return managed_; }
    void setManaged(bool m) { managed_ = m; }
    unsigned long long getFreshStep() const { return freshStep_; }
    void setFreshStep(unsigned long long s) { freshStep_ = s; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;

private:
    bool managed_ = false;
    unsigned long long freshStep_ = 0;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    virtual FiniteTimeAction* reverse() const { return nullptr; }

protected:
    float duration_ = 0;
};

// An action with a duration: update(t) gets the elapsed share, exactly 1 at the end.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    double elapsed_ = 0;
    bool started_ = false;
};

class ActionInstant : public FiniteTimeAction {
public:
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;

protected:
    bool done_ = false;
};

}  // namespace engine
