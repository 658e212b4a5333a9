/*
 * Builds a veiled modal panel and gives derived boxes the parts to fill it. initBox has to succeed
 * first, because the later steps use the frame it stores without checking it. Text, menus and
 * widening then work in the frame's own units, with sizes computed afresh from the frame's current
 * size, so stretching the frame changes what the measuring methods return next. Entering the scene
 * replays the pop-in towards the scale that initBox worked out.
 */
#include "Menus/DialogBoxLayer.h"

#include "Platform/SpriteFrameMenuItem.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/text/Font.h"

#include <algorithm>

namespace {

const char* const kFrameName = "main_frame_4.png";
const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
// The veil behind every box.
const engine::Color4B kVeilColor(0, 0, 0, 120);

} // namespace

bool DialogBoxLayer::initBox(engine::Vec2 centre, const engine::Size& fitSize)
{
    if (!engine::LayerColor::init(kVeilColor)) {
        return false;
    }
    // The veiled screen under the box is kept as a picture while it does not change.
    setClosesBackdrop(true);
    engine::RefPtr<engine::Scale9Sprite> frame = engine::Scale9Sprite::createWithSpriteFrameName(kFrameName);
    if (!frame) {
        return false;
    }
    const engine::Size image = frame->getContentSize();
    // Both sides are divisors just below, so an empty picture fails the set-up instead of giving
    // an infinite scale.
    if (image.width <= 0 || image.height <= 0) {
        return false;
    }
    // The picture's aspect ratio, as large as fits.
    const float factor = std::min(fitSize.width / image.width, fitSize.height / image.height);
    // Kept apart from the frame's live scale, which the pop-in changes: onEnter needs the final
    // value and makeButton its inverse. A 400 by 200 picture fitted into 200 by 150 gets min(0.5,
    // 0.75) = 0.5.
    m_frameScale = engine::Vec2(factor, factor);
    frame->setScale(factor);
    frame->setPosition(centre);
    addChild(frame, 0);
    m_frame = frame.get();

    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kBoxTouchPriority);
    // Swallowing, together with onTouchBegan returning true, keeps a claimed finger from handlers
    // that come after the box. The menu's lower priority number puts it ahead, so the buttons
    // still get their touches.
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void DialogBoxLayer::onEnter()
{
    engine::LayerColor::onEnter();
    m_frame->setScale(kPopInStartScale);
    // The ease overshoots the target slightly before settling on m_frameScale.
    m_frame->runAction(
        engine::EaseBackOut::create(engine::ScaleTo::create(kPopInSeconds, m_frameScale.x, m_frameScale.y)));
}

bool DialogBoxLayer::onTouchBegan(engine::Touch* touch)
{
    (void)touch;
    return true;
}

void DialogBoxLayer::setFontSize(float size)
{
    // Before addText there is no label, and the call does nothing. The size is set before
    // measuring because it affects the line count and the height needed.
    if (m_text) {
        m_text->setFontSize(size);
        fitTextHeight();
    }
}

void DialogBoxLayer::fitTextHeight()
{
    engine::Font* font = m_text->getFont();
    const engine::Size box = m_text->getDimensions();
    if (!font || box.height <= 0) {
        return;
    }
    // The font's line height is per unit of font size. Six lines at line height 1.2 and size 10
    // need 72; a box 60 high lacks 12, so the frame grows by 12 and the text's centre rises by 6.
    const float needed =
        static_cast<float>(m_text->getLineCount()) * font->getLineHeight() * m_text->getFontSize();
    const float extra = needed - box.height;
    // Growth is one way: a smaller font set later leaves the frame and the text box as tall as
    // they are.
    if (extra <= 0) {
        return;
    }
    // The frame grows by what the text lacks; the text's box takes it, its bottom where it was,
    // and the buttons keep their place above the frame's bottom edge.
    m_frame->setPreferredSize(engine::Size(frameWidth(), frameHeight() + extra));
    m_text->setDimensions(engine::Size(box.width, needed));
    m_text->setPositionY(m_text->getPositionY() + extra / 2);
}

void DialogBoxLayer::remove()
{
    // The parent may hold the last reference, so nothing here may touch the box after this call.
    removeFromParentAndCleanup(true);
}

float DialogBoxLayer::frameWidth() const
{
    return m_frame->getContentSize().width;
}

float DialogBoxLayer::frameHeight() const
{
    return m_frame->getContentSize().height;
}

