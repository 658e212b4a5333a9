/*
 * Builds the box as a layer holding a frame holding a typing label, and steers the label's pace
 * from touches. playText starts a text and a repeating speed check; the label answers through
 * commandTextDidProcessDone, which ends the playing state. m_playing decides what a touch means:
 * faster typing while a text runs, a report to the delegate afterwards. m_held remembers a finger
 * that came down during typing, and the timed check sets the pace from it.
 */
#include "Scenes/CommandTextLayer.h"

#include "engine/draw/Scale9Sprite.h"

#include <climits>

namespace {

const char* const kFrameName = "main_frame_5.png";
const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
// No limit on the line breaks of a story text.
constexpr unsigned kNoLineLimit = INT_MAX;

} // namespace

engine::RefPtr<CommandTextLayer> CommandTextLayer::create(const engine::Rect& rect, float fontSize)
{
    engine::RefPtr<CommandTextLayer> layer = engine::makeRef<CommandTextLayer>();
    if (!layer->init(rect, fontSize)) {
        return nullptr;
    }
    return layer;
}

bool CommandTextLayer::init(const engine::Rect& rect, float fontSize)
{
    if (!engine::LayerColor::init(engine::Color4B(0, 0, 0, 0), rect.size.width, rect.size.height)) {
        return false;
    }
    m_size = rect.size;
    setPosition(rect.origin);

    engine::RefPtr<engine::Scale9Sprite> frame = engine::Scale9Sprite::createWithSpriteFrameName(kFrameName);
    if (!frame) {
        return false;
    }
    frame->setAnchorPoint(engine::Vec2(0, 0));
    frame->setPosition(engine::Vec2(0, 0));
    frame->setPreferredSize(m_size);
    addChild(frame, 0, kFrameTag);

    engine::RefPtr<CommandText> text = CommandText::create("", kFontName, fontSize);
    text->setHorizontalAlignment(engine::TextHAlignment::Left);
    text->setVerticalAlignment(engine::TextVAlignment::Top);
    text->setAnchorPoint(engine::Vec2(0, 1));
    // The top-left anchor keeps this corner fixed while lines are added below; in a box 200 high
    // the text starts at x 18, y 182.
    text->setPosition(engine::Vec2(kPaddingX, m_size.height - kPaddingY));
    text->setColor(engine::Color3B(255, 255, 255));
    text->setDelegate(this);
    frame->addChild(text, 1, kTextTag);
    m_textControll = text.get();

    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    m_playing = false;
    // A tap before the first playText reports this number.
    m_playId = -1;
    m_held = false;
    return true;
}

void CommandTextLayer::playText(const std::string& text, int playId)
{
    m_playId = playId;
    m_playing = true;
    m_textControll->resetToNewText(text);
    m_textControll->startRunAfterDelay(kStartDelay, kNoLineLimit);
    // Scheduling again replaces the check of the previous text.
    schedule(&CommandTextLayer::checkingFastText, kSpeedCheckInterval, engine::kRepeatForever,
             kSpeedCheckInterval);
}

void CommandTextLayer::checkingFastText(float dt)
{
    (void)dt;
    // The check goes on after the text has ended; a pace change then brings a further done report,
    // which merely clears m_playing again.
    if (m_held) {
        m_textControll->changeSpeedToFast();
    } else {
        m_textControll->changeSpeedToNormal();
    }
}

bool CommandTextLayer::onTouchBegan(engine::Touch* touch)
{
    (void)touch;
    if (m_playing) {
        m_held = true;
        m_textControll->changeSpeedToFast();
        return true;
    }
    // The finger held since the typing is still down, so a second one is refused and cannot skip
    // ahead.
    if (m_held) {
        return false;
    }
    if (m_delegate) {
        m_delegate->commandTextLayerDidPlayDone(m_playId);
    }
    return true;
}

void CommandTextLayer::onTouchEnded(engine::Touch* touch)
{
    (void)touch;
    m_held = false;
    m_textControll->changeSpeedToNormal();
}

void CommandTextLayer::onTouchCancelled(engine::Touch* touch)
{
    // A cancelled touch counts as a lifted finger, otherwise m_held would keep the text fast.
    onTouchEnded(touch);
}

void CommandTextLayer::commandTextDidProcessDone(unsigned line)
{
    (void)line;
    m_playing = false;
}

void CommandTextLayer::commandTextDidProcessToLine(unsigned line)
{
    (void)line;
}

void CommandTextLayer::commandTextDidProcessChar() {}
