/*
 * Changes nodes over time, and chains, bundles and repeats such changes. A run begins with
 * `startWithTarget`, which resets the clock and, for actions that change the node, reads the start
 * values; `step` then adds frame time and calls `update` with the progress. Composites never step
 * their children: they turn their own time into each child's progress and call its
 * `startWithTarget`, `update` and `stop` themselves, so a long frame can finish several children
 * in order. RepeatForever counts the time of the current pass instead of an overall progress.
 * Clones carry the settings, not the running state.
 */
#include "engine/actions/ActionInterval.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A frame that covers more passes of a repeat-forever than this (after a long stall) drops the
// rest: the game wants the loop to go on, not to replay the time it missed.
constexpr int kMaxPassesPerStep = 100;

// Rounds to the nearest whole value and keeps it within a byte. An ease that overshoots can ask
// for more: 0 to 255 at t = 1.1 gives 281, which a bare cast would wrap to 25.
std::uint8_t lerpChannel(std::uint8_t from, std::uint8_t to, float t)
{
    float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Copies of the children, for `clone()`.
std::vector<RefPtr<FiniteTimeAction>> cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& actions)
{
    std::vector<RefPtr<FiniteTimeAction>> copies;
    copies.reserve(actions.size());
    for (const RefPtr<FiniteTimeAction>& action : actions) {
        copies.push_back(action->cloneFinite());
    }
    return copies;
}

// A composite's length taken again at its start; `init` has already warned about a bad one.
float lengthOrZero(double seconds)
{
    // Catches an infinite, NaN or negative length; 0 makes the composite end at its first step.
    const auto length = static_cast<float>(seconds);
    return std::isfinite(length) && length >= 0 ? length : 0;
}

bool noneNull(const std::vector<RefPtr<FiniteTimeAction>>& actions, const char* what)
{
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (!actions[i]) {
            logError("%s: refused, action %zu of %zu is null", what, i + 1, actions.size());
            return false;
        }
    }
    return true;
}

} // namespace

// ---- ActionInterval ------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float duration)
{
    // A bad time does not refuse the action: it runs with 0 s and shows its end at the first step.
    // NaN needs the finite test, since NaN < 0 is false.
    if (!std::isfinite(duration) || duration < 0) {
        logWarning("Action: duration %g is not a time, 0 s is used", static_cast<double>(duration));
        duration = 0;
    }
    m_duration = duration;
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
}

void ActionInterval::step(float dt)
{
    // A dt that is zero, negative or NaN adds no time, so the clock never runs backwards, but the
    // present state is still shown.
    if (dt > 0) {
        m_elapsed += static_cast<double>(dt);
    }
    update(progress());
}

// The tolerance lets frame times that add up to a hair below the duration count as complete. An
// action of 0 s is done straight after its start, before its end has been shown.
bool ActionInterval::isDone() const
{
    return m_elapsed + kTimeTolerance >= static_cast<double>(m_duration);
}

float ActionInterval::progress() const
{
    // Done means exactly 1, which the `t == 1` branches below rely on to write the end value as
    // given. This also keeps a zero duration out of the division.
    if (isDone() || m_duration <= 0) {
        return 1;
    }
    return static_cast<float>(std::clamp(m_elapsed / static_cast<double>(m_duration), 0.0, 1.0));
}

// ---- DelayTime -------------------------------------------------------------------------------

RefPtr<DelayTime> DelayTime::create(float duration)
{
    return createAndInit<DelayTime>(duration);
}

RefPtr<Action> DelayTime::clone() const
{
    return create(m_duration);
}

void DelayTime::update(float) {}

// ---- MoveBy ----------------------------------------------------------------------------------

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta)
{
    return createAndInit<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, Vec2 delta)
{
    m_delta = delta;
    return initWithDuration(duration);
}

RefPtr<Action> MoveBy::clone() const
{
    return create(m_duration, m_delta);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
    // Without this the first update would take the distance since an earlier run for an outside
    // move.
    m_previousPosition = m_startPosition;
}

