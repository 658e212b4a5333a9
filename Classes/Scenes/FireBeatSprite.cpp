/*
 * Shows the gauge's flame, keeps its rising or sinking state and cuts off what lies below a set
 * floor. It does not move itself: up() and down() change the state, which is read through isUp()
 * and isDown().
 */
#include "Scenes/FireBeatSprite.h"

#include "Platform/CommonFunction.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Renderer.h"

engine::RefPtr<FireBeatSprite> FireBeatSprite::create()
{
    engine::RefPtr<FireBeatSprite> made = engine::makeRef<FireBeatSprite>();
    if (!made->initWithSpriteFrameName("main_ef_beat_1.png")) {
        return nullptr;
    }
    return made;
}

void FireBeatSprite::fire()
{
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    engine::Animation* flicker = cache->animationByName("beat_fire");
    if (!flicker) {
        engine::RefPtr<engine::Animation> built =
            CommonFunction::createCCAnimation({"main_ef_beat_1.png", "main_ef_beat_2.png"}, 0.1f);
        // The cache keeps the animation after `built` goes out of scope, so `flicker` stays valid
        // and later flames reuse it.
        if (built && !built->getFrames().empty()) {
            cache->addAnimation(built, "beat_fire");
            flicker = built.get();
        }
    }
    if (flicker) {
        runAction(engine::RepeatForever::create(engine::Animate::create(flicker)));
    }
    m_speed = 10;
}

void FireBeatSprite::up()
{
    m_state = 1;
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.1f), engine::CallFunc::create([this] { down(); })}));
}

void FireBeatSprite::down()
{
    m_state = 2;
}

void FireBeatSprite::setDrawFloor(float y)
{
    m_hasFloor = true;
    m_drawFloor = y;
}

void FireBeatSprite::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld)
{
    if (!m_hasFloor || !isVisible()) {
        engine::Sprite::visit(renderer, parentToWorld);
        return;
    }
    // Everything above the floor, however wide or high the flames reach.
    constexpr float kReach = 1e6f;
    // The floor is in the parent's points, so the parent's transform is used and the cut stays put
    // while the gauge moves. A floor of 50 shows heights from 50 up.
    renderer.pushClip(parentToWorld.applyToRect(engine::Rect(-kReach, m_drawFloor, 2 * kReach, kReach)));
    engine::Sprite::visit(renderer, parentToWorld);
    renderer.popClip();
}
