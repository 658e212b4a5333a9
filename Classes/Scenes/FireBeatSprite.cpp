/*
 * Shows the flame and holds the state and speed that code outside reads to move the gauge. A tap
 * calls up(), which sets the rising state and lets a timed chain on the sprite itself call down().
 */
#include "Scenes/FireBeatSprite.h"

#include "Platform/CommonFunction.h"
#include "engine/actions/Actions.h"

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
    // The animation is built on the first lighting and shared through the cache; later calls find
    // it by name.
    if (!flicker) {
        engine::RefPtr<engine::Animation> built =
            CommonFunction::createCCAnimation({"main_ef_beat_1.png", "main_ef_beat_2.png"}, 0.1f);
        if (built && !built->getFrames().empty()) {
            cache->addAnimation(built, "beat_fire");
            flicker = built.get();
        }
    }
    if (flicker) {
        runAction(engine::RepeatForever::create(engine::Animate::create(flicker)));
    }
    // Set even when no flicker could be built.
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
