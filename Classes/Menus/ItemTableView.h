// The item shop, where gold is spent: the timed boost items the player's Demon King wins have
// opened, the next field level and one stone of each colour. Touching a row asks whether to buy
// it or says why not; a yes buys through the game logic, saves and redraws the rows in place. A
// list menu of the menu host; it rows are known by their index (the question carries the row).
//
// Rows, with n items: 0 to n − 1 the items, n the field upgrade, n + 1 to n + 5 the stones red,
// green, blue, yellow and crystal.
#pragma once

#include "Logic/GameKinds.h"
#include "Menus/ListTableView.h"

#include <string>
#include <vector>

// Told once the list has closed.
class ItemTableViewDelegate {
public:
    virtual ~ItemTableViewDelegate() = default;
    virtual void itemViewDidHide() = 0;
};

class ItemTableView : public ListTableView {
public:
    static constexpr const char* kBuyQuestion = "%s をこうにゅうする?";
    static constexpr const char* kNotEnoughGoldText = "ゴールドがたりない。";
    static constexpr const char* kFieldAtMaxText = "フィールドレベルは　さいだいだ。";
    static constexpr const char* kBoughtText = "%s をてにいれた！";
    static constexpr int kStoneRows = 5;

    static engine::RefPtr<ItemTableView> create();
    using ListTableView::init;
    bool init() override;

    // Re-reads which items the shop sells: in the item table's order, those whose Demon King
    // requirement is met.
    virtual void reloadItemID();
    const std::vector<int>& getItemIds() const { return m_itemIds; }
    // The row of the field upgrade; the stones follow it.
    unsigned getFieldRow() const { return static_cast<unsigned>(m_itemIds.size()); }

    virtual ItemTableViewDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(ItemTableViewDelegate* delegate) { m_delegate = delegate; }

    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

protected:
    void reloadRows() override { reloadItemID(); }
    void afterHideTable() override;
    bool performConfirmedAction(int row, std::string& successText) override;

private:
    // The stone of a stone row (red 1 to crystal 5).
    CoinType stoneOfRow(unsigned row) const;

    std::vector<int> m_itemIds;
    ItemTableViewDelegate* m_delegate = nullptr;
};
