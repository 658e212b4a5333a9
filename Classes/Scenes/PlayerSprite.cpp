/*
 * Drives the hero through the action system: create() starts the idle loop, attack() adds a hop
 * chain that runs beside it, and die() ends both. Since animate() and die() clear the running
 * actions first, the hop loop has to be started again after either.
 */
#include "Scenes/PlayerSprite.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"

namespace {

// 2^31: lrand48() ÷ this is uniform in [0, 1).
constexpr double kRandomRange = 2147483648.0;

} // namespace

engine::RefPtr<PlayerSprite> PlayerSprite::create()
{
    engine::RefPtr<PlayerSprite> made = engine::makeRef<PlayerSprite>();
    if (!made->GameObjectSprite::init(std::string("player"))) {
        return nullptr;
    }
    made->animate();
    return made;
}

void PlayerSprite::animate()
{
    stopAllActions();
    // A draw of 2^30 gives a wait of 0.5 s.
    const float wait = static_cast<float>(static_cast<double>(engine::Random::lrand48()) / kRandomRange);
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(wait), engine::CallFunc::create([this] { animateForever("animate"); })}));
}

// Leaves running actions alone, so a second call from outside adds a second hop chain.
void PlayerSprite::attack()
{
    // Run again from its own last call-back: the hop kept for reuse is one that is not running.
    Hop& hop = m_hops.idleOr([this] {
        return Hop{engine::Sequence::create({engine::DelayTime::create(3.0f),
                                             engine::MoveBy::create(0.1f, engine::Vec2(0, 5)),
                                             engine::MoveBy::create(0.1f, engine::Vec2(0, -5)),
                                             engine::CallFunc::create([this] { attack(); })})};
    });
    runAction(hop.action);
}

void PlayerSprite::die()
{
    // Also drops a pending idle start, which could otherwise begin during the fall.
    stopAllActions();
    GameObjectSprite::animate(std::string("die"));
}
