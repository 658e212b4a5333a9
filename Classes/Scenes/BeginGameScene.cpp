#include "Scenes/BeginGameScene.h"

#include "Scenes/RootScene.h"
#include "engine/scene/Director.h"

engine::RefPtr<BeginGameScene> BeginGameScene::create()
{
    engine::RefPtr<BeginGameScene> made = engine::makeRef<BeginGameScene>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

void BeginGameScene::onEnterTransitionDidFinish()
{
    engine::Scene::onEnterTransitionDidFinish();
    engine::Director::getInstance()->replaceScene(RootScene::scene());
}
