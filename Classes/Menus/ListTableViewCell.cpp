/*
 * Builds one list row from its cell size and shrinks its four labels together until the measured
 * lines fit. The setters only change a text or picture; they do not refit, so a list fills the row
 * first, then calls checkFontSize, and only then limits the size to that of the whole list. The
 * child pointers are set once in initCell and own nothing.
 */
#include "Menus/ListTableViewCell.h"

#include "Menus/RowTextStyle.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>

namespace {

const char* const kBackgroundFrame = "main_frame_2.png";
const char* const kPlaceholderIcon = "main_item_chara_1a.png";
const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";

// Placeholders until the list fills the cell.
const char* const kPlaceholderName = "Bounty Hunter";
const char* const kPlaceholderLevel = "Level: 0";
const char* const kPlaceholderCost = "Cost: 0 SP";
const char* const kPlaceholderEffect = "SP: + 10";

} // namespace

engine::RefPtr<ListTableViewCell> ListTableViewCell::create(const engine::Size& size, float startFontSize)
{
    engine::RefPtr<ListTableViewCell> cell = engine::makeRef<ListTableViewCell>();
    if (!cell->initCell(size, startFontSize)) {
        return nullptr;
    }
    return cell;
}

bool ListTableViewCell::initCell(const engine::Size& size, float startFontSize)
{
    if (!engine::TableViewCell::init()) {
        return false;
    }
    // Stored before any part is made, since margin, icon size, columns and row heights are all
    // computed from it.
    m_size = size;
    m_startFontSize = startFontSize;
    m_fittedFontSize = startFontSize;
    setContentSize(size);

    engine::RefPtr<engine::Sprite> background = engine::Sprite::createWithSpriteFrameName(kBackgroundFrame);
    // A missing plate is tolerated: the row works without it, and getBackground then returns null.
    if (background) {
        const engine::Size picture = background->getContentSize();
        background->setAnchorPoint(engine::Vec2(0, 0));
        background->setPosition(engine::Vec2(0, 0));
        if (picture.width > 0 && picture.height > 0) {
            background->setScale(std::min(size.width / picture.width, size.height / picture.height));
        }
        addChild(background, kBackgroundTag, kBackgroundTag);
        m_background = background.get();
    }

    engine::RefPtr<engine::Sprite> icon = engine::Sprite::createWithSpriteFrameName(kPlaceholderIcon);
    // An empty sprite stands in for a missing picture, because fitIcon and updateIcon use m_icon
    // without a check.
    if (!icon) {
        icon = engine::Sprite::create();
    }
    // In a cell 120 high the margin is 12 and the icon 96, so its centre is at (60, 60).
    icon->setPosition(engine::Vec2(getMargin() + getIconSize() / 2, size.height / 2));
    addChild(icon, kIconTag, kIconTag);
    m_icon = icon.get();
    fitIcon();

    auto makeLabel = [&](const char* text, int tag) {
        engine::RefPtr<engine::LabelTTF> label = engine::LabelTTF::create(text, kFontName, startFontSize);
        // Anchored at the lower-left corner, so a label grows to the right from its column and its
        // right edge alone tells whether it fits.
        label->setAnchorPoint(engine::Vec2(0, 0));
        RowTextStyle::apply(label.get());
        addChild(label, tag, tag);
        // The local reference ends here; the cell keeps the label alive as its child.
        return label.get();
    };
    m_name = makeLabel(kPlaceholderName, kNameTag);
    m_level = makeLabel(kPlaceholderLevel, kLevelTag);
    m_cost = makeLabel(kPlaceholderCost, kCostTag);
    m_effect = makeLabel(kPlaceholderEffect, kEffectTag);
    placeLabel(m_name, getTextColumnX(), Row::Top);
    placeLabel(m_level, getLevelColumnX(), Row::Top);
    placeLabel(m_cost, getTextColumnX(), Row::Middle);
    placeLabel(m_effect, getTextColumnX(), Row::Bottom);
    return true;
}