// Other moves of the node are kept, so two MoveBy actions on one node add up. With a delta of 100
// from x = 0, half-way puts the node at 50; if something shifts it to 60, the start becomes 10 and
// t = 0.6 gives 70.
void MoveBy::update(float t)
{
    if (!m_target) {
        return;
    }
    // Whatever moved the node since our last update moves our path with it.
    m_startPosition += m_target->getPosition() - m_previousPosition;
    Vec2 position = t == 1 ? m_startPosition + m_delta : m_startPosition + m_delta * t;
    m_target->setPosition(position);
    m_previousPosition = position;
}

// ---- MoveTo ----------------------------------------------------------------------------------

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position)
{
    return createAndInit<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, Vec2 position)
{
    m_endPosition = position;
    return initWithDuration(duration);
}

RefPtr<Action> MoveTo::clone() const
{
    return create(m_duration, m_endPosition);
}

void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
}

// The path is fixed by the start and end positions, so a move made by others in between is
// overwritten at the next update. The end is written as given because start + (end - start) can
// differ from it in float.
void MoveTo::update(float t)
{
    if (!m_target) {
        return;
    }
    m_target->setPosition(t == 1 ? m_endPosition : m_startPosition + (m_endPosition - m_startPosition) * t);
}

// ---- ScaleTo / ScaleBy -----------------------------------------------------------------------

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale)
{
    return createAndInit<ScaleTo>(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY)
{
    return createAndInit<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY)
{
    m_endScaleX = scaleX;
    m_endScaleY = scaleY;
    return initWithDuration(duration);
}

RefPtr<Action> ScaleTo::clone() const
{
    return create(m_duration, m_endScaleX, m_endScaleY);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startScaleX = target->getScaleX();
    m_startScaleY = target->getScaleY();
}

void ScaleTo::update(float t)
{
    if (!m_target) {
        return;
    }
    if (t == 1) {
        m_target->setScaleX(m_endScaleX);
        m_target->setScaleY(m_endScaleY);
        return;
    }
    m_target->setScaleX(m_startScaleX + (m_endScaleX - m_startScaleX) * t);
    m_target->setScaleY(m_startScaleY + (m_endScaleY - m_startScaleY) * t);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factor)
{
    return createAndInit<ScaleBy>(duration, factor, factor);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY)
{
    return createAndInit<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY)
{
    m_factorX = factorX;
    m_factorY = factorY;
    // The factors land in the end scales here as mere fillers until `startWithTarget` puts the
    // real ends there.
    return ScaleTo::init(duration, factorX, factorY);
}

RefPtr<Action> ScaleBy::clone() const
{
    // Built from the factors, since after a run the end scales hold absolute values taken from one
    // node.
    return create(m_duration, m_factorX, m_factorY);
}

// The base reads the start scales that the products need, so it goes first. Every run multiplies
// anew: factor 1.5 takes a scale of 2 to 3 and, run again, to 4.5.
void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    m_endScaleX = m_startScaleX * m_factorX;
    m_endScaleY = m_startScaleY * m_factorY;
}

// ---- RotateTo / RotateBy ---------------------------------------------------------------------

RefPtr<RotateTo> RotateTo::create(float duration, float degrees)
{
    return createAndInit<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees)
{
    m_endAngle = degrees;
    return initWithDuration(duration);
}

RefPtr<Action> RotateTo::clone() const
{
    return create(m_duration, m_endAngle);
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Whole turns the node has made do not count: turn the short way to the wanted angle.
    m_startAngle = std::fmod(target->getRotation(), 360.0f);
    // Both angles lie within one turn of 0, but their difference may still go the long way: from
    // 350 to 10 it is -340, which becomes +20, so the node passes through 360 instead of turning
    // back.
    m_difference = std::fmod(m_endAngle, 360.0f) - m_startAngle;
    if (m_difference > 180) {
        m_difference -= 360;
    } else if (m_difference < -180) {
        m_difference += 360;
    }
}

