/*
 * Plays the ending as a chain in which each step starts the next: the background fades in, its
 * last action calls showEndText(), and the grown title calls showResetButton(). The win flag is
 * read once in init() and picks both the background and the title. Pressing the button resets the
 * game's state, fades to a new root scene and starts the logic again.
 */
#include "Scenes/GameOverScene.h"

#include "Logic/FieldModel.h"
#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Logic/UserDataModel.h"
#include "Menus/TableViewLayer.h"
#include "Platform/CustomButton.h"
#include "Platform/VisibleRect.h"
#include "Scenes/RootScene.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/actions/Actions.h"
#include "engine/input/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Transition.h"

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

bool GameOverScene::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("main_gameimage_back_boss.plist");
    UserDataModel* user = GameLogicManager::sharedManager()->getUserData();
    // Without user data the ending counts as lost. A win therefore implies a user, which the field
    // lookup below relies on.
    m_won = user && user->isKillFinalBoss();

    engine::RefPtr<engine::Sprite> background;
    if (m_won) {
        frames->addSpriteFramesWithFile("main_gameimage_back2.plist");
        FieldModel* field = ModelManager::sharedManager()->modelForFieldLevel(user->getFieldLevel());
        background =
            field ? engine::Sprite::createWithSpriteFrameName(field->getBackgroundBattle()) : nullptr;
        if (background) {
            background->setPosition(VisibleRect::center());
        }
    } else {
        background = engine::Sprite::createWithSpriteFrameName("gameover_back.png");
        if (background) {
            // Anchored by its top edge, the picture hangs from the top of the visible area
            // whatever its height.
            background->setAnchorPoint(engine::Vec2(0.5f, 1));
            background->setPosition(VisibleRect::top());
        }
    }
    if (!background) {
        // An empty sprite stands in for a missing picture, because the rest of the ending hangs on
        // this node's actions: without it neither title nor button would appear.
        background = engine::Sprite::create();
    }
    background->setOpacity(0);
    addChild(background, 0);
    // One second of waiting and one of fading bring the title in at 2 s. It grows for 0.5 s, so
    // the button starts at 2.5 s and is fully visible at 3 s.
    background->runAction(
        engine::Sequence::create({engine::DelayTime::create(1.0f), engine::FadeIn::create(1.0f),
                                  engine::CallFunc::create([this] { showEndText(); })}));
    return true;
}

void GameOverScene::showEndText()
{
    engine::RefPtr<engine::Sprite> title = engine::Sprite::createWithSpriteFrameName(
        m_won ? "main_logo_Congratulations.png" : "main_logo_gameover_.png");
    if (!title) {
        // As with the background, an empty node keeps the chain going to the button.
        title = engine::Sprite::create();
    }
    title->setScale(0);
    title->setPosition(VisibleRect::center());
    // The same z-order as the background; being added later, it is drawn above it.
    addChild(title, 0);
    title->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.5f, 1.0f), engine::CallFunc::create([this] { showResetButton(); })}));
}

void GameOverScene::showResetButton()
{
    engine::RefPtr<CustomButton> button =
        CustomButton::create("main_btn_playagain.png", [this](engine::Ref*) { onClickReset(); });
    if (!button) {
        return;
    }
    const engine::Rect visible = VisibleRect::getVisibleRect();
    // A quarter of the visible height above the bottom edge: 120 points up for a height of 480.
    button->setPosition(VisibleRect::center().x, VisibleRect::bottom().y + visible.size.height * 0.25f);
    button->setOpacity(0);
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems({button});
    // With the menu at the origin, the button's position counts in the layer's own coordinates.
    menu->setPosition(engine::Vec2(0, 0));
    addChild(menu, kResetMenuTag, kResetMenuTag);
    button->runAction(engine::FadeIn::create(0.5f));
}

void GameOverScene::onClickReset()
{
    TableViewLayer::sharedLayer();
    TableViewLayer::reset();
    PrivateUserDefault::setBossType(BossType::None);
    GameLogicManager* logic = GameLogicManager::sharedManager();
    // The reset comes before the new root scene is built, so that the scene is made from the fresh
    // state. The logic starts last, after the scene change has been requested, and also when no
    // scene could be made.
    logic->resetGame();
    engine::RefPtr<engine::Scene> root = RootScene::scene();
    if (root) {
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, root));
    }
    logic->startGameLogic();
}
