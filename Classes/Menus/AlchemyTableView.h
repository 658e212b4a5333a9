// The list of monsters to summon with stones and gold. A stand-in until the screen is built: a hidden layer;
// closing tells the delegate at once.
#pragma once

#include "engine/scene/Layer.h"

#include <string>

// Told once the list has closed.
class AlchemyTableViewDelegate {
public:
    virtual ~AlchemyTableViewDelegate() = default;
    virtual void alchemyViewDidHide() = 0;
};

class AlchemyTableView : public engine::Layer {
public:
    static engine::RefPtr<AlchemyTableView> create();
    bool init() override;

    virtual void showTable();
    virtual void hideTable();
    // The close button.
    virtual void closeCallback();
    // Switches the list's buttons and rows on or off (off while a dialog is up).
    virtual void setMenuEnable(bool enabled);
    // A one-button box with `text`.
    virtual void showInfoDialog(const std::string& text);
    // The same box centred at `centre` under `tag`.
    virtual void showInfoDialog(const std::string& text, engine::Vec2 centre, int tag);
    // Plays the summoning scene of the monster just summoned, then comes back to the list.
    virtual void showMonster() {}
    virtual void returnToCollectView() {}
    // Redraws the player's stone counts in the header.
    virtual void updateStoneLabel() {}
    virtual AlchemyTableViewDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(AlchemyTableViewDelegate* delegate) { m_delegate = delegate; }

private:
    AlchemyTableViewDelegate* m_delegate = nullptr;
};
