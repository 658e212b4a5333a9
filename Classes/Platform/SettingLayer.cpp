#include "Platform/SettingLayer.h"

#include "Logic/GameLogicManager.h"
#include "Menus/TableViewLayer.h"
#include "Platform/CommonFunction.h"
#include "Platform/GlobalParam.h"
#include "Platform/NativeInterface.h"
#include "Platform/ShellConfig.h"
#include "Platform/SpriteFrameMenuItem.h"
#include "Platform/VisibleRect.h"
#include "Scenes/BeginGameScene.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"

namespace {

const char* const kBackgroundFrame = "main_config_background.png";
const char* const kHelpFrame = "title_btn_help.png";
const char* const kSpeakerOnFrame = "title_btn_speaker_on.png";
const char* const kSpeakerOffFrame = "title_btn_speaker_off.png";
const char* const kRankingFrame = "title_btn_worldranking.png";
const char* const kMoreAppsFrame = "title_btn_moreapps.png";
const char* const kResetFrame = "title_btn_reset.png";
const char* const kButtonSound = "SE_Button.mp3";
const engine::Color3B kPressedTint(166, 166, 166);

engine::RefPtr<SpriteFrameMenuItem> button(const char* frame, SpriteFrameMenuItem::Callback callback)
{
    engine::RefPtr<SpriteFrameMenuItem> item = SpriteFrameMenuItem::create(frame, frame, std::move(callback));
    if (item) {
        item->setSelectedColor(kPressedTint);
    }
    return item;
}

} // namespace

engine::RefPtr<SettingLayer> SettingLayer::create()
{
    engine::RefPtr<SettingLayer> made = engine::makeRef<SettingLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool SettingLayer::init()
{
    m_visibleSize = VisibleRect::getVisibleRect().size;
    if (!engine::LayerColor::init(engine::Color4B(0, 0, 0, 0), m_visibleSize.width, m_visibleSize.height)) {
        return false;
    }
    m_centre = VisibleRect::center();
    engine::RefPtr<engine::Sprite> background = engine::Sprite::createWithSpriteFrameName(kBackgroundFrame);
    if (background) {
        background->setPosition(m_centre);
        addChild(background, kBackgroundTag, kBackgroundTag);
    }

    engine::RefPtr<SpriteFrameMenuItem> help = button(kHelpFrame, [this](engine::Ref*) { onClickHelp(); });
    engine::RefPtr<SpriteFrameMenuItem> speakerOn = button(kSpeakerOnFrame, nullptr);
    engine::RefPtr<SpriteFrameMenuItem> speakerOff = button(kSpeakerOffFrame, nullptr);
    engine::RefPtr<SpriteFrameMenuItem> ranking =
        button(kRankingFrame, [this](engine::Ref*) { onClickRanking(); });
    engine::RefPtr<SpriteFrameMenuItem> moreApps =
        button(kMoreAppsFrame, [this](engine::Ref*) { onClickVemora(); });
    engine::RefPtr<SpriteFrameMenuItem> reset = button(kResetFrame, [this](engine::Ref*) { onClickReset(); });
    if (!help || !speakerOn || !speakerOff || !ranking || !moreApps || !reset) {
        return false;
    }
    engine::RefPtr<engine::MenuItemToggle> sound =
        engine::MenuItemToggle::create([this](engine::Ref*) { onClickSound(); }, {speakerOn, speakerOff});
    if (!sound) {
        return false;
    }
    sound->setSelectedIndex(PrivateUserDefault::getSound() ? 0 : 1);
    m_sound = sound.get();

    std::vector<engine::RefPtr<engine::MenuItem>> items = {help, sound, ranking, moreApps, reset};
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems(items);
    menu->alignItemsVerticallyWithPadding(kPadding);
    const float ad = CommonFunction::getAdHeight();
    const float tab = GlobalParam::sharedInstance()->getTabHeight();
    const float hud = GlobalParam::sharedInstance()->getHUDHeight();
    menu->setPosition(
        engine::Vec2(m_centre.x, ad + tab + (m_visibleSize.height - tab - hud - 2 * ad) * 0.5f));

    // On a small screen the column shrinks, with its spacing, to fit between the HUD and the tabs.
    const float column = items.front()->getBoundingBox().getMaxY() - items.back()->getBoundingBox().getMinY();
    const float room = m_visibleSize.height - 2 * ad - hud - tab - 20;
    if (column > room && column > 0) {
        const float factor = room / column;
        for (const auto& item : items) {
            item->setScale(factor);
        }
        menu->alignItemsVerticallyWithPadding(kPadding * factor);
    }
    addChild(menu, kMenuTag, kMenuTag);
    m_menu = menu.get();
    return true;
}

void SettingLayer::active()
{
    setVisible(true);
    EngineExt::NativeInterface::showIconAd(1, true);
}

void SettingLayer::deactive()
{
    setVisible(false);
}

void SettingLayer::onClickHelp()
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    TableViewLayer::sharedLayer()->showHelpLayer();
}

void SettingLayer::onClickSound()
{
    PrivateUserDefault::setSound(!PrivateUserDefault::getSound());
    if (PrivateUserDefault::getSound()) {
        CommonFunction::myEffectPlayWithFile(kButtonSound);
    } else {
        CommonFunction::stopAllMyEffects();
        CommonFunction::stopBackPlayMusic();
    }
}

void SettingLayer::onClickRanking()
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    EngineExt::NativeInterface::leaderBoard();
    EngineExt::NativeInterface::showOptionalAdRank();
}

void SettingLayer::onClickVemora()
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    switch (engine::Director::getInstance()->getTargetPlatform()) {
    case engine::TargetPlatform::Android:
        EngineExt::NativeInterface::launchUrl(ShellConfig::webPage(kAndroidAppsPath));
        break;
    case engine::TargetPlatform::IPhone:
    case engine::TargetPlatform::IPad:
        EngineExt::NativeInterface::launchUrl(ShellConfig::webPage(kIOSAppsPath));
        break;
    default: break;
    }
    PrivateUserDefault::setLastViewDateMoreApps(static_cast<int>(engine::Clock::timeSeconds()));
}

void SettingLayer::onClickReset()
{
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float width = 0.7f * m_visibleSize.width;
    engine::RefPtr<PopUpLayer> box =
        PopUpLayer::create(engine::Vec2(window.width / 2, window.height / 2),
                           engine::Size(width, width * 236 / 401), kResetQuestion, true);
    if (!box) {
        return;
    }
    box->setDelegate(this);
    removeChildByTag(kResetQuestionTag);
    addChild(box, kResetQuestionTag, kResetQuestionTag);
    m_menu->setEnabled(false);
}

bool SettingLayer::popUpShouldRemoveByClickOK(PopUpLayer* box)
{
    if (!box || box->getTag() != kResetQuestionTag) {
        return true;
    }
    PrivateUserDefault::setBossType(BossType::None);
    GameLogicManager* logic = GameLogicManager::sharedManager();
    logic->stopGameLogic();
    logic->resetGame();
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(
        kFadeSeconds, BeginGameScene::create(), engine::Color3B(255, 255, 255)));
    return true;
}

bool SettingLayer::popUpShouldRemoveByClickCancel(PopUpLayer* box)
{
    (void)box;
    m_menu->setEnabled(true);
    return true;
}
