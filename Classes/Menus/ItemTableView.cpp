/*
 * Maps a row index to an item, the field upgrade or a stone, and uses the same mapping to fill
 * cells, answer touches and carry out purchases. The shared state is m_itemIds: its length decides
 * where the field row and the stone rows begin, so changing it shifts the meaning of the indexes
 * behind it. A touch only reads the player's data and opens a dialog; the buying calls are made in
 * performConfirmedAction, which decodes the row again.
 */
#include "Menus/ItemTableView.h"

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Menus/ItemTableViewCell.h"
#include "Menus/MenuTexts.h"
#include "Menus/SoldierTableViewCell.h"
#include "Platform/CommonFunction.h"

namespace {

const char* const kButtonSound = "SE_Button.mp3";
// The shop pops in faster than the other lists and always opens at its top.
constexpr float kShowSeconds = 0.2f;

// Can be null, so the callers test the result before using it.
UserDataModel* userData()
{
    return GameLogicManager::sharedManager()->getUserData();
}

std::string fill(const char* format, const std::string& name)
{
    return MenuTexts::fill(format, name);
}

} // namespace

engine::RefPtr<ItemTableView> ItemTableView::create()
{
    engine::RefPtr<ItemTableView> made = engine::makeRef<ItemTableView>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool ItemTableView::init()
{
    // The ids are loaded first because the row count depends on them, should initList already ask
    // for rows.
    reloadItemID();
    ListTableViewStyle style;
    style.showSeconds = kShowSeconds;
    style.restoreOffsetOnShow = false;
    style.closeSound = false;
    return initList(style);
}

void ItemTableView::reloadItemID()
{
    // Cleared before the player check: without player data the shop has no item rows and the field
    // upgrade becomes row 0.
    m_itemIds.clear();
    UserDataModel* user = userData();
    if (!user) {
        return;
    }
    const int killed = user->getKilledBossLevel();
    for (const auto& entry : *ModelManager::sharedManager()->getItemsDictionary()) {
        auto* row = engine::dynamicCast<ItemModel>(entry.second.get());
        // A requirement equal to the killed level counts as met: at level 3, items requiring up to
        // 3 are listed and one requiring 4 is not.
        if (row && row->getRequiredKilledBoss() <= killed) {
            m_itemIds.push_back(row->getID());
        }
    }
}

CoinType ItemTableView::stoneOfRow(unsigned row) const
{
    // Holds only for rows after the field row. With 4 items the field row is 4, so row 5 gives 1
    // (red) and row 9 gives 5 (crystal).
    return static_cast<CoinType>(row - getFieldRow());
}

unsigned ItemTableView::numberOfCellsInTableView(engine::TableView* table)
{
    (void)table;
    return getFieldRow() + 1 + kStoneRows;
}

engine::RefPtr<engine::TableViewCell> ItemTableView::tableCellAtIndex(engine::TableView* table, unsigned idx)
{
    engine::RefPtr<engine::TableViewCell> reused = table->dequeueCell();
    engine::RefPtr<ItemTableViewCell> cell(dynamic_cast<ItemTableViewCell*>(reused.get()));
    // Nothing to reuse, or a cell of another type, both end up as null here and lead to a new
    // cell.
    if (!cell) {
        cell = ItemTableViewCell::create(getCellSize());
        if (!cell) {
            return nullptr;
        }
    }
    const unsigned fieldRow = getFieldRow();
    if (idx < fieldRow) {
        cell->updateInfo(m_itemIds[idx]);
    } else if (idx == fieldRow) {
        cell->updateInfoField();
    } else {
        cell->updateInfoStone(static_cast<int>(idx), static_cast<int>(fieldRow + 1));
    }
    // Must follow the update, which sets the labels back to full size and would undo a limit
    // applied earlier.
    fitRowToList(cell.get());
    return cell;
}

void ItemTableView::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell)
{
    (void)table;
    UserDataModel* user = userData();
    if (!user) {
        return;
    }
    ModelManager* models = ModelManager::sharedManager();
    const unsigned row = cell->getIdx();
    const unsigned fieldRow = getFieldRow();
    const int rowID = static_cast<int>(row);
    if (row < fieldRow) {
        const int id = m_itemIds[row];
        ItemModel* item = models->modelForItem(id);
        // A bought item, or one whose kind is in use, cannot be acted on at all.
        if (!item || user->isHaveItem(id) || !user->isCanBuyItemType(item->getType())) {
            return;
        }
        // Played after the check above, so a locked row stays silent.
        CommonFunction::myEffectPlayWithFile(kButtonSound);
        if (user->isCanBuyItem(id)) {
            showConfirmDialog(fill(kBuyQuestion, item->getName()), true, rowID);
        } else {
            showConfirmDialog(kNotEnoughGoldText, false, rowID);
        }
        return;
    }
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    if (row == fieldRow) {
        // Tested before the price, so a player at the top level is told so instead of being told
        // that gold is lacking.
        if (user->isMaxLevelField()) {
            showConfirmDialog(kFieldAtMaxText, false, rowID);
        } else if (user->isCanUpgradeField()) {
            FieldModel* next = models->modelForFieldLevel(user->getFieldLevel() + 1);
            showConfirmDialog(fill(kBuyQuestion, next ? next->getName() : ""), true, rowID);
        } else {
            showConfirmDialog(kNotEnoughGoldText, false, rowID);
        }
        return;
    }
    const CoinType stone = stoneOfRow(row);
    if (user->isCanBuyStone(stone, 1)) {
        const int index = static_cast<int>(stone) - 1;
        showConfirmDialog(fill(kBuyQuestion, ItemTableViewCell::kStoneRows[index].name), true, rowID);
    } else {
        showConfirmDialog(kNotEnoughGoldText, false, rowID);
    }
}

// The result decides whether anything was bought: for items and stones successText is filled even
// when the purchase then fails.
bool ItemTableView::performConfirmedAction(int row, std::string& successText)
{
    GameLogicManager* logic = GameLogicManager::sharedManager();
    UserDataModel* user = userData();
    // A negative row must be refused before the cast, which would turn -1 into a huge index.
    if (!user || row < 0) {
        return false;
    }
    ModelManager* models = ModelManager::sharedManager();
    const auto index = static_cast<unsigned>(row);
    const unsigned fieldRow = getFieldRow();
    if (index < fieldRow) {
        const int id = m_itemIds[index];
        ItemModel* item = models->modelForItem(id);
        successText = fill(kBoughtText, item ? item->getName() : "");
        return logic->buyItem(id);
    }
    if (index == fieldRow) {
        if (!logic->upgradeFieldItem()) {
            return false;
        }
        // Read after the upgrade, so unlike in tableCellTouched no 1 is added to the level.
        FieldModel* now = models->modelForFieldLevel(user->getFieldLevel());
        successText = fill(kBoughtText, now ? now->getName() : "");
        return true;
    }
    const CoinType stone = stoneOfRow(index);
    const int stoneIndex = static_cast<int>(stone) - 1;
    // Rejects rows past the last stone: with 4 items, row 10 gives stone index 5, outside the
    // table.
    if (stoneIndex < 0 || stoneIndex >= kStoneRows) {
        return false;
    }
    successText = fill(kBoughtText, ItemTableViewCell::kStoneRows[stoneIndex].name);
    return logic->buyStone(stone);
}

void ItemTableView::afterHideTable()
{
    if (m_delegate) {
        m_delegate->itemViewDidHide();
    }
}
