#include "Scenes/EffectManager.h"

#include "Platform/CommonFunction.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/actions/AnimationCache.h"
#include "engine/base/Value.h"

namespace {
const char* const kFrame = "main_ef_1_1.png";
const char* const kAnimation = "attack_effect";
constexpr int kPoolSize = 10;
constexpr int kZOrder = 100;
} // namespace

engine::RefPtr<EffectManager> EffectManager::create(engine::Node* host)
{
    engine::RefPtr<EffectManager> made = engine::makeRef<EffectManager>();
    if (!made->init(host)) {
        return nullptr;
    }
    return made;
}

engine::RefPtr<engine::Sprite> EffectManager::makeSprite(int number)
{
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(kFrame);
    if (!sprite) {
        sprite = engine::Sprite::create();
    }
    sprite->setVisible(false);
    sprite->setUserObject(engine::Integer::create(number));
    return sprite;
}

bool EffectManager::init(engine::Node* host)
{
    for (int i = 1; i <= kPoolSize; ++i) {
        engine::RefPtr<engine::Sprite> sprite = makeSprite(i);
        if (host) {
            host->addChild(sprite, kZOrder);
        }
        m_pool.push_back(sprite);
    }
    m_made = kPoolSize;
    return true;
}

void EffectManager::start(engine::Vec2 point, float duration)
{
    if (m_pool.empty()) {
        m_pool.push_back(makeSprite(++m_made));
    }
    engine::RefPtr<engine::Sprite> sprite = m_pool.front();
    m_pool.pop_front();
    sprite->stopAllActions();
    sprite->setPosition(point);
    sprite->setVisible(true);
    sprite->setOpacity(255);
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    if (!cache->animationByName(kAnimation)) {
        engine::RefPtr<engine::Animation> built =
            CommonFunction::createCCAnimation("main_ef_1_%d.png", 1, 2, 0.1f);
        if (built) {
            cache->addAnimation(built, kAnimation);
        }
    }
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
    if (engine::Animation* hit = cache->animationByName(kAnimation)) {
        steps.push_back(engine::Animate::create(engine::RefPtr<engine::Animation>(hit)));
    }
    steps.push_back(engine::FadeOut::create(duration));
    steps.push_back(engine::CallFuncN::create([this](engine::Node* node) { invisibleEffect(node); }));
    sprite->runAction(engine::Sequence::create(steps));
}

void EffectManager::invisibleEffect(engine::Node* sprite)
{
    auto* flash = dynamic_cast<engine::Sprite*>(sprite);
    if (!flash) {
        return;
    }
    flash->setVisible(false);
    m_pool.push_back(engine::RefPtr<engine::Sprite>(flash));
}
