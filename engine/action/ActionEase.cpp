/*
 * Runs an interval action under a warped clock: the wrapper takes over the duration of the action
 * it holds, and each update sends its progress through ease() before handing it on. Start, stop
 * and detach are forwarded, so the held action follows the wrapper's life. Curves without a
 * parameter are stamped out by a macro, while the rate curves share a create template and a stored
 * exponent. Initialisation with a non-null action has to succeed before the wrapper is started,
 * because the forwarding calls use inner_ unchecked.
 */
#include "engine/action/ActionEase.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

// Four parabolas of equal curvature, shifted so that neighbours meet at 1. At t = 1/2.75 the first
// piece gives 1, and the second gives 0.25 + 0.75 = 1 as well.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

ActionEase::~ActionEase() {
    // inner_ is still null when a create function deletes a wrapper whose initialisation failed.
    if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    initWithDuration(action->getDuration());
    inner_ = action;
    // This reference keeps the action alive as long as the wrapper and is given back in the
    // destructor.
    action->retain();
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::detach() {
    inner_->detach();
    ActionInterval::detach();
}

// The ends bypass the curve so that the inner action gets exactly 0 and 1; EaseExponentialIn alone
// would end at 0.999. In between nothing is clamped: EaseBackIn at 0.5 yields about -0.088.
void ActionEase::update(float t) { inner_->update(t >= 1.0f ? 1.0f : (t <= 0.0f ? 0.0f : ease(t))); }

// The body is a single macro argument, so a comma in it must stand inside parentheses, as in
// std::pow(2.0f, x); braces do not shield it.
#define ENGINE_DEFINE_EASE(Name, body)                      \
    Name* Name::create(ActionInterval* action) {            \
        auto* e = new Name();                               \
        if (!e->initWithAction(action)) {                   \
            delete e;                                       \
            return nullptr;                                 \
        }                                                   \
        e->autorelease();                                   \
        return e;                                           \
    }                                                       \
    float Name::ease(float t) const { body }

ENGINE_DEFINE_EASE(EaseBackIn, {
    const float s = 1.70158f;
    return t * t * ((s + 1) * t - s);
})
ENGINE_DEFINE_EASE(EaseBackOut, {
    const float s = 1.70158f;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
})
ENGINE_DEFINE_EASE(EaseBackInOut, {
    const float s = 1.70158f * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
    t -= 2;
    return (t * t * ((s + 1) * t + s)) / 2 + 1;
})
ENGINE_DEFINE_EASE(EaseSineIn, { return -std::cos(t * kPi / 2) + 1; })
ENGINE_DEFINE_EASE(EaseSineOut, { return std::sin(t * kPi / 2); })
ENGINE_DEFINE_EASE(EaseSineInOut, { return -0.5f * (std::cos(kPi * t) - 1); })
ENGINE_DEFINE_EASE(EaseExponentialIn, { return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1)) - 0.001f; })
ENGINE_DEFINE_EASE(EaseExponentialOut, { return t == 1 ? 1 : -std::pow(2.0f, -10 * t) + 1; })
ENGINE_DEFINE_EASE(EaseExponentialInOut, {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
    return 0.5f * (-std::pow(2.0f, -10 * (t - 1)) + 2);
})
ENGINE_DEFINE_EASE(EaseBounceOut, { return bounceOut(t); })
ENGINE_DEFINE_EASE(EaseElasticOut, {
    const float period = 0.3f;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) + 1;
})
ENGINE_DEFINE_EASE(EaseQuadraticActionIn, { return t * t; })
ENGINE_DEFINE_EASE(EaseQuadraticActionOut, { return -t * (t - 2); })
ENGINE_DEFINE_EASE(EaseQuadraticActionInOut, {
    t *= 2;
    if (t < 1) return t * t / 2;
    t -= 1;
    return -0.5f * (t * (t - 2) - 1);
})

#undef ENGINE_DEFINE_EASE

namespace {
// Gives the rate curves the same contract as the macro's create: a null action yields nullptr,
// otherwise an autoreleased object.
template <class T>
T* createWithRate(ActionInterval* action, float rate) {
    auto* e = new T();
    if (!e->initWithRate(action, rate)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}
}  // namespace

bool RateEase::initWithRate(ActionInterval* action, float rate) {
    if (!initWithAction(action)) return false;
    rate_ = rate;
    return true;
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return createWithRate<EaseIn>(action, rate); }
float EaseIn::ease(float t) const { return std::pow(t, rate_); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return createWithRate<EaseOut>(action, rate); }
// The inverse of EaseIn at the same rate, so the rate must not be 0. Rate 2 turns 0.25 into 0.5.
float EaseOut::ease(float t) const { return std::pow(t, 1 / rate_); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) { return createWithRate<EaseInOut>(action, rate); }
float EaseInOut::ease(float t) const {
    // Doubling lets each half use its own power curve, and both reach 0.5 in the middle. With rate
    // 2, t = 0.75 becomes 1.5 and gives 1 - 0.5 * 0.25 = 0.875.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2 - t, rate_);
}

}  // namespace engine