void RotateTo::update(float t)
{
    if (m_target) {
        m_target->setRotation(t == 1 ? m_endAngle : m_startAngle + m_difference * t);
    }
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees)
{
    return createAndInit<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees)
{
    m_angle = degrees;
    return initWithDuration(duration);
}

RefPtr<Action> RotateBy::clone() const
{
    return create(m_duration, m_angle);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The rotation is taken with its whole turns and the angle is not shortened: 720 turns the
    // node round twice.
    m_startAngle = target->getRotation();
}

void RotateBy::update(float t)
{
    if (m_target) {
        m_target->setRotation(t == 1 ? m_startAngle + m_angle : m_startAngle + m_angle * t);
    }
}

// ---- Fades -----------------------------------------------------------------------------------

RefPtr<FadeTo> FadeTo::create(float duration, std::uint8_t opacity)
{
    return createAndInit<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity)
{
    m_toOpacity = opacity;
    return initWithDuration(duration);
}

RefPtr<Action> FadeTo::clone() const
{
    return create(m_duration, m_toOpacity);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_fromOpacity = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (m_target) {
        m_target->setOpacity(t == 1 ? m_toOpacity : lerpChannel(m_fromOpacity, m_toOpacity, t));
    }
}

RefPtr<FadeIn> FadeIn::create(float duration)
{
    return createAndInit<FadeIn>(duration);
}

RefPtr<Action> FadeIn::clone() const
{
    return create(m_duration);
}

RefPtr<FadeOut> FadeOut::create(float duration)
{
    return createAndInit<FadeOut>(duration);
}

RefPtr<Action> FadeOut::clone() const
{
    return create(m_duration);
}

// ---- Tints -----------------------------------------------------------------------------------

RefPtr<TintTo> TintTo::create(float duration, Color3B color)
{
    return createAndInit<TintTo>(duration, color);
}

RefPtr<TintTo> TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return create(duration, Color3B(r, g, b));
}

bool TintTo::init(float duration, Color3B color)
{
    m_toColor = color;
    return initWithDuration(duration);
}

RefPtr<Action> TintTo::clone() const
{
    return create(m_duration, m_toColor);
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_fromColor = target->getColor();
}

void TintTo::update(float t)
{
    if (!m_target) {
        return;
    }
    if (t == 1) {
        m_target->setColor(m_toColor);
        return;
    }
    m_target->setColor(Color3B(lerpChannel(m_fromColor.r, m_toColor.r, t),
                               lerpChannel(m_fromColor.g, m_toColor.g, t),
                               lerpChannel(m_fromColor.b, m_toColor.b, t)));
}

RefPtr<TintBy> TintBy::create(float duration, int deltaR, int deltaG, int deltaB)
{
    return createAndInit<TintBy>(duration, deltaR, deltaG, deltaB);
}

bool TintBy::init(float duration, int deltaR, int deltaG, int deltaB)
{
    m_deltaR = deltaR;
    m_deltaG = deltaG;
    m_deltaB = deltaB;
    return initWithDuration(duration);
}

RefPtr<Action> TintBy::clone() const
{
    return create(m_duration, m_deltaR, m_deltaG, m_deltaB);
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_fromColor = target->getColor();
}

// Each update works from the colour read at the start, so clamping does not build up during a run.
// It does affect what is left behind: 200 with a delta of 100 ends at 255, and a following delta
// of -100 leads to 155, not 200.
void TintBy::update(float t)
{
    if (!m_target) {
        return;
    }
    auto channel = [progress = t](std::uint8_t from, int delta) {
        long value = std::lround(static_cast<float>(from) + static_cast<float>(delta) * progress);
        return static_cast<std::uint8_t>(std::clamp(value, 0L, 255L));
    };
    m_target->setColor(Color3B(channel(m_fromColor.r, m_deltaR), channel(m_fromColor.g, m_deltaG),
                               channel(m_fromColor.b, m_deltaB)));
}

// ---- Blink -----------------------------------------------------------------------------------

RefPtr<Blink> Blink::create(float duration, unsigned blinks)
{
    return createAndInit<Blink>(duration, blinks);
}

