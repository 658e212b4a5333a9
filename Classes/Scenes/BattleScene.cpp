#include "Scenes/BattleScene.h"

#include "Scenes/RootScene.h"
#include "engine/scene/Director.h"

engine::RefPtr<engine::Scene> BattleScene::scene(int bossLevel)
{
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<BattleScene> layer = create(bossLevel);
    if (!scene || !layer) {
        return nullptr;
    }
    scene->addChild(layer, kTag, kTag);
    return scene;
}

engine::RefPtr<BattleScene> BattleScene::create(int bossLevel)
{
    engine::RefPtr<BattleScene> made = engine::makeRef<BattleScene>();
    if (!made->init(bossLevel)) {
        return nullptr;
    }
    return made;
}

bool BattleScene::init(int bossLevel)
{
    if (!engine::Layer::init()) {
        return false;
    }
    m_bossLevel = bossLevel;
    return true;
}

void BattleScene::onEnterTransitionDidFinish()
{
    engine::Layer::onEnterTransitionDidFinish();
    engine::Director::getInstance()->replaceScene(RootScene::scene());
}
