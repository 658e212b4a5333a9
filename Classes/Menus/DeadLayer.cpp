#include "Menus/DeadLayer.h"

#include "Platform/CommonFunction.h"
#include "Platform/CustomButton.h"
#include "Platform/GlobalParam.h"
#include "Platform/NativeInterface.h"
#include "Platform/SpriteFrameMenuItem.h"
#include "Platform/VisibleRect.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace {

const char* const kFrameName = "main_frame_4.png";
const char* const kYesFrame = "main_btn_yes.png";
const char* const kNoFrame = "main_btn_no.png";
const char* const kAdFrame = "main_btn_ad_2.png";
const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
const char* const kButtonSound = "SE_Button.mp3";
// Black at 120 of 255, so the scene behind stays visible.
const engine::Color4B kVeilColor(0, 0, 0, 120);
// Points between the box's lower edge and the advert button, between the two buttons and the
// middle, and below the buttons.
constexpr float kAdGap = 10;
constexpr float kButtonHalfGap = 9;
constexpr float kButtonBottom = 10;

} // namespace

engine::RefPtr<DeadLayer> DeadLayer::create(engine::Vec2 centre, const engine::Size& size,
                                            const std::string& text, bool twoButtons)
{
    engine::RefPtr<DeadLayer> box = engine::makeRef<DeadLayer>();
    if (!box->init(centre, size, text, twoButtons)) {
        return nullptr;
    }
    return box;
}

