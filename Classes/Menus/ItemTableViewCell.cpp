/*
 * Builds the sprites and labels of a shop row once, then refills them each time the cell is given
 * another row. initCell must succeed before any update, because the updates use the child pointers
 * unchecked. The three updateInfo methods set the texts, icon and lock and finish with
 * checkFontSize, since new text changes the widths. That leaves a fitted size for the list to
 * read, and limitFontSize can then only shrink the labels further.
 */
#include "Menus/ItemTableViewCell.h"

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Menus/MenuTexts.h"
#include "Menus/RowTextStyle.h"
#include "Menus/SoldierTableViewCell.h"
#include "Platform/GameTypeHelper.h"
#include "Platform/NumberFormatter.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>

namespace {

const char* const kBackgroundFrame = "main_frame_2.png";
const char* const kPlaceholderIcon = "main_item_chara_2a.png";
const char* const kLockFrame = "main_frame_2_lock.png";
const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
// The placeholder texts stay visible until an update finds its data, as the updates return early
// without it.
const char* const kPlaceholderName = "Bounty Hunter";
const char* const kPlaceholderCost = "Cost: 0 G";
const char* const kPlaceholderDescription = "Increase offline attack speed by 50%";

// Scales a sprite to fit inside `size`, keeping its proportions.
void fitInside(engine::Sprite* sprite, const engine::Size& size)
{
    const engine::Size picture = sprite->getContentSize();
    // A sprite without a size would cause a division by zero, so its scale is left alone.
    if (picture.width > 0 && picture.height > 0) {
        // The smaller ratio wins: a 100 × 50 picture in a 300 × 60 box has ratios 3 and 1.2, and
        // becomes 120 × 60.
        sprite->setScale(std::min(size.width / picture.width, size.height / picture.height));
    }
}

} // namespace

// The order is tied to CoinType, where index + 1 is the stone's value. Reordering the rows would
// pair a name with another stone's price, here and in ItemTableView.
const ItemTableViewCell::StoneRow ItemTableViewCell::kStoneRows[kStoneCount] = {
    {"赤い石", "main_item_buy_gem_4.png", "モンスター練金に必要"},
    {"緑の石", "main_item_buy_gem_1.png", "モンスター練金に必要"},
    {"青い石", "main_item_buy_gem_3.png", "モンスター練金に必要"},
    {"黄色い石", "main_item_buy_gem_2.png", "モンスター練金に必要"},
    {"クリスタル", "main_item_buy_gem_5.png", "レアモンスター練金に必要"},
};

engine::RefPtr<ItemTableViewCell> ItemTableViewCell::create(const engine::Size& size)
{
    engine::RefPtr<ItemTableViewCell> cell = engine::makeRef<ItemTableViewCell>();
    if (!cell->initCell(size)) {
        return nullptr;
    }
    return cell;
}

