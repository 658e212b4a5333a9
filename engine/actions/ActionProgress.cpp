/*
 * Moves a node's percentage in a straight line from a start to an end value over the action's
 * duration. `startWithTarget` finds the node's percentage interface, `update` writes through it
 * and `stop` lets go of it. `ProgressTo` reuses all of this and differs only in taking its start
 * from the node.
 */
#include "engine/actions/ActionProgress.h"

#include "engine/actions/ProgressTarget.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

namespace {

bool isPercentage(float value)
{
    // Refuses only NaN and the infinities; a finite value below 0 or above 100 goes on to the
    // node.
    return std::isfinite(value);
}

} // namespace

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercentage, float toPercentage)
{
    return createAndInit<ProgressFromTo>(duration, fromPercentage, toPercentage);
}

bool ProgressFromTo::init(float duration, float fromPercentage, float toPercentage)
{
    if (!isPercentage(fromPercentage) || !isPercentage(toPercentage)) {
        logError("ProgressFromTo: refused, %g → %g is not a range of percentages",
                 static_cast<double>(fromPercentage), static_cast<double>(toPercentage));
        return false;
    }
    m_from = fromPercentage;
    m_to = toPercentage;
    return initWithDuration(duration);
}

RefPtr<Action> ProgressFromTo::clone() const
{
    return create(m_duration, m_from, m_to);
}

void ProgressFromTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_progress = dynamic_cast<ProgressTarget*>(target);
    if (!m_progress) {
        logWarning("Progress action: the node shows no percentage, nothing moves");
        return;
    }
    // Read anew at each start, replacing the 0 that `ProgressTo::init` passes on as a placeholder.
    if (m_fromCurrent) {
        m_from = m_progress->getPercentage();
    }
}

void ProgressFromTo::update(float t)
{
    if (m_progress && m_target) {
        // From 20 to 80, t = 0.5 gives 50. At t == 1 `m_to` itself is written, as the float sum
        // could miss it by a rounding.
        m_progress->setPercentage(t == 1 ? m_to : m_from + (m_to - m_from) * t);
    }
}

void ProgressFromTo::stop()
{
    m_progress = nullptr;
    ActionInterval::stop();
}

RefPtr<ProgressTo> ProgressTo::create(float duration, float toPercentage)
{
    return createAndInit<ProgressTo>(duration, toPercentage);
}

bool ProgressTo::init(float duration, float toPercentage)
{
    m_fromCurrent = true;
    return ProgressFromTo::init(duration, 0, toPercentage);
}

RefPtr<Action> ProgressTo::clone() const
{
    return create(m_duration, m_to);
}

} // namespace engine