float DialogBoxLayer::margin() const
{
    // Follows the current height: 20 at height 236, but 25 once the frame has grown to 295.
    return frameHeight() * 20 / 236;
}

float DialogBoxLayer::referenceButtonHeight() const
{
    // Half of the button row after one margin is taken out. A 401 by 236 frame gives (345 - 20) /
    // 2 = 162.5 wide, so about 76.7 high.
    const float referenceWidth = (frameWidth() * 345 / 401 - margin()) / 2;
    return referenceWidth * 68 / 144;
}

engine::RefPtr<engine::MenuItemSprite> DialogBoxLayer::makeButton(const std::string& frameName,
                                                                  engine::MenuItem::Callback callback) const
{
    engine::RefPtr<SpriteFrameMenuItem> item =
        SpriteFrameMenuItem::create(frameName, frameName, std::move(callback));
    if (item && m_frameScale.x > 0) {
        // Cancels the frame's scale: in a frame drawn at 0.5 the button gets 2 and appears at 1. A
        // button that could not be made is returned as null, which fitButtonRow and addButtonMenu
        // skip.
        item->setScale(1 / m_frameScale.x);
    }
    return item;
}

void DialogBoxLayer::fitButtonRow(const std::vector<engine::RefPtr<engine::MenuItemSprite>>& row) const
{
    float widths = 0;
    float tallest = 0;
    for (const auto& item : row) {
        if (item) {
            widths += item->getContentSize().width * item->getScaleX();
            tallest = std::max(tallest, item->getContentSize().height * item->getScaleY());
        }
    }
    if (widths <= 0 || tallest <= 0) {
        return;
    }
    const float gaps = static_cast<float>(row.size() + 1) * margin();
    const float room = frameWidth() * 367 / 401 - gaps;
    // One factor serves the whole row, so the buttons keep their relative sizes. In a 401 by 236
    // frame two buttons 200 wide have 367 - 60 = 307 of room, giving 307 / 400, about 0.77.
    // Clamping the room at zero prevents a negative scale, which would mirror the buttons.
    const float shrink = std::min({1.0f, std::max(room, 0.0f) / widths, referenceButtonHeight() / tallest});
    if (shrink >= 1) {
        return;
    }
    for (const auto& item : row) {
        if (item) {
            item->setScale(item->getScaleX() * shrink);
        }
    }
}

engine::Menu* DialogBoxLayer::addButtonMenu(const std::vector<engine::RefPtr<engine::MenuItem>>& items,
                                            float gap)
{
    std::vector<engine::RefPtr<engine::MenuItem>> present;
    for (const auto& item : items) {
        if (item) {
            present.push_back(item);
        }
    }
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems(present);
    menu->setPosition(engine::Vec2(frameWidth() / 2, margin() + referenceButtonHeight() / 2));
    menu->alignItemsHorizontallyWithPadding(gap);
    menu->setTouchPriority(kMenuTouchPriority);
    m_frame->addChild(menu);
    // The frame owns the menu; the caller gets a borrowed pointer.
    return menu.get();
}

engine::Size DialogBoxLayer::textBoxSize() const
{
    return engine::Size(frameWidth() * 320 / 401,
                        frameHeight() * 190 / 236 - 2 * margin() - referenceButtonHeight());
}

engine::LabelTTF* DialogBoxLayer::addText(const std::string& text, float fontSize,
                                          const engine::Size& boxSize, engine::Vec2 position)
{
    engine::RefPtr<engine::LabelTTF> label = engine::LabelTTF::create(
        text, kFontName, fontSize, boxSize, engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setColor(engine::Color3B(255, 255, 255));
    label->setPosition(position);
    m_frame->addChild(label, 0, kTextTag);
    // A second call adds another label, and setFontSize then acts on the newer one only.
    m_text = label.get();
    return m_text;
}

void DialogBoxLayer::widenFrame(float width)
{
    // Children are placed from the frame's left edge, so its centre moves by half the added width.
    // From 401 to 441 the shift is 20, and a child at 200.5 lands on the new centre, 220.5. A
    // width that is not larger changes nothing.
    const float shift = (width - frameWidth()) / 2;
    if (shift <= 0) {
        return;
    }
    m_frame->setPreferredSize(engine::Size(width, frameHeight()));
    for (const auto& child : m_frame->getChildren()) {
        child->setPositionX(child->getPositionX() + shift);
    }
}
