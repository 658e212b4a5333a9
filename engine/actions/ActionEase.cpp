/*
 * Bends the progress of a wrapped finite action. A step of the ease becomes an `update` of the
 * inner action at the progress the curve answers; the inner action is never stepped, so the ease's
 * own clock alone decides when the run ends. Starting and stopping pass through to the inner
 * action, whose length the ease takes over at creation and again at each start. Clones wrap a
 * clone of the inner action, so the two share no running state.
 */
#include "engine/actions/ActionEase.h"

#include "engine/base/Log.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

// How far the back curves reach beyond their ends (about 10 % of the way).
constexpr float kBackOvershoot = 1.70158f;
// The same reach for each half of back-in-out.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

} // namespace

// The ends are answered exactly: float rounding of the formulas must not leave a node a hair
// away from its end value.
namespace ease {

float in(float t, float rate)
{
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    return std::pow(t, rate);
}

float out(float t, float rate)
{
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    return std::pow(t, 1 / rate);
}

float inOut(float t, float rate)
{
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    float doubled = t * 2;
    if (doubled < 1) {
        return 0.5f * std::pow(doubled, rate);
    }
    return 1.0f - 0.5f * std::pow(2 - doubled, rate);
}

float backIn(float t)
{
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    // Negative while t is below kBackOvershoot / (kBackOvershoot + 1), about 0.63: t = 0.5 gives
    // 0.25 * (1.35 - 1.70), about -0.088.
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

float backOut(float t)
{
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    float u = t - 1;
    // The back-in curve turned round: u runs from -1 to 0, and t = 0.5 gives about 1.088.
    return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}

float backInOut(float t)
{
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    float doubled = t * 2;
    if (doubled < 1) {
        return doubled * doubled * ((kBackInOutOvershoot + 1) * doubled - kBackInOutOvershoot) / 2;
    }
    // u runs from -1 to 0 over the second half; at t = 0.5 both halves meet at 0.5.
    float u = doubled - 2;
    return (u * u * ((kBackInOutOvershoot + 1) * u + kBackInOutOvershoot)) / 2 + 1;
}

float sineIn(float t)
{
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    return 1 - std::cos(t * kHalfPi);
}

float sineOut(float t)
{
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    return std::sin(t * kHalfPi);
}

float sineInOut(float t)
{
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1);
}

} // namespace ease

// ---- ActionEase ------------------------------------------------------------------------------

bool ActionEase::initWithAction(const RefPtr<FiniteTimeAction>& action)
{
    if (!action) {
        logError("Ease: refused, the action to ease is null");
        return false;
    }
    m_inner = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::refreshDuration()
{
    // The inner action goes first, so a composite has added up its parts before its length is
    // read.
    m_inner->refreshDuration();
    m_duration = m_inner->getDuration();
}

void ActionEase::startWithTarget(Node* target)
{
    refreshDuration();
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop()
{
    // An inner action that has already lost its target is not stopped a second time.
    if (m_inner->getTarget()) {
        m_inner->stop();
    }
    ActionInterval::stop();
}

// The inner action gets the bent value as it is, outside 0…1 for the back curves. If it is itself
// an ease, its curve answers such values with 0 or 1, so the overshoot is lost there.
void ActionEase::update(float t)
{
    m_inner->update(easeProgress(t));
}

bool EaseRateAction::initWithAction(const RefPtr<FiniteTimeAction>& action, float rate)
{
    // The finite test also catches NaN, which `rate <= 0` would let through; a rate of 0 would
    // make `1 / rate` in `ease::out` infinite.
    if (!std::isfinite(rate) || rate <= 0) {
        logError("Ease: refused, rate %g is not above 0", static_cast<double>(rate));
        return false;
    }
    m_rate = rate;
    return ActionEase::initWithAction(action);
}

// ---- Factories -------------------------------------------------------------------------------

RefPtr<EaseIn> EaseIn::create(const RefPtr<FiniteTimeAction>& action, float rate)
{
    return createAndInit<EaseIn>(action, rate);
}

RefPtr<Action> EaseIn::clone() const
{
    return create(m_inner->cloneFinite(), m_rate);
}

RefPtr<EaseOut> EaseOut::create(const RefPtr<FiniteTimeAction>& action, float rate)
{
    return createAndInit<EaseOut>(action, rate);
}

RefPtr<Action> EaseOut::clone() const
{
    return create(m_inner->cloneFinite(), m_rate);
}

RefPtr<EaseInOut> EaseInOut::create(const RefPtr<FiniteTimeAction>& action, float rate)
{
    return createAndInit<EaseInOut>(action, rate);
}

RefPtr<Action> EaseInOut::clone() const
{
    return create(m_inner->cloneFinite(), m_rate);
}

#define ENGINE_DEFINE_FIXED_EASE(Name)                                                                       \
    RefPtr<Name> Name::create(const RefPtr<FiniteTimeAction>& action)                                        \
    {                                                                                                        \
        return createAndInit<Name>(action);                                                                  \
    }                                                                                                        \
    RefPtr<Action> Name::clone() const                                                                       \
    {                                                                                                        \
        return create(m_inner->cloneFinite());                                                               \
    }

ENGINE_DEFINE_FIXED_EASE(EaseBackIn)
ENGINE_DEFINE_FIXED_EASE(EaseBackOut)
ENGINE_DEFINE_FIXED_EASE(EaseBackInOut)
ENGINE_DEFINE_FIXED_EASE(EaseSineIn)
ENGINE_DEFINE_FIXED_EASE(EaseSineOut)
ENGINE_DEFINE_FIXED_EASE(EaseSineInOut)

#undef ENGINE_DEFINE_FIXED_EASE

} // namespace engine
