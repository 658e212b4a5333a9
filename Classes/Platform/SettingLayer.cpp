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
#include "engine/draw/Scale9Sprite.h"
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

const char* const kChoicePlateFrame = "main_plate_time.png";
const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
constexpr float kChoiceFontSize = 12;
constexpr float kChoiceHeight = 28;
// A sample that each style writes its own way, short enough for half the column.
constexpr long long kSampleNumber = 12345;

// A plate of `size` with `text` in the middle; the label is handed back to be changed later.
engine::RefPtr<engine::Node> choicePlate(const engine::Size& size, const std::string& text,
                                         engine::LabelTTF** label, bool pressed)
{
    engine::RefPtr<engine::Scale9Sprite> plate =
        engine::Scale9Sprite::createWithSpriteFrameName(kChoicePlateFrame, engine::Rect(10, 9, 300, 12));
    engine::RefPtr<engine::LabelTTF> caption = engine::LabelTTF::create(text, kFontName, kChoiceFontSize);
    if (!plate || !caption) {
        return nullptr;
    }
    plate->setContentSize(size);
    // Kept inside its plate whatever the text.
    const float room = size.width - 12;
    if (caption->getContentSize().width > room && room > 0) {
        caption->setScale(room / caption->getContentSize().width);
    }
    caption->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    plate->addChild(caption);
    if (pressed) {
        plate->setColor(kPressedTint);
        caption->setColor(kPressedTint);
    }
    if (label) {
        *label = caption.get();
    }
    return plate;
}

// A text button: both of its images carry the text, so both labels change together.
engine::RefPtr<engine::MenuItemSprite> choiceButton(const engine::Size& size, const std::string& text,
                                                    std::vector<engine::LabelTTF*>& labels,
                                                    engine::MenuItem::Callback callback)
{
    engine::LabelTTF* normalLabel = nullptr;
    engine::LabelTTF* pressedLabel = nullptr;
    engine::RefPtr<engine::Node> normal = choicePlate(size, text, &normalLabel, false);
    engine::RefPtr<engine::Node> pressed = choicePlate(size, text, &pressedLabel, true);
    if (!normal || !pressed) {
        return nullptr;
    }
    labels = {normalLabel, pressedLabel};
    return engine::MenuItemSprite::create(normal, pressed, std::move(callback));
}

void setLabels(const std::vector<engine::LabelTTF*>& labels, const std::string& text)
{
    for (engine::LabelTTF* label : labels) {
        label->setString(text);
    }
}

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

    // The column and the row of choices under it fit between the HUD and the tabs: on a small
    // screen, or a phone's screen with the tabs in, they shrink together with their spacing.
    const float column = items.front()->getBoundingBox().getMaxY() - items.back()->getBoundingBox().getMinY();
    const float choices = kPadding + kChoiceHeight;
    const float room = m_visibleSize.height - 2 * ad - hud - tab - 20;
    float factor = 1;
    if (column + choices > room && column + choices > 0) {
        factor = room / (column + choices);
        for (const auto& item : items) {
            item->setScale(factor);
        }
        menu->alignItemsVerticallyWithPadding(kPadding * factor);
    }
    // Both share the middle of that room; the column stands half the choices' height above it.
    menu->setPosition(engine::Vec2(m_centre.x, ad + tab + (m_visibleSize.height - tab - hud - 2 * ad) * 0.5f +
                                                   choices * factor * 0.5f));
    addChild(menu, kMenuTag, kMenuTag);
    m_menu = menu.get();
    return initChoices(items.front()->getBoundingBox().size.width, items.back()->getScale(),
                       menu->getPositionY() + items.back()->getBoundingBox().getMinY());
}

bool SettingLayer::initChoices(float columnWidth, float scale, float columnBottom)
{
    constexpr int kChoices = 3;
    const engine::Size size((columnWidth - (kChoices - 1) * kPadding * scale) / kChoices / scale,
                            kChoiceHeight);
    engine::RefPtr<engine::MenuItemSprite> numbers =
        choiceButton(size, numberStyleText(NumberFormatter::getStyle()), m_numberStyleLabels,
                     [this](engine::Ref*) { onClickNumberStyle(); });
    engine::RefPtr<engine::MenuItemSprite> welcome =
        choiceButton(size, PrivateUserDefault::getWelcomeBack() ? kWelcomeOnText : kWelcomeOffText,
                     m_welcomeBackLabels, [this](engine::Ref*) { onClickWelcomeBack(); });
    engine::RefPtr<engine::MenuItemSprite> frameRate = makeFrameRateChoice(size);
    if (!numbers || !welcome || !frameRate) {
        return false;
    }
    m_numberStyleLabel = m_numberStyleLabels.front();
    m_welcomeBackLabel = m_welcomeBackLabels.front();
    numbers->setScale(scale);
    welcome->setScale(scale);
    frameRate->setScale(scale);
    engine::RefPtr<engine::Menu> choices = engine::Menu::createWithItems({numbers, welcome, frameRate});
    choices->alignItemsHorizontallyWithPadding(kPadding * scale);
    choices->setPosition(engine::Vec2(m_centre.x, columnBottom - (kPadding + kChoiceHeight / 2) * scale));
    addChild(choices, kChoicesTag, kChoicesTag);
    m_choices = choices.get();
    return true;
}

std::string SettingLayer::numberStyleText(NumberStyle style)
{
    return "すうじ　" + NumberFormatter::format(kSampleNumber, ',', style);
}

void SettingLayer::onClickNumberStyle()
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    const NumberStyle next = NumberFormatter::nextStyle(NumberFormatter::getStyle());
    NumberFormatter::setStyle(next);
    setLabels(m_numberStyleLabels, numberStyleText(next));
}

void SettingLayer::onClickWelcomeBack()
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    const bool on = !PrivateUserDefault::getWelcomeBack();
    PrivateUserDefault::setWelcomeBack(on);
    setLabels(m_welcomeBackLabels, on ? kWelcomeOnText : kWelcomeOffText);
}

engine::RefPtr<engine::MenuItemSprite> SettingLayer::makeFrameRateChoice(const engine::Size& size)
{
    return choiceButton(size, frameRateText(PrivateUserDefault::getFrameRate()), m_frameRateLabels,
                        [this](engine::Ref*) { onClickFrameRate(); });
}

std::string SettingLayer::frameRateText(int framesPerSecond)
{
    return "FPS　" + std::to_string(framesPerSecond);
}

void SettingLayer::applyFrameRate(int framesPerSecond)
{
    engine::Director::getInstance()->setAnimationInterval(1.0 / (framesPerSecond == 30 ? 30 : 60));
}

void SettingLayer::onClickFrameRate()
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    const int next = PrivateUserDefault::getFrameRate() == 60 ? 30 : 60;
    PrivateUserDefault::setFrameRate(next);
    applyFrameRate(next);
    setLabels(m_frameRateLabels, frameRateText(next));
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
    PrivateUserDefault::setLastViewDateMoreApps(engine::Clock::timeSeconds());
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
    m_choices->setEnabled(false);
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
    m_choices->setEnabled(true);
    return true;
}
