// The party formation: the six slots of the attacking party under a header with the party's EXP
// per second. Touching a slot, when the player owns more fellows and monsters than fit, opens
// the chooser of the ones not in the party; a choice goes through the game logic and the slots
// and header redraw. A list menu of the menu host with its own panel: a nine-slice frame sized
// to six rows and the header.
//
// Container children (z-order = tag): frame 0, table 1, header 2, its label 3, close button's
// menu 4; the chooser is the menu's child 6.
#pragma once

#include "Menus/FormationChooseTableView.h"
#include "Menus/ListTableView.h"

#include <string>

// Told once the formation has closed.
class FormationTableViewDelegate {
public:
    virtual ~FormationTableViewDelegate() = default;
    virtual void formationViewDidHide() = 0;
};

class FormationTableView : public ListTableView, public FormationChooseTableViewDelegate {
public:
    static constexpr int kSlotCount = 6;
    static constexpr int kHeaderTag = 2;
    static constexpr int kHeaderLabelTag = 3;
    static constexpr int kCloseMenuTag = 4;
    static constexpr int kChooserTag = 6;
    static constexpr float kHeaderFontSize = 14;
    static constexpr float kCloseButtonScale = 0.7f;
    static constexpr const char* kSpeedFormat = "%s EXP/sec";

    static engine::RefPtr<FormationTableView> create();
    using ListTableView::init;
    bool init() override;

    // The header: the party's EXP per second, shrunk to fit the row's width.
    virtual void updateEXPSpeed();
    virtual void updateExpAfterChoseFellow() { updateEXPSpeed(); }
    // The chooser closed: the slots come back; after a change they and the header redraw.
    void formationChooseViewDidHide(bool changed) override;

    virtual FormationTableViewDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(FormationTableViewDelegate* delegate) { m_delegate = delegate; }
    // The chooser, null until a slot was first touched with fellows to spare.
    FormationChooseTableView* getChooser() const { return m_chooser; }
    engine::LabelTTF* getHeaderLabel() const { return m_headerLabel; }

    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

protected:
    engine::RefPtr<engine::Node> createPanelFrame(engine::Vec2 centre, float freeHeight) override;
    engine::Size tableAreaForFrame(const engine::Rect& frameBox) const override;
    void afterHideTable() override;
    // The formation asks nothing itself.
    bool performConfirmedAction(int id, std::string& successText) override;

private:
    FormationTableViewDelegate* m_delegate = nullptr;
    FormationChooseTableView* m_chooser = nullptr;
    engine::LabelTTF* m_headerLabel = nullptr;
};
