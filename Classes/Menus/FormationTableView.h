// The six slots of the party formation. A stand-in until the screen is built: a hidden layer; closing tells
// the delegate at once.
#pragma once

#include "engine/scene/Layer.h"

#include <string>

// Told once the list has closed.
class FormationTableViewDelegate {
public:
    virtual ~FormationTableViewDelegate() = default;
    virtual void formationViewDidHide() = 0;
};

class FormationTableView : public engine::Layer {
public:
    static engine::RefPtr<FormationTableView> create();
    bool init() override;

    virtual void showTable();
    virtual void hideTable();
    // The close button.
    virtual void closeCallback();
    // Switches the list's buttons and rows on or off (off while a dialog is up).
    virtual void setMenuEnable(bool enabled);
    // Redraws the EXP per second of the party.
    virtual void updateEXPSpeed() {}
    virtual void updateExpAfterChoseFellow() { updateEXPSpeed(); }
    // The chooser of one slot closed; `changed` when the slot got another member.
    virtual void formationChooseViewDidHide(bool changed);
    virtual FormationTableViewDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(FormationTableViewDelegate* delegate) { m_delegate = delegate; }

private:
    FormationTableViewDelegate* m_delegate = nullptr;
};