bool ItemTableViewCell::initCell(const engine::Size& size)
{
    if (!engine::TableViewCell::init()) {
        return false;
    }
    // Stored before fitIcon runs below, which takes the icon size from it; checkFontSize later
    // takes its right limit from it too.
    m_size = size;
    setContentSize(size);
    // For a cell of 300 × 60 the margin is 6 and both the icon and inner are 48.
    const float margin = 0.1f * size.height;
    const float iconSize = 0.8f * size.height;
    const float inner = size.height - 2 * margin;

    if (engine::RefPtr<engine::Sprite> background =
            engine::Sprite::createWithSpriteFrameName(kBackgroundFrame)) {
        background->setAnchorPoint(engine::Vec2(0, 0));
        background->setPosition(engine::Vec2(0, 0));
        fitInside(background.get(), size);
        addChild(background, kBackgroundTag, kBackgroundTag);
    }
    engine::RefPtr<engine::Sprite> icon = engine::Sprite::createWithSpriteFrameName(kPlaceholderIcon);
    // An empty sprite stands in for a missing picture, because later updates use m_icon without a
    // null test. The background is not touched again, so it may simply be absent.
    if (!icon) {
        icon = engine::Sprite::create();
    }
    icon->setPosition(engine::Vec2(margin + iconSize / 2, size.height / 2));
    addChild(icon, kIconTag, kIconTag);
    m_icon = icon.get();
    fitIcon();

    auto makeLabel = [&](const char* text, int tag, float x, float y) {
        engine::RefPtr<engine::LabelTTF> label = engine::LabelTTF::create(text, kFontName, kFontSize);
        // Anchored at the lower left, so text grows to the right and a label's x position is its
        // left edge at any font size. checkFontSize relies on this.
        label->setAnchorPoint(engine::Vec2(0, 0));
        RowTextStyle::apply(label.get());
        label->setPosition(engine::Vec2(x, y));
        addChild(label, tag, tag);
        return label.get();
    };
    // In a 300 × 60 cell the name starts at 57 and the price at 57 + 0.55 × 240 = 189, on a
    // baseline position of 34.8, with the description at 10.8.
    const float nameX = 1.5f * margin + iconSize;
    const float upper = size.height / 2 + 0.1f * inner;
    const float lower = size.height / 2 - 0.4f * inner;
    m_name = makeLabel(kPlaceholderName, kNameTag, nameX, upper);
    m_cost =
        makeLabel(kPlaceholderCost, kCostTag, nameX + 0.55f * (size.width - 2 * margin - iconSize), upper);
    m_description = makeLabel(kPlaceholderDescription, kDescriptionTag, nameX, lower);

    engine::RefPtr<engine::Sprite> lock = engine::Sprite::createWithSpriteFrameName(kLockFrame);
    if (!lock) {
        lock = engine::Sprite::create();
    }
    lock->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    fitInside(lock.get(), size);
    lock->setVisible(false);
    addChild(lock, kLockTag, kLockTag);
    m_lock = lock.get();
    return true;
}

// Stretches each axis separately, unlike fitInside, so the icon always fills its square: at icon
// size 48 a 40 × 20 picture is scaled by 1.2 and 2.4.
void ItemTableViewCell::fitIcon()
{
    const float iconSize = 0.8f * m_size.height;
    const engine::Size picture = m_icon->getContentSize();
    if (picture.width > 0 && picture.height > 0) {
        m_icon->setScaleX(iconSize / picture.width);
        m_icon->setScaleY(iconSize / picture.height);
    }
}

void ItemTableViewCell::updateInfo(int id)
{
    ItemModel* row = ModelManager::sharedManager()->modelForItem(id);
    UserDataModel* user = GameLogicManager::sharedManager()->getUserData();
    if (!row || !user) {
        return;
    }
    updateName(row->getName());
    updateIcon(row->getStaticIconSpriteName());
    m_icon->setColor(engine::Color3B(255, 255, 255));
    updateCost(static_cast<std::int64_t>(row->getCostBuy()));
    // The lock appears under the same two conditions that make ItemTableView::tableCellTouched
    // ignore a touch, so the two places must change together.
    if (user->isHaveItem(id)) {
        updateDescription(kBoughtText);
        m_lock->setVisible(true);
    } else {
        // An item whose kind is in use shows its own description under the lock, so a reused
        // cell never keeps the text of the row it showed before.
        updateDescription(row->getDescription());
        m_lock->setVisible(!user->isCanBuyItemType(row->getType()));
    }
    checkFontSize();
}

void ItemTableViewCell::updateInfoField()
{
    UserDataModel* user = GameLogicManager::sharedManager()->getUserData();
    if (!user) {
        return;
    }
    ModelManager* models = ModelManager::sharedManager();
    FieldModel* field = nullptr;
    // Starts at the next level and steps down until a data row exists. At level 10 with no row for
    // 11, it falls back to level 10.
    for (int level = user->getFieldLevel() + 1; level >= 1 && !field; --level) {
        field = models->modelForFieldLevel(level);
    }
    if (!field) {
        return;
    }
    updateName(field->getName());
    updateIcon(field->getStaticIconName());
    updateCost(field->getCost());
    updateDescription(field->getDescription());
    // A reused cell may still show the lock of an item row, so it is hidden explicitly.
    m_lock->setVisible(false);
    checkFontSize();
}

