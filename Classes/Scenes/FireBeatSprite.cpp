#include "Scenes/FireBeatSprite.h"

engine::RefPtr<FireBeatSprite> FireBeatSprite::create()
{
    engine::RefPtr<FireBeatSprite> made = engine::makeRef<FireBeatSprite>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

void FireBeatSprite::fire() {}

void FireBeatSprite::up()
{
    m_state = 1;
}

void FireBeatSprite::down()
{
    m_state = 2;
}
