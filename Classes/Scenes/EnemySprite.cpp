/*
 * Runs an enemy's life as a loop of call-backs: animate starts the idle loop and a first wait,
 * damaged plays a hit whose chain ends in damaged again, die plays the last flash, and disappear
 * fades the figure and returns to animate. The idle loop, the first wait and the final fade run on
 * the enemy itself, the hit and death chains on the effect child, so freezing an enemy means
 * stopping both. m_effectCount carries the hits between calls and decides when damaged turns to
 * die.
 */
#include "Scenes/EnemySprite.h"

#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Scenes/EffectManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"

namespace {

const char* const kEffectFrame = "main_ef_1_1.png";
// 2^31: lrand48() ÷ this is uniform in [0, 1).
constexpr double kRandomRange = 2147483648.0;
// The hit that kills: a normal enemy dies on its third, a rare one on its thirtieth.
constexpr int kLastNormalCount = 1;
constexpr int kLastRareCount = 28;

// Uniform in [2, 5) s: the time to the next hit.
float nextHitDelay()
{
    // A draw of 2^30 gives 2 + 1.5 = 3.5 s.
    return static_cast<float>(2.0 + static_cast<double>(engine::Random::lrand48()) / (kRandomRange / 3));
}

bool isPartyAlive()
{
    UserDataModel* user = GameLogicManager::sharedManager()->getUserData();
    return !user || user->getIsAlive();
}

} // namespace

engine::RefPtr<EnemySprite> EnemySprite::create(EnemyType type)
{
    engine::RefPtr<EnemySprite> made = engine::makeRef<EnemySprite>();
    if (!made->init(type)) {
        return nullptr;
    }
    return made;
}

bool EnemySprite::init(EnemyType type)
{
    // Every kind of enemy has the one figure; a rare one plays its other loop.
    if (!GameObjectSprite::init(std::string("enemy1"))) {
        return false;
    }
    setCascadeOpacityEnabled(true);
    m_type = type;
    m_effectCount = 0;
    engine::RefPtr<engine::Sprite> effect = engine::Sprite::createWithSpriteFrameName(kEffectFrame);
    // A missing picture leaves m_effect null but the enemy is still made: damaged() then plays no
    // hit and die() goes straight to disappear().
    if (effect) {
        effect->setVisible(false);
        effect->setPosition(engine::Vec2(getContentSize().width / 2, getContentSize().height / 2));
        m_effect = effect.get();
        addChild(effect, 1, kEffectTag);
    }
    return true;
}

void EnemySprite::animate()
{
    setVisible(true);
    // Has to come before the idle loop and the first wait are started, since it would cancel them.
    stopAllActions();
    if (m_effect) {
        m_effect->stopAllActions();
        m_effect->setVisible(false);
    }
    m_effectCount = 0;
    animateForever(m_type == EnemyType::Normal ? "animate1" : "animate2");
    startEffect();
}

void EnemySprite::startEffect()
{
    Chain& first = m_waits.idleOr([this] {
        engine::RefPtr<engine::DelayTime> wait = engine::DelayTime::create(0);
        return Chain{engine::Sequence::create({wait, engine::CallFunc::create([this] { damaged(); })}),
                     nullptr, wait.get()};
    });
    first.wait->init(nextHitDelay());
    runAction(first.action);
}

EnemySprite::Chain EnemySprite::makeHit(engine::Animation* flash)
{
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> chain;
    if (flash) {
        chain.push_back(engine::Animate::create(flash));
    }
    chain.push_back(engine::FadeOut::create(0.5f));
    engine::RefPtr<engine::DelayTime> wait = engine::DelayTime::create(0);
    chain.push_back(wait);
    // The call-back captures a plain pointer, so the chains the enemy keeps hold no reference back
    // to it.
    chain.push_back(engine::CallFunc::create([this] { damaged(); }));
    return Chain{engine::Sequence::create(chain), flash, wait.get()};
}

EnemySprite::Chain EnemySprite::makeDeath(engine::Animation* flash)
{
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> chain;
    if (flash) {
        chain.push_back(engine::Animate::create(flash));
    }
    chain.push_back(engine::FadeOut::create(0.3f));
    chain.push_back(engine::CallFunc::create([this] { disappear(); }));
    return Chain{engine::Sequence::create(chain), flash, nullptr};
}

void EnemySprite::damaged()
{
    // The count is of hits already played: a normal enemy survives with 0 and 1 and dies with 2,
    // on the third call; a rare one dies with 29, on the thirtieth.
    const bool lastHit = (m_type == EnemyType::Normal && m_effectCount > kLastNormalCount) ||
                         (m_type == EnemyType::Rare && m_effectCount > kLastRareCount);
    if (lastHit) {
        m_effectCount = 0;
        die();
        return;
    }
    // Nothing is scheduled on this way out, so the hits pause until damaged() or startEffect() is
    // called again. The last-hit test comes first, so an enemy at its limit still dies when the
    // party is down.
    if (!isPartyAlive() || !m_effect) {
        return;
    }
    m_effect->setVisible(true);
    m_effect->setOpacity(255);
    // Stopping first makes a tap restart the chain instead of adding a second one.
    m_effect->stopAllActions();
    // Run again from its own last call-back: the hit kept for reuse is one that is not running.
    engine::Animation* flash = EffectManager::attackEffectAnimation();
    Chain& hit = m_hits.idleOr([this, flash] { return makeHit(flash); });
    if (hit.flash != flash) {
        hit = makeHit(flash);
    }
    hit.wait->init(nextHitDelay());
    m_effect->runAction(hit.action);
    ++m_effectCount;
}

void EnemySprite::die()
{
    if (!m_effect) {
        disappear();
        return;
    }
    m_effect->setVisible(true);
    m_effect->setOpacity(255);
    // Cancels a hit chain still waiting, which would otherwise call damaged() during the death.
    m_effect->stopAllActions();
    engine::Animation* flash = EffectManager::attackEffectAnimation();
    Chain& death = m_deaths.idleOr([this, flash] { return makeDeath(flash); });
    if (death.flash != flash) {
        death = makeDeath(flash);
    }
    // The 0.2 s flash, its 0.3 s fade and the 0.3 s fade in disappear() make 0.8 s from the fatal
    // hit until the enemy is gone.
    m_effect->runAction(death.action);
}

void EnemySprite::disappear()
{
    stopAllActions();
    Chain& fade = m_fades.idleOr([this] {
        return Chain{
            engine::Sequence::create({engine::FadeOut::create(0.3f), engine::CallFunc::create([this] {
                                          // Ends visible at opacity 0: the field recycles it.
                                          animate();
                                      })}),
            nullptr, nullptr};
    });
    runAction(fade.action);
}

void EnemySprite::stopEffect()
{
    if (m_effect) {
        m_effect->stopAllActions();
        // The effect stays visible at opacity 0; damaged() and die() set 255 again before they
        // play.
        m_effect->setOpacity(0);
    }
}

void EnemySprite::stop()
{
    stopAllActions();
    stopEffect();
}

void EnemySprite::afterDisppear()
{
    if (m_delegate) {
        m_delegate->enemyAfterDisappear(m_id);
    }
}
