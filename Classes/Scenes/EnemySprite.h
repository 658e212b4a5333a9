// An enemy on the home battlefield, normal or rare, with its hit effect. A stand-in until the screen is
// built: an empty figure whose actions do nothing.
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
    virtual void animate();
    virtual void damaged();
    virtual void die();
    virtual void disappear();
    virtual void startEffect();
    virtual void stopEffect();
    virtual void stop();
    virtual void afterDisppear();

private:
    int m_id = 0;
    EnemyType m_type = EnemyType::Normal;
    EnemyDelegate* m_delegate = nullptr;
    int m_effectCount = 0;
};
