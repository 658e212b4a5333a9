// Eases: wrap a finite action and bend its progress curve (slow start, slow end, overshoot).
//
// Every curve maps 0 to exactly 0 and 1 to exactly 1, so the wrapped action still ends on its
// exact end value. The back curves overshoot: back-out passes the end by about 10 % of the way
// and settles back, back-in first pulls back by as much.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// The curves themselves, progress 0…1 in and out.
namespace ease {
float in(float t, float rate);
float out(float t, float rate);
float inOut(float t, float rate);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
} // namespace ease

// Runs the inner action over its own duration with a bent progress. Refused (null, logged) for a
// null inner action.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void refreshDuration() override;

    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

protected:
    ActionEase() = default;
    bool initWithAction(const RefPtr<FiniteTimeAction>& action);
    virtual float easeProgress(float t) const = 0;

    RefPtr<FiniteTimeAction> m_inner;
};

// The eases with a rate: t^rate (in), t^(1/rate) (out), and both halves (in-out). Refused (null,
// logged) for a rate that is not above 0.
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return m_rate; }

protected:
    EaseRateAction() = default;
    bool initWithAction(const RefPtr<FiniteTimeAction>& action, float rate);

    float m_rate = 1;
};

class EaseIn : public EaseRateAction {
public:
    static RefPtr<EaseIn> create(const RefPtr<FiniteTimeAction>& action, float rate);
    RefPtr<Action> clone() const override;

    // Construction steps of `create()`.
    EaseIn() = default;
    bool init(const RefPtr<FiniteTimeAction>& action, float rate) { return initWithAction(action, rate); }

protected:
    float easeProgress(float t) const override { return ease::in(t, m_rate); }
};

class EaseOut : public EaseRateAction {
public:
    static RefPtr<EaseOut> create(const RefPtr<FiniteTimeAction>& action, float rate);
    RefPtr<Action> clone() const override;

    // Construction steps of `create()`.
    EaseOut() = default;
    bool init(const RefPtr<FiniteTimeAction>& action, float rate) { return initWithAction(action, rate); }

protected:
    float easeProgress(float t) const override { return ease::out(t, m_rate); }
};

class EaseInOut : public EaseRateAction {
public:
    static RefPtr<EaseInOut> create(const RefPtr<FiniteTimeAction>& action, float rate);
    RefPtr<Action> clone() const override;

    // Construction steps of `create()`.
    EaseInOut() = default;
    bool init(const RefPtr<FiniteTimeAction>& action, float rate) { return initWithAction(action, rate); }

protected:
    float easeProgress(float t) const override { return ease::inOut(t, m_rate); }
};

// Declares one ease without a rate: the class, its factory and its curve.
// Its arguments are a class name and a function, never values, so they take no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ENGINE_DECLARE_FIXED_EASE(Name, curve)                                                               \
    class Name : public ActionEase {                                                                         \
    public:                                                                                                  \
        static RefPtr<Name> create(const RefPtr<FiniteTimeAction>& action);                                  \
        RefPtr<Action> clone() const override;                                                               \
        Name() = default;                                                                                    \
        bool init(const RefPtr<FiniteTimeAction>& action) { return initWithAction(action); }                 \
                                                                                                             \
    protected:                                                                                               \
        float easeProgress(float t) const override { return curve(t); }                                      \
    };
// NOLINTEND(bugprone-macro-parentheses)

// Back-in pulls back before it goes; back-out overshoots the end and settles on it (panels popping
// open); back-in-out does both. The sine eases start, end or both gently, without overshoot.
ENGINE_DECLARE_FIXED_EASE(EaseBackIn, ease::backIn)
ENGINE_DECLARE_FIXED_EASE(EaseBackOut, ease::backOut)
ENGINE_DECLARE_FIXED_EASE(EaseBackInOut, ease::backInOut)
ENGINE_DECLARE_FIXED_EASE(EaseSineIn, ease::sineIn)
ENGINE_DECLARE_FIXED_EASE(EaseSineOut, ease::sineOut)
ENGINE_DECLARE_FIXED_EASE(EaseSineInOut, ease::sineInOut)

#undef ENGINE_DECLARE_FIXED_EASE

} // namespace engine
