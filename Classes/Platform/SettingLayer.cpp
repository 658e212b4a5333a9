/*
 * Builds the settings screen and answers its presses: a column of picture buttons in one menu, and
 * text plates in a second menu to its right. init() lays out the column first, because
 * initChoices() places the plates from the column's measured edges. A press on a plate works out
 * the next value, stores it and rewrites the plate's captions, so the plate shows the choice now
 * in force. The reset question switches both menus off while it is open, with this layer as its
 * delegate: Cancel switches them back on, OK resets the game and replaces the scene.
 */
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
#include "engine/base/Log.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"

#include <algorithm>

namespace {

const char* const kBackgroundFrame = "main_config_background.png";
const char* const kHelpFrame = "title_btn_help.png";
const char* const kSpeakerOnFrame = "title_btn_speaker_on.png";
const char* const kSpeakerOffFrame = "title_btn_speaker_off.png";
const char* const kRankingFrame = "title_btn_worldranking.png";
const char* const kMoreAppsFrame = "title_btn_moreapps.png";
const char* const kResetFrame = "title_btn_reset.png";
const char* const kButtonSound = "SE_Button.mp3";
// Multiplied into a picture's colours, this leaves about 65% of their brightness (166 / 255), so
// no separate pressed pictures are needed.
const engine::Color3B kPressedTint(166, 166, 166);

const char* const kChoicePlateFrame = "main_plate_time.png";
const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
// The game's pixel font is sharpest at whole multiples of its 8-dot em: 12 points is 3 pixels a
// dot on a 2x screen.
constexpr float kChoiceFontSize = 12;
// A choice plate at its natural size: two lines of text with room round them, about a
// fingertip high.
constexpr float kChoiceWidth = 76;
constexpr float kChoiceHeight = 48;
// Between the text and the plate's rim (across, and up and down clear of the plate's 9-point
// rim), and between two plates.
constexpr float kChoicePaddingX = 4;
// On a 48-point plate this leaves 48 - 2 * 10 = 28 points for text, a little more than the 24 that
// two 12-point lines take.
constexpr float kChoicePaddingY = 10;
constexpr float kChoiceGap = 8;
// Between a plate and the column or the screen's edge: small, so that on a 9:16 screen, where
// the column keeps its natural width, "おかえり" still fits its plate at full size.
constexpr float kChoiceMargin = 2;
// A sample that each style writes its own way, short enough for a plate's line.
constexpr long long kSampleNumber = 12345;

// A plate of `size` with `text` in the middle; the label is handed back to be changed later.
engine::RefPtr<engine::Node> choicePlate(const engine::Size& size, const std::string& text,
                                         engine::LabelTTF** label, bool pressed)
{
    // The rectangle marks the middle part that stretches. The rim round it keeps its thickness
    // when setContentSize() makes the plate far narrower and taller than its picture.
    engine::RefPtr<engine::Scale9Sprite> plate =
        engine::Scale9Sprite::createWithSpriteFrameName(kChoicePlateFrame, engine::Rect(10, 9, 300, 12));
    engine::RefPtr<engine::LabelTTF> caption = engine::LabelTTF::create(text, kFontName, kChoiceFontSize);
    // On failure `*label` is left as it was, so the caller must test the returned plate before
    // using the label.
    if (!plate || !caption) {
        return nullptr;
    }
    plate->setContentSize(size);
    caption->setHorizontalAlignment(engine::TextHAlignment::Center);
    caption->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    plate->addChild(caption);
    // The caption is tinted as well as the plate, so the whole button darkens together.
    if (pressed) {
        plate->setColor(kPressedTint);
        caption->setColor(kPressedTint);
    }
    if (label) {
        *label = caption.get();
    }
    return plate;
}

// Keeps a caption inside its plate, the padding left free all round, whatever its text.
void fitCaption(engine::LabelTTF* caption, const engine::Size& plate)
{
    // Starting from full size matters when a caption is changed: a long text may have shrunk the
    // label, and a shorter one must grow back. It is also the scale that stays when the text is
    // empty or the plate has no room inside its padding.
    caption->setScale(1);
    const engine::Size text = caption->getContentSize();
    const float roomX = plate.width - 2 * kChoicePaddingX;
    const float roomY = plate.height - 2 * kChoicePaddingY;
    if (text.width > 0 && text.height > 0 && roomX > 0 && roomY > 0) {
        // The tighter direction decides, and 1.0 keeps short text from being enlarged. On a 76 by
        // 48 plate the room is 68 by 28, so a text of 85 by 24 gets min(1, 0.8, 1.17) = 0.8.
        caption->setScale(std::min({1.0f, roomX / text.width, roomY / text.height}));
    }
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
    // Filled only once both plates exist, so after a failure the caller's list is unchanged. The
    // pointers own nothing: each label lives as long as the plate it is a child of, and the list
    // must not be used after the button is gone.
    labels = {normalLabel, pressedLabel};
    for (engine::LabelTTF* label : labels) {
        fitCaption(label, size);
    }
    return engine::MenuItemSprite::create(normal, pressed, std::move(callback));
}

// Changes the text on the normal and the pressed image alike, then fits it again, since the new
// text may have another width. The plate's content size does not include the button's own scale,
// so the fit also holds for plates that initChoices() shrank.
void setLabels(const std::vector<engine::LabelTTF*>& labels, const std::string& text)
{
    for (engine::LabelTTF* label : labels) {
        label->setString(text);
        if (engine::Node* plate = label->getParent()) {
            fitCaption(label, plate->getContentSize());
        }
    }
}

// Uses one frame for both states and tells them apart by the tint alone. Returns null when the
// item cannot be made, which init() checks for all the buttons at once.
engine::RefPtr<SpriteFrameMenuItem> button(const char* frame, SpriteFrameMenuItem::Callback callback)
{
    engine::RefPtr<SpriteFrameMenuItem> item = SpriteFrameMenuItem::create(frame, frame, std::move(callback));
    if (item) {
        item->setSelectedColor(kPressedTint);
    }
    return item;
}

} // namespace

