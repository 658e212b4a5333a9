#include "Scenes/EnemySprite.h"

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
    if (!GameObjectSprite::init(std::string("enemy1"))) {
        return false;
    }
    m_type = type;
    return true;
}

void EnemySprite::animate() {}

void EnemySprite::damaged() {}

void EnemySprite::die() {}

void EnemySprite::disappear() {}

void EnemySprite::startEffect() {}

void EnemySprite::stopEffect() {}

void EnemySprite::stop()
{
    stopAllActions();
}

void EnemySprite::afterDisppear() {}
