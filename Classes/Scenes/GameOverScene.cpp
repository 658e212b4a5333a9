#include "Scenes/GameOverScene.h"

#include "Scenes/RootScene.h"
#include "engine/scene/Director.h"

engine::RefPtr<engine::Scene> GameOverScene::scene()
{
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<GameOverScene> layer = create();
    if (!scene || !layer) {
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

engine::RefPtr<GameOverScene> GameOverScene::create()
{
    engine::RefPtr<GameOverScene> made = engine::makeRef<GameOverScene>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

void GameOverScene::onEnterTransitionDidFinish()
{
    engine::Layer::onEnterTransitionDidFinish();
    engine::Director::getInstance()->replaceScene(RootScene::scene());
}
