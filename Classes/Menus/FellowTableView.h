// The fellow list, where EXP is spent: the trial reward row (its level sets the trial cave's
// reward) and every fellow, special attack, tap and offline bonus and owned monster that the
// player's Demon King wins have opened, each with its level, next price and effect. Touching a
// row asks whether to buy it or raise its level, or says why not; a yes runs the purchase, saves
// and redraws the rows in place. A list menu of the menu host.
//
// Rows: 0 is the trial reward row (id kTrialRowID wherever a fellow id is expected); row i ≥ 1
// is the fellow getFellowIds()[i − 1].
#pragma once

#include "Menus/ListTableView.h"

#include <string>
#include <vector>

// Told once the list has closed.
class FellowTableViewDelegate {
public:
    virtual ~FellowTableViewDelegate() = default;
    virtual void fellowViewDidHide() = 0;
};

class FellowTableView : public ListTableView {
public:
    // Stands for the trial reward row; no fellow has this id.
    static constexpr int kTrialRowID = 100010;

    // The questions, refusals and results of the list.
    static constexpr const char* kBuyQuestion = "%s を\n\nてにいれる？";
    static constexpr const char* kUpgradeQuestion = "%s の\n\nレベルをあげる？";
    static constexpr const char* kMaxLevelText = "レベル: Max です。";
    static constexpr const char* kNotEnoughEXPText = "EXP が　たりない。";
    static constexpr const char* kLevelUpText = "レベルが　あがった！";
    static constexpr const char* kBoughtText = "%s\n\nをてにいれた！";

    static engine::RefPtr<FellowTableView> create();
    using ListTableView::init;
    bool init() override;

    // Reloads the fellows and the rows where the player left them, then pops in.
    void showTable() override;
    // Re-reads which fellows the list shows: in the menu's order, those whose Demon King
    // requirement is met, monsters only once owned.
    virtual void reloadFellowIdArray();
    const std::vector<int>& getFellowIds() const { return m_fellowIds; }

    virtual FellowTableViewDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(FellowTableViewDelegate* delegate) { m_delegate = delegate; }

    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

protected:
    void afterHideTable() override;
    bool performConfirmedAction(int id, std::string& successText) override;

private:
    std::vector<int> m_fellowIds;
    FellowTableViewDelegate* m_delegate = nullptr;
};
