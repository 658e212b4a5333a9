// The purchase shop, the settings tab and the help screen, for the README: each laid out under a
// heads-up display and above the tab bar as the root scene leaves room for them, over the gold
// field's background.
#include "InApp/IAPLayer.h"
#include "Logic/GameLogicManager.h"
#include "Menus/TableViewLayer.h"
#include "Platform/GlobalParam.h"
#include "Platform/HelpLayer.h"
#include "Platform/SettingLayer.h"
#include "Platform/VisibleRect.h"
#include "ScreenPictures.h"
#include "engine/scene/Sprite.h"

namespace {

// The bars of the root scene the screens lay themselves out between.
constexpr float kHudHeight = 60;
constexpr float kTabHeight = 50;

engine::RefPtr<engine::Scene> fieldScene()
{
    VisibleRect::reset();
    GlobalParam::sharedInstance()->setHUDHeight(kHudHeight);
    GlobalParam::sharedInstance()->setTabHeight(kTabHeight);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Sprite> back = engine::Sprite::createWithSpriteFrameName("main_back_2.png");
    if (back) {
        back->setAnchorPoint(engine::Vec2(0, 0));
        scene->addChild(back, 0);
    }
    return scene;
}

void showShop(quilltest::ScreenHarness& screen, int question)
{
    GameLogicManager::sharedManager()->startGameLogic();
    GameLogicManager::sharedManager()->startNewGame();
    TableViewLayer::reset();
    engine::RefPtr<engine::Scene> scene = fieldScene();
    scene->addChild(engine::RefPtr<engine::Node>(TableViewLayer::sharedLayer()), 8, 8);
    screen.show(scene);
    TableViewLayer::sharedLayer()->showIAPLayer();
    screen.stepSeconds(0.3f);
    if (question >= 0) {
        TableViewLayer::sharedLayer()->getIAPLayer()->showConfirmPopUp(question);
        screen.stepSeconds(0.3f);
    }
}

} // namespace

QUILL_SCREEN_PICTURE(purchase_shop)
{
    showShop(screen, -1);
}

QUILL_SCREEN_PICTURE(purchase_shop_question)
{
    showShop(screen, 8);
}

QUILL_SCREEN_PICTURE(settings)
{
    engine::RefPtr<engine::Scene> scene = fieldScene();
    scene->addChild(SettingLayer::create(), 1);
    screen.show(scene);
    screen.stepSeconds(0.2f);
}

QUILL_SCREEN_PICTURE(help)
{
    engine::RefPtr<engine::Scene> scene = fieldScene();
    scene->addChild(HelpLayer::create(), 1);
    screen.show(scene);
}
