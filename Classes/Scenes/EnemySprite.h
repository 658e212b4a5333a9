// An enemy on the home battlefield, normal or rare, with its hit effect: it loops its idle
// animation, is hit by itself every 2 to 5 seconds (and by taps), dies on its third hit (a rare
// one on its thirtieth) and fades out, ending visible at opacity 0 for the field to recycle.
#pragma once

#include "Logic/GameKinds.h"
#include "Scenes/GameObjectSprite.h"

// Told when an enemy sprite has left the field.
class EnemyDelegate {
public:
    virtual ~EnemyDelegate() = default;
    virtual void enemyAfterDisappear(int id) = 0;
};

class EnemySprite : public GameObjectSprite {
public:
    // The tag of the hit-effect child.
    static constexpr int kEffectTag = 1;

    // Null when the description "enemy1" is missing.
    static engine::RefPtr<EnemySprite> create(EnemyType type);
    using GameObjectSprite::init;
    virtual bool init(EnemyType type);

    virtual int getID() const { return m_id; }
    virtual void setID(int id) { m_id = id; }
    virtual EnemyType getType() const { return m_type; }
    virtual void setType(EnemyType type) { m_type = type; }
    virtual EnemyDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(EnemyDelegate* delegate) { m_delegate = delegate; }
    virtual int getEffectCount() const { return m_effectCount; }
    virtual void setEffectCount(int count) { m_effectCount = count; }

    using GameObjectSprite::animate;
    // Shown afresh: idle loop ("animate1", a rare one "animate2"), no hits counted, next hit pending.
    virtual void animate();
    // A hit: the flash, a count, the next hit in 2 to 5 s; or, past the last hit, die().
    virtual void damaged();
    // The last flash, then disappear().
    virtual void die();
    // Fades out in 0.3 s (the effect with it), then animate() again.
    virtual void disappear();
    // The first hit comes in 2 to 5 s.
    virtual void startEffect();
    // The effect's actions stopped and the effect hidden (opacity 0).
    virtual void stopEffect();
    // Frozen: the enemy's and the effect's actions stopped.
    virtual void stop();
    virtual void afterDisppear();

    engine::Sprite* getEffectSprite() const { return m_effect; }

private:
    int m_id = 0;
    EnemyType m_type = EnemyType::Normal;
    EnemyDelegate* m_delegate = nullptr;
    int m_effectCount = 0;
    // A child, kept by the enemy.
    engine::Sprite* m_effect = nullptr;

    // The chains an enemy plays over and over, kept for reuse: a wait and a hit flash with its
    // wait (both ending in the next hit), the death flash, and the fade before it comes back.
    struct Chain {
        engine::RefPtr<engine::Sequence> action;
        engine::Animation* flash = nullptr;
        engine::DelayTime* wait = nullptr;
    };
    Chain makeHit(engine::Animation* flash);
    Chain makeDeath(engine::Animation* flash);

    KeptChains<Chain> m_waits;
    KeptChains<Chain> m_hits;
    KeptChains<Chain> m_deaths;
    KeptChains<Chain> m_fades;
};
