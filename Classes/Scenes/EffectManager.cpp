/*
 * Plays short hit flashes by moving sprites between a queue and the screen, adding one when the
 * queue is empty. start takes the front sprite, resets it and runs the chain that flashOf finds
 * for it; the chain's last action calls invisibleEffect, which queues the sprite again. m_pool
 * holds the resting sprites, while m_flashes keeps an entry for each sprite made, resting or not.
 * The chains call back through a plain pointer to the manager, so it must outlive the flashes that
 * are running.
 */
#include "Scenes/EffectManager.h"

#include "Platform/CommonFunction.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

namespace {

const char* const kEffectFrame = "main_ef_1_1.png";

} // namespace

engine::Animation* EffectManager::attackEffectAnimation()
{
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    if (engine::Animation* cached = cache->animationByName("attack_effect")) {
        return cached;
    }
    engine::RefPtr<engine::Animation> built =
        CommonFunction::createCCAnimation("main_ef_1_%d.png", 1, 2, 0.1f);
    // An empty animation is not stored, so the next call tries to build it again.
    if (!built || built->getFrames().empty()) {
        return nullptr;
    }
    cache->addAnimation(built, "attack_effect");
    // The pointer outlives `built` because the cache holds its own reference.
    return built.get();
}

engine::RefPtr<EffectManager> EffectManager::create(engine::Node* host)
{
    engine::RefPtr<EffectManager> made = engine::makeRef<EffectManager>();
    if (!made->init(host)) {
        return nullptr;
    }
    return made;
}

bool EffectManager::init(engine::Node* host)
{
    if (!host) {
        engine::logError("EffectManager: refused a null host");
        return false;
    }
    m_host = host;
    m_pool.reserve(static_cast<std::size_t>(kPoolSize) * 2);
    m_flashes.reserve(static_cast<std::size_t>(kPoolSize) * 2);
    for (int i = 0; i < kPoolSize; ++i) {
        engine::RefPtr<engine::Sprite> sprite = makeSprite(i + 1);
        if (!sprite) {
            return false;
        }
        m_pool.push_back(sprite);
    }
    return true;
}

engine::RefPtr<engine::Sprite> EffectManager::makeSprite(int number)
{
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(kEffectFrame);
    if (!sprite) {
        return nullptr;
    }
    sprite->setVisible(false);
    sprite->setUserObject(engine::Integer::create(number));
    m_host->addChild(sprite, kZOrder);
    m_flashes.push_back(SpriteFlashes{sprite.get(), {}});
    ++m_made;
    return sprite;
}

EffectManager::Flash EffectManager::makeFlash(engine::Animation* animation)
{
    Flash flash;
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> chain;
    if (animation) {
        chain.push_back(engine::Animate::create(animation));
    }
    engine::RefPtr<engine::FadeOut> fade = engine::FadeOut::create(kDefaultDuration);
    chain.push_back(fade);
    chain.push_back(engine::CallFuncN::create([this](engine::Node* node) { invisibleEffect(node); }));
    flash.action = engine::Sequence::create(chain);
    flash.animation = animation;
    flash.fade = fade.get();
    return flash;
}

engine::Sequence* EffectManager::flashOf(engine::Sprite* sprite, float duration)
{
    auto owner = std::find_if(m_flashes.begin(), m_flashes.end(),
                              [sprite](const SpriteFlashes& flashes) { return flashes.sprite == sprite; });
    if (owner == m_flashes.end()) {
        return nullptr;
    }
    engine::Animation* animation = attackEffectAnimation();
    Flash& flash = owner->flashes.idleOr([this, animation] { return makeFlash(animation); });
    // The shared animation can differ from the one this chain was built with, for example when its
    // frames were missing then; the kept slot is rebuilt in place.
    if (flash.animation != animation) {
        flash = makeFlash(animation);
    }
    if (!flash.action) {
        return nullptr;
    }
    flash.fade->init(duration);
    return flash.action.get();
}

void EffectManager::start(engine::Vec2 point, float duration)
{
    // A flash takes 0.2 s of animation and 0.3 s of default fade, so at ten a second about five
    // sprites are out at once. An extra sprite joins the same queue and stays in rotation after
    // its flash.
    if (m_pool.empty()) {
        engine::RefPtr<engine::Sprite> extra = makeSprite(m_made + 1);
        if (!extra) {
            return;
        }
        m_pool.push_back(extra);
    }
    engine::RefPtr<engine::Sprite> sprite = m_pool.front();
    m_pool.erase(m_pool.begin());

    sprite->stopAllActions();
    sprite->setPosition(point);
    sprite->setVisible(true);
    // The previous flash faded the sprite to 0.
    sprite->setOpacity(255);
    if (engine::Sequence* flash = flashOf(sprite.get(), duration)) {
        sprite->runAction(flash);
    }
}

void EffectManager::invisibleEffect(engine::Node* node)
{
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite) {
        return;
    }
    sprite->setVisible(false);
    auto resting = std::find(m_pool.begin(), m_pool.end(), engine::RefPtr<engine::Sprite>(sprite));
    // A sprite queued twice could be handed out for two flashes at once, the second cutting off
    // the first.
    if (resting == m_pool.end()) {
        m_pool.emplace_back(sprite);
    }
}
