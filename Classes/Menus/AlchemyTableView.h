// The summoning list: a list menu (see ListTableView) with the player's stones in a header above
// the rows and one row per monster that may be summoned, with its price in stones and gold or,
// while locked, how many more fellow levels unlock it. Confirming a summon spends the price, plays
// the summoning scene (MonsterBornLayer) over the list and then says which monster joined; that
// box closes the list.
//
// Children of the container besides the pattern's: the header plate (2), the stone icons (red 6,
// green 7, yellow 8, crystal 9, blue 10), their names (11 to 15) and counts (16 to 20); the close
// button's menu is 4. Of the list: the question box 5, the summoning scene 21, the result box 22.
#pragma once

#include "Menus/ListTableView.h"

#include <string>
#include <vector>

class MonsterBornLayer;

// Told once the list has closed.
class AlchemyTableViewDelegate {
public:
    virtual ~AlchemyTableViewDelegate() = default;
    virtual void alchemyViewDidHide() = 0;
};

class AlchemyTableView : public ListTableView {
public:
    static constexpr int kHeaderTag = 2;
    static constexpr int kCloseMenuTag = 4;
    static constexpr int kDialogTag = 5;
    static constexpr int kSceneTag = 21;
    static constexpr int kResultTag = 22;
    // Container tags of the header's parts, by stone kind (red, green, yellow, crystal, blue).
    static constexpr int kIconTags[5] = {6, 7, 8, 9, 10};
    static constexpr int kNameTags[5] = {11, 12, 13, 14, 15};
    static constexpr int kCountTags[5] = {16, 17, 18, 19, 20};

    // The texts of the list.
    static constexpr const char* kQuestionFormat = "%s を\n\nてにいれる？";
    static constexpr const char* kShortOfGoldText = "ゴールドがたりない。";
    static constexpr const char* kShortOfStonesText = "いしが　たりない。";
    static constexpr const char* kResultFormat = "%s\n\nをてにいれた！";
    static constexpr const char* kCountSuffix = "個";

    static engine::RefPtr<AlchemyTableView> create();
    ~AlchemyTableView() override;
    bool init() override;

    // The pattern's opening, with the offset kept within the rows and the stone counts redrawn.
    void showTable() override;
    // Plays the summoning scene of the monster just summoned.
    virtual void showMonster();
    // The scene has ended: says which monster joined and takes the scene away.
    virtual void returnToCollectView();
    // Redraws the player's stone counts in the header.
    virtual void updateStoneLabel();
    using ListTableView::showInfoDialog;
    // A one-button box with `text` centred at `centre` under `tag`.
    virtual void showInfoDialog(const std::string& text, engine::Vec2 centre, int tag);

    virtual AlchemyTableViewDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(AlchemyTableViewDelegate* delegate) { m_delegate = delegate; }

    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    bool popUpShouldRemoveByClickOK(PopUpLayer* box) override;
    // The result box of a summon also closes the list.
    bool popUpShouldRemoveByClickCancel(PopUpLayer* box) override;

    // For tests and pictures.
    const std::vector<int>& getMonsterIDs() const { return m_monsterIDs; }
    int getSummonedID() const { return m_summonedID; }
    MonsterBornLayer* getBornLayer() const { return m_bornLayer.get(); }

protected:
    void reloadRows() override;
    void afterHideTable() override;
    bool performConfirmedAction(int id, std::string& successText) override;

private:
    void initHeader();

    AlchemyTableViewDelegate* m_delegate = nullptr;
    std::vector<int> m_monsterIDs;
    int m_summonedID = 0;
    engine::RefPtr<MonsterBornLayer> m_bornLayer;
};
