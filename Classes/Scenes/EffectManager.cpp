#include "Scenes/EffectManager.h"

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
    return host != nullptr;
}

void EffectManager::start(engine::Vec2 point)
{
    (void)point;
}
