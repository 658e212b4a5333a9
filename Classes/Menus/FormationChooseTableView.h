// The list of party members to put into one formation slot. A stand-in until the screen is built: a hidden
// layer; closing tells the delegate at once that nothing changed.
#pragma once

#include "engine/scene/Layer.h"

// Told once the chooser has closed; `changed` when the slot got another member.
class FormationChooseTableViewDelegate {
public:
    virtual ~FormationChooseTableViewDelegate() = default;
    virtual void formationChooseViewDidHide(bool changed) = 0;
};

class FormationChooseTableView : public engine::Layer {
public:
    static engine::RefPtr<FormationChooseTableView> create();
    bool init() override;

    virtual void showTable();
    virtual void hideTable();
    // The close button.
    virtual void closeCallback(engine::Ref* sender);
    virtual void setMenuEnable(bool enabled);

    // The slot (0 to 5) being chosen for.
    virtual int getFormationIdx() const { return m_formationIdx; }
    virtual void setFormationIdx(int slot) { m_formationIdx = slot; }
    virtual FormationChooseTableViewDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(FormationChooseTableViewDelegate* delegate) { m_delegate = delegate; }

private:
    int m_formationIdx = 0;
    FormationChooseTableViewDelegate* m_delegate = nullptr;
};
