/*
 * Declares the timed actions: containers that schedule other actions, and simple ones that animate
 * a single property of a node. The containers hold retained pointers to their children and drive
 * them, so a child should not be run separately at the same time. Simple actions keep what
 * create() was given apart from what startWithTarget() samples. The To variants aim at a fixed
 * value and the By variants add to or multiply the sampled one, often sharing update() through
 * inheritance.
 */
#pragma once
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace engine {

// The actions of a variadic create, tolerating a trailing nullptr.
template <class... A>
std::vector<FiniteTimeAction*> actionList(FiniteTimeAction* first, A... rest) {
    // The cast lets a literal nullptr or a derived pointer be passed. Only nulls at the end are
    // removed here; those in between are skipped by the vector create().
    std::vector<FiniteTimeAction*> v{first, static_cast<FiniteTimeAction*>(rest)...};
    while (!v.empty() && v.back() == nullptr) v.pop_back();
    return v;
}

// Runs its actions one after another; time left over by one carries into the next.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A... rest) {
        return create(actionList(first, rest...));
    }
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void detach() override;
    void update(float t) override;

private:
    // Each entry holds a reference, released in the destructor.
    std::vector<FiniteTimeAction*> actions_;
    std::vector<double> ends_;  // end time of each action
    int current_ = -1;  // the action being run, -1 between actions
    int next_ = 0;      // the next action to start
};

// Runs its actions at once; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A... rest) {
        return create(actionList(first, rest...));
    }
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void detach() override;
    void update(float t) override;

private:
    std::vector<FiniteTimeAction*> actions_;
    // One flag per action; a finished action is neither updated nor stopped again.
    std::vector<bool> finished_;
};

// Plays one action a fixed number of times, restarting the same object for each round.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void detach() override;
    void update(float t) override;
    // Counts completed rounds instead of elapsed time, so the action is not done before the last
    // round got its final update.
    bool isDone() const override { return total_ >= times_; }

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 0;
    // Rounds completed since the last start.
    unsigned total_ = 0;
};

// Has no end of its own, so it runs until it is removed or its node goes away. Inside a Sequence
// it would count as zero seconds long.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void detach() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_; }

private:
    ActionInterval* inner_ = nullptr;
};

// Leaves the node untouched; its duration alone holds back what follows in a Sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    void update(float) override {}
};

// Relative moves on one node add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override { return MoveBy::create(duration_, -delta_); }

protected:
    // previous_ is the position this action last wrote; the gap between it and the node's current
    // position is what others have added.
    Vec2 delta_, start_, previous_;
};

// Computes its delta when started and then moves exactly as MoveBy does.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, const Vec2& position);
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

// Adds a parabola per hop to a straight move, and tolerates other moves on the node in the same
// way as MoveBy.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_, start_, previous_;
    // Peak of each hop above the straight path, added to y.
    float height_ = 0;
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float d, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s) { return create(d, s, s); }
    static ScaleTo* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // endX_ and endY_ are target scales in ScaleTo but factors in ScaleBy.
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the scale found at the start; only the computation of the deltas differs from
// ScaleTo.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s) { return create(d, s, s); }
    static ScaleBy* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    // Uses reciprocal factors, so 2 is undone by 0.5; the factors must not be 0.
    FiniteTimeAction* reverse() const override { return ScaleBy::create(duration_, 1 / endX_, 1 / endY_); }
};

// Rotation in degrees; RotateTo takes the shorter way round. The Y variants turn about the
// vertical axis.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float angle);
    static RotateTo* createAroundY(float d, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    bool aroundY_ = false;
    // dst_ is the requested angle, and diff_ the signed turn chosen at the start.
    float dst_ = 0, start_ = 0, diff_ = 0;
};

// Turns by the full signed amount, so 720 means two whole turns.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float delta);
    static RotateBy* createAroundY(float d, float delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

private:
    bool aroundY_ = false;
    float delta_ = 0, start_ = 0;
};

// Starts from whatever opacity the node has at that time; this also applies to FadeIn and FadeOut,
// which only fix the goal.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t to_ = 255, from_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float d, const Color3B& c) { return create(d, c.r, c.g, c.b); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B to_, from_;
};

// Shifts each colour channel by a signed amount; the results are clamped to 0..255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float d, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    int16_t fromR_ = 0, fromG_ = 0, fromB_ = 0;
};

// Toggles visibility `times` times over the duration; restores the original visibility at the end.
class Blink : public ActionInterval {
public:
    static Blink* create(float d, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    int times_ = 1;
    bool originalVisible_ = true;
};

}  // namespace engine