// Hands out a layer only when init() succeeded, so callers must be ready for null.
engine::RefPtr<SettingLayer> SettingLayer::create()
{
    engine::RefPtr<SettingLayer> made = engine::makeRef<SettingLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

// Fails when a button, the sound toggle or a choice plate cannot be made; a missing background is
// merely left out. The button callbacks hold a plain `this`, which fits because the buttons are
// descendants of this layer.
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
    // The two speaker images have no callback of their own; the toggle that holds them reports the
    // press.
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
    // Index 0 is the "on" image. onClickSound() flips the stored setting without touching the
    // toggle, so the two agree only because they start out agreeing here.
    sound->setSelectedIndex(PrivateUserDefault::getSound() ? 0 : 1);
    m_sound = sound.get();

    // The order is top to bottom on the screen, and the measuring below relies on it: front()
    // gives the column's top edge and back() its bottom edge.
    std::vector<engine::RefPtr<engine::MenuItem>> items = {help, sound, ranking, moreApps, reset};
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems(items);
    menu->alignItemsVerticallyWithPadding(kPadding);
    const float ad = CommonFunction::getAdHeight();
    const float tab = GlobalParam::sharedInstance()->getTabHeight();
    const float hud = GlobalParam::sharedInstance()->getHUDHeight();

    // The column fits between the HUD and the tabs: on a small screen, or a phone's screen with
    // the tabs in, the buttons shrink together with their spacing. The choices take no room
    // from it: they stand beside it.
    const float column = items.front()->getBoundingBox().getMaxY() - items.back()->getBoundingBox().getMinY();
    // The 20 points are a margin of 10 at each end. With a height of 480, ad 50, tabs 40 and HUD
    // 30, the room is 480 - 100 - 30 - 40 - 20 = 290.
    const float room = m_visibleSize.height - 2 * ad - hud - tab - 20;
    if (column > room && column > 0) {
        const float factor = room / column;
        for (const auto& item : items) {
            item->setScale(factor);
        }
        // The first alignment used full-size buttons, so the positions must be worked out again. A
        // column of 400 in a room of 290 gives a factor of 0.725 for both the buttons and the
        // gaps.
        menu->alignItemsVerticallyWithPadding(kPadding * factor);
    }
    // This is the middle of the space between the lower ad and tabs and the HUD and upper ad. With
    // the numbers above it is 50 + 40 + 310 / 2 = 245, halfway between the room's ends at 100 and
    // 390.
    menu->setPosition(
        engine::Vec2(m_centre.x, ad + tab + (m_visibleSize.height - tab - hud - 2 * ad) * 0.5f));
    addChild(menu, kMenuTag, kMenuTag);
    m_menu = menu.get();

    // Read after any shrinking, so that the plates are placed against the column as it is finally
    // shown.
    const engine::Rect first = items.front()->getBoundingBox();
    const engine::Rect last = items.back()->getBoundingBox();
    const float bottom = ad + tab + 10;
    // The buttons' boxes are relative to the menu, so its position is added to get layer
    // coordinates, which initChoices() expects.
    return initChoices(menu->getPositionX() + first.getMaxX(), menu->getPositionY() + last.getMinY(), bottom,
                       bottom + room);
}

