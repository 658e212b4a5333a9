// The list of fellows and special attacks to buy and level up, with the trial reward row. A stand-in until
// the screen is built: a hidden layer; closing tells the delegate at once.
#pragma once

#include "engine/scene/Layer.h"

#include <string>

// Told once the list has closed.
class FellowTableViewDelegate {
public:
    virtual ~FellowTableViewDelegate() = default;
    virtual void fellowViewDidHide() = 0;
};

class FellowTableView : public engine::Layer {
public:
    static engine::RefPtr<FellowTableView> create();
    bool init() override;

    virtual void showTable();
    virtual void hideTable();
    // The close button.
    virtual void closeCallback();
    // Switches the list's buttons and rows on or off (off while a dialog is up).
    virtual void setMenuEnable(bool enabled);
    // A one-button box with `text`.
    virtual void showInfoDialog(const std::string& text);
    // Re-reads which soldiers the list shows.
    virtual void reloadFellowIdArray() {}
    virtual FellowTableViewDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(FellowTableViewDelegate* delegate) { m_delegate = delegate; }

private:
    FellowTableViewDelegate* m_delegate = nullptr;
};