bool Blink::init(float duration, unsigned blinks)
{
    if (blinks == 0) {
        logError("Blink: refused, a blink needs at least one blink");
        return false;
    }
    m_blinks = blinks;
    return initWithDuration(duration);
}

RefPtr<Action> Blink::clone() const
{
    return create(m_duration, m_blinks);
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

void Blink::update(float t)
{
    if (!m_target) {
        return;
    }
    if (t >= 1) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    // Each blink takes an equal slice of the progress, hidden in its first half and shown in its
    // second. With 2 blinks a slice is 0.5: hidden up to 0.25, shown until 0.5, then the same
    // again. A progress below 0 from an ease counts as 0.
    float slice = 1.0f / static_cast<float>(m_blinks);
    float within = std::fmod(std::max(t, 0.0f), slice);
    m_target->setVisible(within > slice / 2);
}

void Blink::stop()
{
    // Has to come before the base call, which clears m_target. A blink stopped half-way could
    // otherwise leave the node hidden.
    if (m_target) {
        m_target->setVisible(m_originalVisible);
    }
    ActionInterval::stop();
}

// ---- Sequence --------------------------------------------------------------------------------

RefPtr<Sequence> Sequence::create(std::initializer_list<RefPtr<FiniteTimeAction>> actions)
{
    return create(std::vector<RefPtr<FiniteTimeAction>>(actions));
}

RefPtr<Sequence> Sequence::create(const std::vector<RefPtr<FiniteTimeAction>>& actions)
{
    return createAndInit<Sequence>(actions);
}

bool Sequence::init(const std::vector<RefPtr<FiniteTimeAction>>& actions)
{
    if (!noneNull(actions, "Sequence")) {
        return false;
    }
    m_actions = actions;
    m_ends.clear();
    double end = 0;
    // m_ends holds the time at which each child ends, one entry per child: lengths of 0.5, 0 and 1
    // give 0.5, 0.5 and 1.5. `refreshDuration` writes these entries by index and relies on their
    // number.
    for (const RefPtr<FiniteTimeAction>& action : m_actions) {
        end += static_cast<double>(action->getDuration());
        m_ends.push_back(end);
    }
    return initWithDuration(static_cast<float>(end));
}

void Sequence::refreshDuration()
{
    double end = 0;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        m_actions[i]->refreshDuration();
        end += static_cast<double>(m_actions[i]->getDuration());
        m_ends[i] = end;
    }
    m_duration = lengthOrZero(end);
}

RefPtr<Action> Sequence::clone() const
{
    return create(cloneAll(m_actions));
}

void Sequence::startWithTarget(Node* target)
{
    refreshDuration();
    ActionInterval::startWithTarget(target);
    m_finished = 0;
    m_currentStarted = false;
}

// Carries on from the first unfinished child and may go through several in one call. With ends at
// 0.5, 0.5 and 1.5, a progress of 0.4 means 0.6 s: the first child ends, the instant acts and the
// third is shown at 0.1. Finished children are not taken up again, even when an ease lets the
// progress fall back.
void Sequence::update(float t)
{
    if (!m_target) {
        return;
    }
    // At the end the double sum is used, because m_duration is its float rounding and could lie
    // below the last child's end.
    const double time = t >= 1 ? (m_ends.empty() ? 0.0 : m_ends.back())
                               : static_cast<double>(t) * static_cast<double>(m_duration);
    while (m_finished < m_actions.size()) {
        FiniteTimeAction* child = m_actions[m_finished].get();
        const double length = static_cast<double>(child->getDuration());
        const double end = m_ends[m_finished];
        const double start = end - length;
        if (time + kTimeTolerance < end && length <= 0) {
            // An instant waits for its time (only an ease running backwards gets here).
            break;
        }
        // Started only when its turn comes, so a child reads its start values from the node as the
        // one before left it.
        if (!m_currentStarted) {
            child->startWithTarget(m_target);
            m_currentStarted = true;
        }
        if (time + kTimeTolerance < end) {
            // The length is above 0 here: a child without length has either left the loop above or
            // reached its end.
            double local = (time - start) / length;
            // Only the first child follows an ease below 0; the others begin where the last ended.
            child->update(static_cast<float>(m_finished == 0 ? local : std::max(local, 0.0)));
            break;
        }
        // The child's time is over: it ends exactly, and the rest of the frame goes to the next.
        child->update(1);
        child->stop();
        ++m_finished;
        m_currentStarted = false;
    }
}