// Gives the centre of a slot in layer coordinates; m_choiceX, m_choiceBottom and m_choiceScale
// must be set first. With three slots at scale 1 the step is 56, so slot 2 is centred 24 above
// m_choiceBottom and slot 0 at 2 * 56 + 24 = 136.
engine::Vec2 SettingLayer::choiceSlotPosition(int slot) const
{
    // Slot 0 on top; the last one level with the column's bottom button.
    const float step = (kChoiceHeight + kChoiceGap) * m_choiceScale;
    const float fromBottom = static_cast<float>(kChoiceSlots - 1 - slot);
    return engine::Vec2(m_choiceX, m_choiceBottom + fromBottom * step + kChoiceHeight * m_choiceScale / 2);
}

// Puts a text button in a free slot and fills `labels` for later setLabels() calls. Returns null,
// adding nothing, for a slot out of range, a slot already taken or a button that cannot be made.
// The plate size, scale and position must be ready, so initChoices() works them out before its
// first call.
engine::MenuItemSprite* SettingLayer::addChoice(int slot, const std::string& text,
                                                std::vector<engine::LabelTTF*>& labels,
                                                engine::MenuItem::Callback callback)
{
    if (!m_choices || slot < 0 || slot >= kChoiceSlots) {
        engine::logWarning("SettingLayer: no choice slot %d (there are %d)", slot, kChoiceSlots);
        return nullptr;
    }
    if (m_choices->getChildByTag(slot)) {
        engine::logWarning("SettingLayer: choice slot %d is taken; \"%s\" is not added", slot, text.c_str());
        return nullptr;
    }
    engine::RefPtr<engine::MenuItemSprite> item =
        choiceButton(m_choiceSize, text, labels, std::move(callback));
    if (!item) {
        return nullptr;
    }
    item->setScale(m_choiceScale);
    item->setPosition(choiceSlotPosition(slot));
    // The slot number doubles as the child's tag, which is what the check for a taken slot looks
    // up.
    m_choices->addChild(item, 0, slot);
    return item.get();
}

// Takes the column's right and bottom edges and the free height, all in layer coordinates, then
// works out one size, scale and position for the whole stack before adding the plates.
bool SettingLayer::initChoices(float columnRight, float columnBottom, float roomBottom, float roomTop)
{
    // The strip right of the column holds the plates; a narrow strip makes them narrower.
    const float strip = VisibleRect::right().x - columnRight;
    // A strip of 80 points or more gives the full 76; one of 70 gives 66, and fitCaption() then
    // shrinks any text that no longer fits.
    const float width = std::min(kChoiceWidth, strip - 2 * kChoiceMargin);
    m_choiceSize = engine::Size(std::max(width, 0.0f), kChoiceHeight);
    m_choiceX = columnRight + strip / 2;
    // All the slots stand between the tabs and the HUD: on a screen too short for them they
    // shrink together.
    const float stack = kChoiceSlots * kChoiceHeight + (kChoiceSlots - 1) * kChoiceGap;
    const float room = roomTop - roomBottom;
    // With three slots the stack is 3 * 48 + 2 * 8 = 160, so a room of 120 gives 0.75. The test
    // for a positive room keeps the scale from becoming zero or negative.
    m_choiceScale = stack > room && room > 0 ? room / stack : 1;
    // The stack starts level with the column's bottom but not below the room, and is moved down if
    // its top would pass roomTop. When it was shrunk to fit, it fills the room exactly and this
    // comes out as roomBottom.
    m_choiceBottom = std::min(std::max(columnBottom, roomBottom), roomTop - stack * m_choiceScale);

    engine::RefPtr<engine::Menu> choices = engine::Menu::create();
    // With the menu at the origin, the slot positions can be used as layer coordinates unchanged.
    choices->setPosition(engine::Vec2(0, 0));
    addChild(choices, kChoicesTag, kChoicesTag);
    m_choices = choices.get();
    engine::MenuItemSprite* numbers =
        addChoice(kNumberStyleSlot, numberStyleText(NumberFormatter::getStyle()), m_numberStyleLabels,
                  [this](engine::Ref*) { onClickNumberStyle(); });
    engine::MenuItemSprite* welcome =
        addChoice(kWelcomeBackSlot, PrivateUserDefault::getWelcomeBack() ? kWelcomeOnText : kWelcomeOffText,
                  m_welcomeBackLabels, [this](engine::Ref*) { onClickWelcomeBack(); });
    engine::MenuItemSprite* frameRate =
        addChoice(kFrameRateSlot, frameRateText(PrivateUserDefault::getFrameRate()), m_frameRateLabels,
                  [this](engine::Ref*) { onClickFrameRate(); });
    // This must come before the front() calls below: a button that failed leaves its label list
    // empty, and front() on an empty vector is undefined.
    if (!numbers || !welcome || !frameRate) {
        return false;
    }
    m_numberStyleLabel = m_numberStyleLabels.front();
    m_welcomeBackLabel = m_welcomeBackLabels.front();
    return true;
}

