// The chooser of one formation slot: the owned fellows and monsters not in the party, lowest EXP
// per second first. Choosing one asks "… をつかう？?"; a yes puts it into the slot through the
// game logic and closes the chooser. Its nine-slice frame holds at most four rows (more scroll)
// and shrinks to fewer. A child of the formation menu, which it tells when it has closed.
#pragma once

#include "Menus/ListTableView.h"

#include <string>
#include <vector>

// Told once the chooser has closed; `changed` when the slot got another member.
class FormationChooseTableViewDelegate {
public:
    virtual ~FormationChooseTableViewDelegate() = default;
    virtual void formationChooseViewDidHide(bool changed) = 0;
};

class FormationChooseTableView : public ListTableView {
public:
    static constexpr int kCloseMenuTag = 4;
    static constexpr int kDialogTag = 5;
    // Rows shown at most; with more candidates the table scrolls.
    static constexpr int kVisibleRows = 4;
    static constexpr const char* kUseQuestion = "%s をつかう？?";

    static engine::RefPtr<FormationChooseTableView> create();
    using ListTableView::init;
    bool init() override;

    // The close button (`sender` the button: then the sound). The formation refreshes its header,
    // then the chooser closes.
    virtual void closeCallback(engine::Ref* sender);
    void closeCallback() override { closeCallback(nullptr); }
    // Rebuilds the candidates, fits the frame to them and pops in.
    void showTable() override;

    // The slot (0 to 5) being chosen for; −1 until set.
    virtual int getFormationIdx() const { return m_formationIdx; }
    virtual void setFormationIdx(int slot) { m_formationIdx = slot; }
    virtual FormationChooseTableViewDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(FormationChooseTableViewDelegate* delegate) { m_delegate = delegate; }
    const std::vector<int>& getCandidates() const { return m_candidates; }
    bool isChanged() const { return m_changed; }

    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    // Yes: the fellow goes into the slot, and the chooser closes without the sound.
    bool popUpShouldRemoveByClickOK(PopUpLayer* box) override;

protected:
    engine::RefPtr<engine::Node> createPanelFrame(engine::Vec2 centre, float freeHeight) override;
    engine::Size tableAreaForFrame(const engine::Rect& frameBox) const override;
    // The candidates and the frame fitted to them.
    void reloadRows() override;
    void afterHideTable() override;
    bool performConfirmedAction(int id, std::string& successText) override;

private:
    // Sizes the frame and the table for the candidates and puts the close button on the corner.
    void fitToCandidates();

    int m_formationIdx = -1;
    std::vector<int> m_candidates;
    bool m_changed = false;
    FormationChooseTableViewDelegate* m_delegate = nullptr;
    engine::Vec2 m_centre;
    // The frame picture's own size, which the table area is measured from.
    engine::Size m_pictureSize;
};
