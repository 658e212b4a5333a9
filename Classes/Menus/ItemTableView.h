// The item shop: boost items, the field upgrade and stones for gold. A stand-in until the screen is built: a
// hidden layer; closing tells the delegate at once.
#pragma once

#include "engine/scene/Layer.h"

#include <string>

// Told once the list has closed.
class ItemTableViewDelegate {
public:
    virtual ~ItemTableViewDelegate() = default;
    virtual void itemViewDidHide() = 0;
};

class ItemTableView : public engine::Layer {
public:
    static engine::RefPtr<ItemTableView> create();
    bool init() override;

    virtual void showTable();
    virtual void hideTable();
    // The close button.
    virtual void closeCallback();
    // Switches the list's buttons and rows on or off (off while a dialog is up).
    virtual void setMenuEnable(bool enabled);
    // A one-button box with `text`.
    virtual void showInfoDialog(const std::string& text);
    // Re-reads which items the shop shows.
    virtual void reloadItemID() {}
    virtual ItemTableViewDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(ItemTableViewDelegate* delegate) { m_delegate = delegate; }

private:
    ItemTableViewDelegate* m_delegate = nullptr;
};