float ListTableViewCell::getLevelColumnX() const
{
    // For a 416 × 120 cell: 114 + 0.72 × (416 − 24 − 96) = 327.12.
    return getTextColumnX() + 0.72f * (m_size.width - 2 * getMargin() - getIconSize());
}

float ListTableViewCell::getNameLimit() const
{
    // Reads where the level label stands now, so a cell that moves the label moves the name's
    // limit with it. At 327.12 the name must end by 321.12.
    return m_level->getPositionX() - kNameGap;
}

float ListTableViewCell::getRowY(Row row) const
{
    const float margin = getMargin();
    // The values of Row are the factors here, so their order matters: in a cell 120 high, Bottom,
    // Middle and Top stand at 12, 44 and 76.
    return margin + static_cast<float>(static_cast<int>(row)) * (m_size.height - 2 * margin) / 3;
}

void ListTableViewCell::placeLabel(engine::LabelTTF* label, float x, Row row)
{
    label->setPosition(engine::Vec2(x, getRowY(row)));
}

void ListTableViewCell::fitIcon()
{
    // Exactly d × d, whatever the picture's proportions.
    const engine::Size picture = m_icon->getContentSize();
    // Works from the unscaled picture size, so it can be repeated after each change of picture. A
    // 64 × 32 picture in a 96-point icon gets scales 1.5 and 3; an empty one keeps its scale.
    if (picture.width > 0 && picture.height > 0) {
        m_icon->setScaleX(getIconSize() / picture.width);
        m_icon->setScaleY(getIconSize() / picture.height);
    }
}

void ListTableViewCell::updateName(const std::string& text)
{
    m_name->setString(text);
}

void ListTableViewCell::updateIcon(const std::string& frameName)
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        return;
    }
    m_icon->setDisplayFrame(frame);
    // The new picture may have another size, so the old scales no longer fit.
    fitIcon();
}

void ListTableViewCell::setLevelText(const std::string& text)
{
    m_level->setString(text);
}

void ListTableViewCell::setCostText(const std::string& text)
{
    m_cost->setString(text);
}

void ListTableViewCell::setEffectText(const std::string& text)
{
    m_effect->setString(text);
}

float ListTableViewCell::rightEdge(const engine::LabelTTF* label)
{
    // 0 keeps a hidden label from counting as too long.
    if (!label || !label->isVisible()) {
        return 0;
    }
    return label->getBoundingBox().getMaxX();
}

bool ListTableViewCell::isOverflowing() const
{
    const float limit = getRightLimit();
    // The level label is not measured itself; it only sets where the name must end.
    return rightEdge(m_cost) > limit || rightEdge(m_effect) > limit || rightEdge(m_name) > getNameLimit();
}

void ListTableViewCell::setLabelsFontSize(float size)
{
    m_name->setFontSize(size);
    m_cost->setFontSize(size);
    m_effect->setFontSize(size);
    m_level->setFontSize(size);
}

void ListTableViewCell::checkFontSize()
{
    // Starts from the full size again on each call, so a reused row with shorter texts can grow
    // back. If 14 and 13.5 run over and 13 fits, the row ends at 13.
    float size = m_startFontSize;
    setLabelsFontSize(size);
    while (size > 0 && isOverflowing()) {
        // The floor of 0 keeps the size from going negative, and reaching it ends the loop even if
        // a line still runs over.
        size = std::max(0.0f, size - kFontStep);
        setLabelsFontSize(size);
    }
    m_fittedFontSize = size;
}

void ListTableViewCell::limitFontSize(float size)
{
    // Only shrinks: a row fitted at 13 goes to 11.5 under a limit of 11.5 and ignores one of 14.
    // m_fittedFontSize stays as it was, so the row goes on reporting its own fit.
    if (size < m_fittedFontSize) {
        setLabelsFontSize(std::max(0.0f, size));
    }
}
