/*
 * Shows a coin or stone icon with its amount to the right and reports the size of both together.
 * The node itself is the icon sprite and the label is its child, so the engine's own content size
 * covers only the icon. Layout code here therefore asks engine::Node::getContentSize, while
 * outside callers get the combined size from the overrides. update changes the icon first and then
 * moves the label, because the label's place depends on the icon's width.
 */
#include "Scenes/StoneAndCostNode.h"

#include "Scenes/CoinSprite.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cstdio>

namespace {
const char* const kIconFrame = "main_item_coin_a.png";
const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
const char* const kAmountFormat = "x %lld";
constexpr float kFontSize = 20;

// Shows the frame at once (the layout reads the icon's size right after), if the cache has it.
void showFrame(engine::Sprite* sprite, const std::string& frameName)
{
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        sprite->setDisplayFrame(frame);
    }
}
} // namespace

engine::RefPtr<StoneAndCostNode> StoneAndCostNode::create()
{
    engine::RefPtr<StoneAndCostNode> made = engine::makeRef<StoneAndCostNode>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool StoneAndCostNode::init()
{
    if (!engine::Sprite::init()) {
        return false;
    }
    showFrame(this, kIconFrame);
    engine::RefPtr<engine::LabelTTF> label =
        engine::LabelTTF::create("", kFontName, kFontSize, engine::Size(0, 0), engine::TextHAlignment::Left);
    if (!label) {
        return false;
    }
    label->setAnchorPoint(engine::Vec2(0, 0));
    // The base class call is deliberate: the override would include the label, and the gap would
    // be measured from the wrong edge.
    label->setPosition(engine::Vec2(engine::Node::getContentSize().width + kLabelGap, 0));
    m_label = label.get();
    addChild(label, 1, kLabelTag);
    return true;
}

// With an icon 40 wide, a gap of 4 and a label 60 wide the result is 104 wide; the height is the
// larger of the two. Before the label exists the icon's size is used. The reference points to a
// member that the next call overwrites.
const engine::Size& StoneAndCostNode::getContentSize() const
{
    const engine::Size& icon = engine::Node::getContentSize();
    const engine::Rect label = m_label ? m_label->getBoundingBox() : engine::Rect();
    m_combinedSize = engine::Size(m_label ? label.getMaxX() : icon.width,
                                  std::max(icon.height, m_label ? label.getMaxY() : 0.0f));
    return m_combinedSize;
}

engine::Rect StoneAndCostNode::getBoundingBox() const
{
    const engine::Size& size = getContentSize();
    return getNodeToParentTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
}

// Needs a node whose init succeeded, since the label is used without a test. If the cache lacks
// the frame, the old icon stays.
void StoneAndCostNode::update(CoinType type, long long amount)
{
    showFrame(this, CoinSprite::displayFrameNameForType(type));
    // The amount stays 4 points right of the icon, whose width depends on the kind.
    m_label->setPosition(engine::Vec2(engine::Node::getContentSize().width + kLabelGap, 0));
    // Large enough for any amount: "x " and at most 20 characters for a 64-bit number, plus the
    // closing zero, make 23.
    char text[32];
    std::snprintf(text, sizeof text, kAmountFormat, amount);
    m_label->setString(text);
}
