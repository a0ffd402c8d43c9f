/*
 * Time-shaping wrappers for interval actions. The base class does all the forwarding, and a
 * concrete curve only supplies ease(), which maps plain progress to shaped progress. Curves with a
 * fixed shape are declared by a macro, while those with an adjustable exponent derive from a
 * second base that stores it.
 */
#pragma once
#include "engine/action/Action.h"

namespace engine {

// Wraps an interval action and reshapes its time with an easing curve.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void detach() override;
    void update(float t) override;
    // The pointer is borrowed; the wrapper keeps its own reference.
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    bool initWithAction(ActionInterval* action);
    // update() calls this only for t strictly between 0 and 1, so a curve need not be exact at its
    // ends.
    virtual float ease(float t) const = 0;
    // Retained by initWithAction() and released in the destructor.
    ActionInterval* inner_ = nullptr;
};

// Each class declared here needs a matching ENGINE_DEFINE_EASE, which supplies both create() and
// ease().
#define ENGINE_DECLARE_EASE(Name)                             \
    class Name : public ActionEase {                          \
    public:                                                   \
        static Name* create(ActionInterval* action);          \
                                                              \
    protected:                                                \
        float ease(float t) const override;                   \
    };

ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackInOut)
ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
ENGINE_DECLARE_EASE(EaseExponentialIn)
ENGINE_DECLARE_EASE(EaseExponentialOut)
ENGINE_DECLARE_EASE(EaseExponentialInOut)
ENGINE_DECLARE_EASE(EaseBounceOut)
ENGINE_DECLARE_EASE(EaseElasticOut)
ENGINE_DECLARE_EASE(EaseQuadraticActionIn)
ENGINE_DECLARE_EASE(EaseQuadraticActionOut)
ENGINE_DECLARE_EASE(EaseQuadraticActionInOut)

#undef ENGINE_DECLARE_EASE

// Power easing with a rate.
class RateEase : public ActionEase {
public:
    // Public because the free template behind the create functions calls it from outside the
    // class.
    bool initWithRate(ActionInterval* action, float rate);

protected:
    // The exponent of the curve; EaseOut uses its reciprocal.
    float rate_ = 2;
};

class EaseIn : public RateEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);

protected:
    float ease(float t) const override;
};

class EaseOut : public RateEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);

protected:
    float ease(float t) const override;
};

class EaseInOut : public RateEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);

protected:
    float ease(float t) const override;
};

}  // namespace engine