void Sequence::stop()
{
    // Earlier children were stopped when they ended and later ones never began, so at most the
    // current child needs it.
    if (m_currentStarted && m_finished < m_actions.size()) {
        m_actions[m_finished]->stop();
    }
    m_currentStarted = false;
    ActionInterval::stop();
}

// ---- Spawn -----------------------------------------------------------------------------------

RefPtr<Spawn> Spawn::create(std::initializer_list<RefPtr<FiniteTimeAction>> actions)
{
    return create(std::vector<RefPtr<FiniteTimeAction>>(actions));
}

RefPtr<Spawn> Spawn::create(const std::vector<RefPtr<FiniteTimeAction>>& actions)
{
    return createAndInit<Spawn>(actions);
}

bool Spawn::init(const std::vector<RefPtr<FiniteTimeAction>>& actions)
{
    if (!noneNull(actions, "Spawn")) {
        return false;
    }
    m_actions = actions;
    float longest = 0;
    for (const RefPtr<FiniteTimeAction>& action : m_actions) {
        longest = std::max(longest, action->getDuration());
    }
    return initWithDuration(longest);
}

void Spawn::refreshDuration()
{
    float longest = 0;
    for (const RefPtr<FiniteTimeAction>& action : m_actions) {
        action->refreshDuration();
        longest = std::max(longest, action->getDuration());
    }
    m_duration = lengthOrZero(static_cast<double>(longest));
}

RefPtr<Action> Spawn::clone() const
{
    return create(cloneAll(m_actions));
}

void Spawn::startWithTarget(Node* target)
{
    refreshDuration();
    ActionInterval::startWithTarget(target);
    // Cleared for each run. The list gets its size only here, which is why `stop` checks both
    // sizes.
    m_finished.assign(m_actions.size(), false);
    // All children take their start values at the same moment.
    for (const RefPtr<FiniteTimeAction>& action : m_actions) {
        action->startWithTarget(target);
    }
}

// Every child measures the spawn's time against its own length: with lengths of 1 and 2 s,
// half-way is 1 s, which ends the first child and shows the second at 0.5. Children act in list
// order, so where two set the same property the later one wins.
void Spawn::update(float t)
{
    if (!m_target) {
        return;
    }
    const double time =
        t >= 1 ? static_cast<double>(m_duration) : static_cast<double>(t) * static_cast<double>(m_duration);
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i]) {
            continue;
        }
        FiniteTimeAction* child = m_actions[i].get();
        const double length = static_cast<double>(child->getDuration());
        // An instant acts at the first update, whatever the time. At the end all open children are
        // made to finish, so rounding cannot leave one behind.
        if (t >= 1 || length <= 0 || time + kTimeTolerance >= length) {
            child->update(1);
            child->stop();
            m_finished[i] = true;
        } else {
            child->update(static_cast<float>(time / length));
        }
    }
}

void Spawn::stop()
{
    for (std::size_t i = 0; i < m_actions.size() && i < m_finished.size(); ++i) {
        if (!m_finished[i]) {
            m_actions[i]->stop();
            m_finished[i] = true;
        }
    }
    ActionInterval::stop();
}

// ---- Repeat ----------------------------------------------------------------------------------

RefPtr<Repeat> Repeat::create(const RefPtr<FiniteTimeAction>& action, unsigned times)
{
    return createAndInit<Repeat>(action, times);
}

