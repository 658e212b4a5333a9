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
    if (!built || built->getFrames().empty()) {
        return nullptr;
    }
    cache->addAnimation(built, "attack_effect");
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
    m_pool.reserve(2 * kPoolSize);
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
    ++m_made;
    return sprite;
}

void EffectManager::start(engine::Vec2 point, float duration)
{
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
    sprite->setOpacity(255);
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> flash;
    if (engine::Animation* animation = attackEffectAnimation()) {
        flash.push_back(engine::Animate::create(animation));
    }
    flash.push_back(engine::FadeOut::create(duration));
    flash.push_back(engine::CallFuncN::create([this](engine::Node* node) { invisibleEffect(node); }));
    sprite->runAction(engine::Sequence::create(flash));
}

void EffectManager::invisibleEffect(engine::Node* node)
{
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite) {
        return;
    }
    sprite->setVisible(false);
    auto resting = std::find(m_pool.begin(), m_pool.end(), engine::RefPtr<engine::Sprite>(sprite));
    if (resting == m_pool.end()) {
        m_pool.emplace_back(sprite);
    }
}
