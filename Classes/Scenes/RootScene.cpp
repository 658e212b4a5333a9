#include "Scenes/RootScene.h"

engine::RefPtr<RootScene> RootScene::create()
{
    engine::RefPtr<RootScene> layer = engine::makeRef<RootScene>();
    if (!layer->init()) {
        return nullptr;
    }
    return layer;
}

engine::RefPtr<engine::Scene> RootScene::scene()
{
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<RootScene> layer = create();
    if (!scene || !layer) {
        return nullptr;
    }
    scene->addChild(layer, kTag, kTag);
    return scene;
}
