/*
 * Moves the collector in two ways that exclude each other: an endless roam, in which a finished
 * walk starts the next, and a run to a given point that reports back. Both are tagged actions, so
 * a run can cancel the roam without stopping the looped animation. m_busy is true from the start
 * of a run until it arrives or is reset. Roaming doesn't resume by itself after a run;
 * randomMove() has to be called again.
 */
#include "Scenes/CollectorSprite.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/base/Value.h"

namespace {

// 2^31: lrand48() ÷ this is uniform in [0, 1).
constexpr double kRandomRange = 2147483648.0;

// Uniform in [low, high).
float uniform(float low, float high)
{
    // A draw of 2^30 gives 0.5, so the range 10 to 30 yields 20.
    const double unit = static_cast<double>(engine::Random::lrand48()) / kRandomRange;
    return low + static_cast<float>(unit * static_cast<double>(high - low));
}

} // namespace

engine::RefPtr<CollectorSprite> CollectorSprite::create(const engine::Rect& area)
{
    engine::RefPtr<CollectorSprite> made = engine::makeRef<CollectorSprite>();
    if (!made->init(area)) {
        return nullptr;
    }
    return made;
}

bool CollectorSprite::init(const engine::Rect& area)
{
    if (!GameObjectSprite::init(std::string("collector"))) {
        return false;
    }
    m_busy = false;
    m_area = area;
    return true;
}

void CollectorSprite::animate()
{
    animateForever("animate");
}

void CollectorSprite::randomMove()
{
    const engine::Size half(getContentSize().width / 2, getContentSize().height / 2);
    // Half the figure's size is taken off at both ends, so that its edges stay inside the area as
    // well as its centre.
    const float x = uniform(m_area.getMinX() + half.width, m_area.getMaxX() - half.width);
    const float y = uniform(m_area.getMinY() + half.height, m_area.getMaxY() - half.height);
    const engine::Vec2 point(x, y);
    // Dividing by the speed keeps the pace even: 250 points take 2.5 s, however far the last walk
    // was.
    const float duration = getPosition().distance(point) / kRoamSpeed;
    stopActionByTag(kRoamActionTag);
    // Run again from its own last call-back: the walk kept for reuse is one that is not running.
    Walk& walk = m_walks.idleOr([this] {
        // Duration and target are placeholders; the init() call below sets the real ones before a
        // new or reused walk runs.
        engine::RefPtr<engine::MoveTo> move = engine::MoveTo::create(0, getPosition());
        Walk made{engine::Sequence::create({engine::DelayTime::create(1.0f), move,
                                            engine::CallFunc::create([this] { randomMove(); })}),
                  move.get()};
        made.action->setTag(kRoamActionTag);
        return made;
    });
    walk.move->init(duration, point);
    runAction(walk.action);
}

void CollectorSprite::moveTo(int index, engine::Vec2 point, int zOrder)
{
    // Expects a collector that isn't busy, since a run already under way is not stopped here.
    m_busy = true;
    m_zOrderToRestore = zOrder;
    const float duration = getPosition().distance(point) / kRunSpeed;
    engine::RefPtr<engine::Sequence> run = engine::Sequence::create(
        {engine::MoveTo::create(duration, point),
         engine::CallFuncO::create([this](engine::Node*, engine::Ref* boxed) { afterMove(boxed); },
                                   engine::Integer::create(index))});
    run->setTag(kRunActionTag);
    stopActionByTag(kRoamActionTag);
    runAction(run);
}

void CollectorSprite::afterMove(engine::Ref* index)
{
    setZOrder(m_zOrderToRestore);
    // Freed before the delegate is told, so that the delegate can send the collector off again
    // from inside the call.
    m_busy = false;
    auto* boxed = engine::dynamicCast<engine::Integer>(index);
    if (m_delegate && boxed) {
        m_delegate->collectorAfterMove(boxed->getValue());
    }
}

void CollectorSprite::reset()
{
    // This ends the looped animation too, and a run cut short neither reports to the delegate nor
    // takes its z-order.
    stopAllActions();
    m_busy = false;
}