bool Repeat::init(const RefPtr<FiniteTimeAction>& action, unsigned times)
{
    if (!action) {
        logError("Repeat: refused, the action to repeat is null");
        return false;
    }
    m_inner = action;
    m_times = times;
    return initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

void Repeat::refreshDuration()
{
    m_inner->refreshDuration();
    m_duration = lengthOrZero(static_cast<double>(m_inner->getDuration()) * m_times);
}

RefPtr<Action> Repeat::clone() const
{
    return create(m_inner->cloneFinite(), m_times);
}

void Repeat::startWithTarget(Node* target)
{
    refreshDuration();
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    // With 0 times the inner action is never started, and `update` returns before reaching it.
    if (m_times > 0) {
        m_inner->startWithTarget(target);
    }
}

// Finishes each pass whose end has come, then shows the running one. An inner length of 1 s
// repeated 3 times at t = 0.75 means 2.25 s: two passes end, the third starts and is shown at
// 0.25.
void Repeat::update(float t)
{
    if (!m_target || m_completed >= m_times) {
        return;
    }
    const double length = static_cast<double>(m_inner->getDuration());
    const double time = t >= 1 ? length * m_times : static_cast<double>(t) * static_cast<double>(m_duration);
    // Passes of no length all run at once; otherwise every pass whose end has come completes
    // exactly before the next one starts from where it left the node.
    while (m_completed < m_times && (length <= 0 || time + kTimeTolerance >= (m_completed + 1) * length)) {
        m_inner->update(1);
        m_inner->stop();
        ++m_completed;
        if (m_completed < m_times) {
            m_inner->startWithTarget(m_target);
        }
    }
    // Passes of no length have all been used up by the loop, so the length divided by here is
    // above 0.
    if (m_completed < m_times) {
        m_inner->update(static_cast<float>((time - m_completed * length) / length));
    }
}

void Repeat::stop()
{
    if (m_completed < m_times && m_inner->getTarget()) {
        m_inner->stop();
    }
    m_completed = m_times;
    ActionInterval::stop();
}

// ---- RepeatForever ---------------------------------------------------------------------------

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<FiniteTimeAction>& action)
{
    return createAndInit<RepeatForever>(action);
}

bool RepeatForever::init(const RefPtr<FiniteTimeAction>& action)
{
    if (!action) {
        logError("RepeatForever: refused, the action to repeat is null");
        return false;
    }
    m_inner = action;
    return true;
}

RefPtr<Action> RepeatForever::clone() const
{
    return create(m_inner->cloneFinite());
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    m_passTime = 0;
    // An inner composite takes its length anew here, so `step` has to read the length after this.
    m_inner->startWithTarget(target);
}

void RepeatForever::step(float dt)
{
    if (!m_target) {
        return;
    }
    if (dt > 0) {
        m_passTime += static_cast<double>(dt);
    }
    const double length = static_cast<double>(m_inner->getDuration());
    // Without length, one pass is run per step; the loop below would go on to its limit, and the
    // fmod by 0 would give NaN.
    if (length <= 0) {
        m_inner->update(1);
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        m_passTime = 0;
        return;
    }
    int passes = 0;
    // Several passes may end in one step: 1.2 s with an inner length of 0.5 s ends two and leaves
    // 0.2 s, shown below as progress 0.4. A relative inner action goes on from where the last pass
    // left the node.
    while (m_passTime + kTimeTolerance >= length) {
        m_inner->update(1);
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        // The tolerance can end a pass slightly before its length is reached, which would leave a
        // negative rest.
        m_passTime = std::max(0.0, m_passTime - length);
        if (++passes == kMaxPassesPerStep) {
            // Drops whole passes but keeps the place within one: 60.2 s at 0.5 s a pass has 10.2 s
            // left after 100 passes, of which 0.2 s remain.
            m_passTime = std::fmod(m_passTime, length);
            break;
        }
    }
    m_inner->update(static_cast<float>(m_passTime / length));
}

// Shows the inner action at t directly, without counting time or starting a pass; the looping is
// done in `step`.
void RepeatForever::update(float t)
{
    m_inner->update(t);
}

void RepeatForever::stop()
{
    if (m_inner->getTarget()) {
        m_inner->stop();
    }
    Action::stop();
}

} // namespace engine
