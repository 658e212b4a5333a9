#include "Scenes/GameObjectSprite.h"

engine::RefPtr<GameObjectSprite> GameObjectSprite::create(const std::string& objectName)
{
    engine::RefPtr<GameObjectSprite> made = engine::makeRef<GameObjectSprite>();
    if (!made->init(objectName)) {
        return nullptr;
    }
    return made;
}

bool GameObjectSprite::init(const std::string& objectName)
{
    if (!engine::Sprite::init()) {
        return false;
    }
    m_name = objectName;
    m_level = 0;
    m_expPerSecond = 0;
    m_exp = 0;
    return true;
}

void GameObjectSprite::animate(const std::string&)
{
    afterAnimate();
}

void GameObjectSprite::animateForever(const std::string&) {}

void GameObjectSprite::restore()
{
    stopAllActions();
}