// The sample is formatted in the style passed in, not the one in force, so the caption depends on
// the argument alone.
std::string SettingLayer::numberStyleText(NumberStyle style)
{
    return "すうじ\n" + NumberFormatter::format(kSampleNumber, ',', style);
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

// Shows the number as given, while applyFrameRate() runs at 60 for anything but 30.
std::string SettingLayer::frameRateText(int framesPerSecond)
{
    return "FPS\n" + std::to_string(framesPerSecond);
}

// The director takes seconds per frame, so 30 becomes 1/30. Any value other than 30 runs at 60,
// which also keeps a stored zero from being divided by.
void SettingLayer::applyFrameRate(int framesPerSecond)
{
    engine::Director::getInstance()->setAnimationInterval(1.0 / (framesPerSecond == 30 ? 30 : 60));
}

void SettingLayer::onClickFrameRate()
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    // Only 60 leads to 30; any other stored value leads to 60, so one press always brings the
    // setting back to one of the two.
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

// Only hides the layer; its menus and captions stay as they are for the next active().
void SettingLayer::deactive()
{
    setVisible(false);
}

void SettingLayer::onClickHelp()
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    TableViewLayer::sharedLayer()->showHelpLayer();
}

// The setting is flipped before any sound is played, unlike in the other handlers, so the click is
// heard when sound has just been turned on. Turning it off also stops the effects and music
// already playing.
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
    // Stored on every platform, even where the switch opened no page.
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
    // Removing any earlier question first means that only one box carries the tag that the OK
    // handler checks.
    removeChildByTag(kResetQuestionTag);
    addChild(box, kResetQuestionTag, kResetQuestionTag);
    // Keeps the buttons under the question from being pressed. It comes after the null check,
    // since without a box there would be no Cancel to switch the menus back on.
    m_menu->setEnabled(false);
    m_choices->setEnabled(false);
}

bool SettingLayer::popUpShouldRemoveByClickOK(PopUpLayer* box)
{
    // The tag ties the reset to the question it belongs to: OK on any other box is let through
    // without touching the game.
    if (!box || box->getTag() != kResetQuestionTag) {
        return true;
    }
    PrivateUserDefault::setBossType(BossType::None);
    GameLogicManager* logic = GameLogicManager::sharedManager();
    logic->stopGameLogic();
    logic->resetGame();
    // The scene is created only after the logic has been stopped and reset, so BeginGameScene
    // starts from the cleared state. The menus stay disabled, as this scene is on its way out.
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(
        kFadeSeconds, BeginGameScene::create(), engine::Color3B(255, 255, 255)));
    return true;
}

// Undoes what onClickReset() switched off. Both menus must be listed here, or one would stay dead
// after a cancelled reset.
bool SettingLayer::popUpShouldRemoveByClickCancel(PopUpLayer* box)
{
    (void)box;
    m_menu->setEnabled(true);
    m_choices->setEnabled(true);
    return true;
}
