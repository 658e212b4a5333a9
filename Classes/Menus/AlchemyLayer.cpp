/*
 * Builds the summon screen from layered pictures and one button, and hands over to the shared
 * table view when that button is pressed. After a successful create(), active() shows the screen
 * and registers it as an observer of the table view; deactive() hides it and unregisters it. A
 * press disables the menu and alchemyViewDidHide() enables it again, so the button takes no second
 * press in between.
 */
#include "Menus/AlchemyLayer.h"

#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Menus/TableViewLayer.h"
#include "Platform/CommonFunction.h"
#include "Platform/NativeInterface.h"
#include "Platform/SpriteFrameMenuItem.h"
#include "Platform/VisibleRect.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace {
const char* const kBackgroundFrame = "main_back_4_1.png";
const char* const kDoorFrame = "main_back_4_3b.png";
const char* const kCircleFrame = "main_back_4_2a.png";
const char* const kButtonFrame = "main_btn_summons.png";
const char* const kMusic = "BGM_Summon.mp3";
const char* const kButtonSound = "SE_Button.mp3";
const char* const kNewMonsterNotice = "change_new_monster";
const engine::Color3B kPressedColor(166, 166, 166);

// A missing frame gives an empty sprite and a warning, so a lost picture leaves a gap on the
// screen but doesn't make init() fail.
engine::RefPtr<engine::Sprite> frameOrEmpty(const char* frameName)
{
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!sprite) {
        engine::logWarning("AlchemyLayer: no sprite frame %s", frameName);
        sprite = engine::Sprite::create();
    }
    return sprite;
}
} // namespace

engine::RefPtr<AlchemyLayer> AlchemyLayer::create()
{
    engine::RefPtr<AlchemyLayer> made = engine::makeRef<AlchemyLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool AlchemyLayer::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    const engine::Rect visible = VisibleRect::getVisibleRect();
    setContentSize(visible.size);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(window.width / 2, window.height / 2);

    engine::RefPtr<engine::Sprite> background = frameOrEmpty(kBackgroundFrame);
    background->setPosition(centre);
    addChild(background, kBackgroundTag, kBackgroundTag);

    engine::RefPtr<engine::Sprite> door = frameOrEmpty(kDoorFrame);
    door->setPosition(engine::Vec2(centre.x, kDoorHeightShare * window.height));
    addChild(door, kDoorTag, kDoorTag);
    const engine::Rect doorBox = door->getBoundingBox();

    engine::RefPtr<engine::Sprite> circle = frameOrEmpty(kCircleFrame);
    const float circleHeight = circle->getBoundingBox().size.height;
    // Placed relative to the door's lower edge: with that edge at 100 and a circle 200 high, y is
    // 140.
    circle->setPosition(engine::Vec2(centre.x, doorBox.getMinY() + 0.2f * circleHeight));
    addChild(circle, kCircleTag, kCircleTag);

    engine::RefPtr<SpriteFrameMenuItem> button = SpriteFrameMenuItem::create(
        kButtonFrame, kButtonFrame, [this](engine::Ref* sender) { onClickAlchemyList(sender); });
    // Unlike the pictures, the button is required: without it init() fails and create() returns
    // null.
    if (!button) {
        engine::logError("AlchemyLayer: no summon button frame %s", kButtonFrame);
        return false;
    }
    button->setSelectedColor(kPressedColor);
    button->setPosition(engine::Vec2(centre.x, doorBox.getMinY() + 0.425f * doorBox.size.height));
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems({button});
    menu->setPosition(engine::Vec2(0, 0));
    addChild(menu, kMenuTag, kMenuTag);
    // Kept for setMenuEnable(), which uses it without a null check and so needs a successful
    // init() first.
    m_menu = menu.get();
    return true;
}

void AlchemyLayer::active()
{
    setVisible(true);
    EngineExt::NativeInterface::showIconAd(1, true);
    CommonFunction::stopBackPlayMusic();
    CommonFunction::myBackgroundMusicPlayWithFile(kMusic, true);
    TableViewLayer::sharedLayer()->addObserver(this);
}

void AlchemyLayer::deactive()
{
    setVisible(false);
    // Pairs with addObserver() in active(), so the table view doesn't keep a hidden screen
    // registered.
    TableViewLayer::sharedLayer()->removeObserver(this);
}

void AlchemyLayer::setMenuEnable(bool enabled)
{
    m_menu->setEnabled(enabled);
}

void AlchemyLayer::onClickAlchemyList(engine::Ref* sender)
{
    (void)sender;
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    TableViewLayer::sharedLayer()->showAlchemyLayer();
    setMenuEnable(false);
    // The mark is cleared before the notice goes out, so observers that read it see the new state.
    // Without user data the notice is still posted.
    if (UserDataModel* user = GameLogicManager::sharedManager()->getUserData()) {
        user->setHaveNoNewMonsterMark();
    }
    engine::NotificationCenter::getInstance()->postNotification(kNewMonsterNotice);
}

void AlchemyLayer::alchemyViewDidHide()
{
    setMenuEnable(true);
}