void ItemTableViewCell::updateInfoStone(int row, int firstStoneRow)
{
    const int index = row - firstStoneRow;
    // An index outside the table leaves the cell as it was. Row 7 with the first stone row at 5
    // gives index 2, the blue stone.
    if (index < 0 || index >= kStoneCount) {
        return;
    }
    updateName(kStoneRows[index].name);
    updateCost(UserDataModel::getStonePrice(static_cast<CoinType>(index + 1)));
    updateIconStone(index);
    updateDescription(kStoneRows[index].description);
    m_lock->setVisible(false);
    checkFontSize();
}

void ItemTableViewCell::updateName(const std::string& text)
{
    m_name->setString(text);
}

void ItemTableViewCell::updateCost(std::int64_t gold)
{
    m_cost->setString(MenuTexts::fill(kCostFormat, NumberFormatter::format(gold, ',')));
}

void ItemTableViewCell::updateDescription(const std::string& text)
{
    m_description->setString(text);
}

void ItemTableViewCell::updateIcon(const std::string& frameName)
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        return;
    }
    m_icon->setDisplayFrame(frame);
    // The new picture may have another size, so the scale computed for the previous one no longer
    // fits.
    fitIcon();
}

void ItemTableViewCell::updateIconStone(int index)
{
    if (index >= 0 && index < kStoneCount) {
        updateIcon(kStoneRows[index].icon);
    }
}

void ItemTableViewCell::setLabelsFontSize(float size)
{
    m_name->setFontSize(size);
    m_cost->setFontSize(size);
    m_description->setFontSize(size);
}

void ItemTableViewCell::checkFontSize()
{
    const float limit = m_size.width - kRightMargin;
    // The loops below only shrink, so a reused cell must return to full size first or it would
    // keep the small text of an earlier row.
    setLabelsFontSize(kFontSize);
    // The description line shrinks on its own: one long description would otherwise make the
    // name and price of its row, and through the list's one row size every row, hard to read.
    float descriptionSize = kFontSize;
    // The lower bound of zero ends the loop even if the text never fits. If width follows font
    // size, a description from 57 to 310 with the limit at 295 passes 14.5 (about 302) and stops
    // at 14 (about 293).
    while (descriptionSize > 0 && m_description->getBoundingBox().getMaxX() > limit) {
        descriptionSize = std::max(0.0f, descriptionSize - kFontStep);
        m_description->setFontSize(descriptionSize);
    }
    // Name and price together: the price within the right margin, the name a gap before it.
    const float nameLimit = m_cost->getPositionX() - kNameGap;
    // nameLimit stays valid throughout the loop, since shrinking the price does not move its left
    // edge. With the price at 189 the name must end by 183.
    float size = kFontSize;
    while (size > 0 &&
           (m_cost->getBoundingBox().getMaxX() > limit || m_name->getBoundingBox().getMaxX() > nameLimit)) {
        size = std::max(0.0f, size - kFontStep);
        m_name->setFontSize(size);
        m_cost->setFontSize(size);
    }
    // Records the name and price size only; a smaller description is not reflected in it.
    m_fittedFontSize = size;
}

void ItemTableViewCell::limitFontSize(float size)
{
    size = std::max(0.0f, size);
    for (engine::LabelTTF* label : {m_name, m_cost, m_description}) {
        // Taking the minimum keeps a label that is already smaller: with a limit of 13, a name at
        // 14 drops to 13 while a description at 11 stays at 11.
        label->setFontSize(std::min(size, label->getFontSize()));
    }
}