bool DeadLayer::init(engine::Vec2 centre, const engine::Size& size, const std::string& text, bool twoButtons)
{
    (void)size;
    if (!engine::LayerColor::init(kVeilColor)) {
        return false;
    }
    // The veiled screen under the box is kept as a picture while it does not change.
    setClosesBackdrop(true);
    engine::RefPtr<engine::Sprite> frame = engine::Sprite::createWithSpriteFrameName(kFrameName);
    if (!frame) {
        return false;
    }
    frame->setPosition(centre);
    addChild(frame, kFrameTag, kFrameTag);
    m_frame = frame.get();
    const float width = frame->getContentSize().width;
    const float height = frame->getContentSize().height;
    const float margin = height * 20 / 236;
    const float referenceWidth = (width * 345 / 401 - margin) / 2;
    const float referenceHeight = referenceWidth * 68 / 144;

    // The advert button, centred under the box (placed below once the box has its final size).
    engine::RefPtr<CustomButton> ad = CustomButton::create(kAdFrame, [this](engine::Ref*) { adCallback(); });
    if (!ad) {
        return false;
    }
    const engine::Rect frameBox = frame->getBoundingBox();
    ad->setTag(kAdButtonTag);
    engine::RefPtr<engine::Menu> adMenu = engine::Menu::createWithItems({ad});
    adMenu->setPosition(engine::Vec2(0, 0));
    addChild(adMenu, kAdMenuTag, kAdMenuTag);
    m_adMenu = adMenu.get();

    // Yes and no, each at 0.8 of the size that fits the reference button.
    auto makeButton = [&](const char* frameName, void (DeadLayer::*handler)(engine::Ref*), int tag) {
        engine::RefPtr<SpriteFrameMenuItem> item =
            SpriteFrameMenuItem::create(frameName, frameName, engine::menuCallback(this, handler));
        if (item) {
            const engine::Size natural = item->getContentSize();
            const float fit = std::min(referenceWidth / natural.width, referenceHeight / natural.height);
            item->setScale(0.8f * fit);
            item->setTag(tag);
        }
        return item;
    };
    engine::RefPtr<SpriteFrameMenuItem> no = makeButton(kNoFrame, &DeadLayer::onClickCancel, kNoTag);
    if (!no) {
        return false;
    }
    no->setClosesScreen(true);
    engine::RefPtr<engine::Menu> menu;
    if (twoButtons) {
        engine::RefPtr<SpriteFrameMenuItem> yes = makeButton(kYesFrame, &DeadLayer::onClickOK, kYesTag);
        if (!yes) {
            return false;
        }
        yes->setAnchorPoint(engine::Vec2(1, 0));
        yes->setPosition(engine::Vec2(width / 2 - kButtonHalfGap, kButtonBottom));
        no->setAnchorPoint(engine::Vec2(0, 0));
        no->setPosition(engine::Vec2(width / 2 + kButtonHalfGap, kButtonBottom));
        menu = engine::Menu::createWithItems({yes, no});
    } else {
        // The single button looks like yes and answers like no.
        no->setNormalImage(engine::Sprite::createWithSpriteFrameName(kYesFrame));
        no->setSelectedImage(engine::Sprite::createWithSpriteFrameName(kYesFrame));
        no->setAnchorPoint(engine::Vec2(0.5f, 0));
        no->setPosition(engine::Vec2(width / 2, kButtonBottom));
        menu = engine::Menu::createWithItems({no});
    }
    menu->setPosition(engine::Vec2(0, 0));
    frame->addChild(menu, kButtonMenuTag, kButtonMenuTag);

    const float noTop = no->getBoundingBox().getMaxY();
    engine::RefPtr<engine::LabelTTF> label = engine::LabelTTF::create(
        text, kFontName, kFontSize,
        engine::Size(width * 360 / 401, height * 220 / 236 - margin - referenceHeight),
        engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setColor(engine::Color3B(255, 255, 255));
    label->setPosition(engine::Vec2(width / 2, (height + noTop) / 2));
    frame->addChild(label, kTextTag, kTextTag);
    m_text = label.get();

    // Keep the box below the banner and the heads-up display.
    const float limit =
        VisibleRect::top().y - CommonFunction::getAdHeight() - GlobalParam::sharedInstance()->getHUDHeight();
    if (frameBox.getMaxY() > limit && height > 0) {
        frame->setScale((limit - frameBox.getMinY()) / height);
    }
    // Under the box as drawn: the shrunk box's lower edge has moved up towards its centre, and
    // the button follows it, which keeps it clear of the battlefield's button row below.
    const engine::Rect drawn = frame->getBoundingBox();
    ad->setPosition(
        engine::Vec2(drawn.getMidX(), drawn.getMinY() - kAdGap - ad->getContentSize().height / 2));
    return true;
}

// Does not add the layer to a parent; it only tells the delegate that the box is up.
void DeadLayer::show()
{
    if (m_delegate) {
        m_delegate->deadAfterShow(this);
    }
}

// Needs a successful init, which sets m_text. The label keeps the area it was given there.
void DeadLayer::updateTextWithString(const std::string& text)
{
    m_text->setString(text);
}

// A null sender answers without the button sound. The box goes only if a delegate is set and
// agrees, so without one it stays open.
void DeadLayer::onClickOK(engine::Ref* sender)
{
    if (sender) {
        CommonFunction::myEffectPlayWithFile(kButtonSound);
    }
    // Holds the layer until the method returns, since the delegate or the removal may drop the
    // last other reference to it.
    engine::RefPtr<DeadLayer> keep(this);
    if (m_delegate && m_delegate->deadShouldRemoveByClickOK(this)) {
        removeFromParentAndCleanup(true);
    }
}

// Differs from onClickOK when there is no delegate: the box then closes. A delegate can keep it
// open by answering false.
void DeadLayer::onClickCancel(engine::Ref* sender)
{
    if (sender) {
        CommonFunction::myEffectPlayWithFile(kButtonSound);
    }
    engine::RefPtr<DeadLayer> keep(this);
    if (m_delegate && !m_delegate->deadShouldRemoveByClickCancel(this)) {
        return;
    }
    // The delegate may already have taken the box out of its parent while answering.
    if (getParent()) {
        removeFromParentAndCleanup(true);
    }
}

// Opens the promotion and leaves the box as it is, without asking the delegate.
void DeadLayer::adCallback()
{
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    EngineExt::NativeInterface::showAppliPromotion();
}

// Waits for the end of the transition, when the layer is in its final place, because the native
// button is given a fixed rectangle and does not follow the layer.
void DeadLayer::onEnterTransitionDidFinish()
{
    engine::LayerColor::onEnterTransitionDidFinish();
    setAmoadButton(true, 0);
}

// Counterpart of onEnterTransitionDidFinish for the same slot 0; without it the native button
// would stay on screen after the box has gone.
void DeadLayer::onExit()
{
    setAmoadButton(false, 0);
    engine::LayerColor::onExit();
}

// Passes the advert button's rectangle as shares of the window. In a 320 by 480 window at scale 1,
// a button with its left edge at 100, its top at 90 and a size of 120 by 40 gives x 0.3125, y (480
// - 90) / 480 = 0.8125, width 0.375 and height about 0.083.
void DeadLayer::setAmoadButton(bool visible, int slot)
{
    engine::Node* button = m_adMenu->getChildByTag(kAdButtonTag);
    if (!button) {
        return;
    }
    // The button's rectangle on screen: its box in the menu, through the menu's place and the
    // box's own scale and position.
    const engine::Rect inMenu = button->getBoundingBox();
    const float scale = getScale();
    const engine::Vec2 menuPosition = m_adMenu->getPosition();
    const engine::Vec2 boxPosition = getPosition();
    const float left = (menuPosition.x + inMenu.getMinX()) * scale + boxPosition.x;
    const float top = (menuPosition.y + inMenu.getMaxY()) * scale + boxPosition.y;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // A window without a size would make the divisions below invalid, so nothing is sent to the
    // platform.
    if (window.width <= 0 || window.height <= 0) {
        return;
    }
    // The platform measures from the top-left corner of the window, downwards.
    EngineExt::NativeInterface::setAmoadButton(
        slot, visible, left / window.width, (window.height - top) / window.height,
        inMenu.size.width * scale / window.width, inMenu.size.height * scale / window.height);
}
