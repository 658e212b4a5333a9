#include "Scenes/FellowSprite.h"

engine::RefPtr<FellowSprite> FellowSprite::create(UserSoldierModel* soldier)
{
    engine::RefPtr<FellowSprite> made = engine::makeRef<FellowSprite>();
    if (!made->init(soldier)) {
        return nullptr;
    }
    return made;
}

bool FellowSprite::init(UserSoldierModel*)
{
    return GameObjectSprite::init(std::string("player"));
}

void FellowSprite::animate() {}

void FellowSprite::attack(engine::Ref*) {}

void FellowSprite::die() {}

void FellowSprite::setLevel(int level)
{
    GameObjectSprite::setLevel(level);
}
