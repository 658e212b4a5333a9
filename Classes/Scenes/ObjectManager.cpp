#include "Scenes/ObjectManager.h"

ObjectManager* ObjectManager::sharedManager()
{
    static ObjectManager* instance = new ObjectManager();
    return instance;
}

bool ObjectManager::loadObject(const std::string&)
{
    return false;
}

std::string ObjectManager::spriteFrameNameForObject(const std::string&)
{
    return {};
}

engine::Animation* ObjectManager::animationByName(const std::string&, const std::string&)
{
    return nullptr;
}
