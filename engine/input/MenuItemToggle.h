// A menu item that switches between two or more items (sound on / sound off): each activation
// shows the next one, then calls back, so the callback reads the new index.
#pragma once

#include "engine/input/MenuItem.h"

#include <initializer_list>
#include <vector>

namespace engine {

class MenuItemToggle : public MenuItem {
public:
    // Null (with one log line) with fewer than two items or a null one.
    static RefPtr<MenuItemToggle> create(Callback callback, std::initializer_list<RefPtr<MenuItem>> items);
    static RefPtr<MenuItemToggle> create(Callback callback, const std::vector<RefPtr<MenuItem>>& items);

    using MenuItem::init;
    virtual bool init(Callback callback, const std::vector<RefPtr<MenuItem>>& items);

    // Out-of-range indexes are refused (the index stays).
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return m_selectedIndex; }
    MenuItem* getSelectedItem() const;
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return m_subItems; }

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;
    // When enabled: shows the next item, then calls back.
    void activate() override;

private:
    std::vector<RefPtr<MenuItem>> m_subItems;
    unsigned m_selectedIndex = 0;
};

} // namespace engine
