// A layer of menu items that turns fingers into button presses.
//
// The menu takes one finger at a time (swallowing it) at Menu::kMenuHandlerPriority, before
// ordinary layers (priority 0), so buttons on a layer that claims every touch still work. A dialog
// puts its menu at the lowest possible value, std::numeric_limits<int>::min(), and takes touches
// itself just after it, so nothing behind the dialog reacts.
//
// Pressing: a finger that lands on an item selects it (and is claimed); moving off the item
// unselects it, moving onto an item selects that one; lifting the finger on the selected item
// activates it. Only enabled, visible items are hit, and only while the menu is enabled and it
// and all its ancestors are visible. Fingers that hit no item are left to other handlers.
//
// A menu stands at (0, 0) by default, so its items are placed in its parent's coordinates. Its
// colour and opacity cascade to the items.
#pragma once

#include "engine/input/MenuItem.h"
#include "engine/scene/Layer.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Menu : public Layer {
public:
    static constexpr int kMenuHandlerPriority = -128;
    // Gap between items of the align operations without a padding, in design points.
    static constexpr float kDefaultPadding = 5;

    static RefPtr<Menu> create();
    static RefPtr<Menu> createWithItems(std::initializer_list<RefPtr<MenuItem>> items);
    static RefPtr<Menu> createWithItems(const std::vector<RefPtr<MenuItem>>& items);

    bool init() override;
    virtual bool init(const std::vector<RefPtr<MenuItem>>& items);

    // A disabled menu claims no finger and activates nothing.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Lays the items out in a column (first at the top) or a row (first at the left), centred on
    // the menu's own position, with `padding` design points between neighbours' bounding boxes.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    // The item a finger at this world point would press, or null.
    MenuItem* getItemAt(Vec2 worldPoint) const;
    // The item pressed now, or null.
    MenuItem* getSelectedItem() const { return m_selectedItem.get(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

private:
    // Whether the menu and every ancestor are visible.
    bool isShownOnScreen() const;
    // Lets go of the pressed item (unselecting it) and waits for the next finger.
    void stopTracking();

    bool m_enabled = true;
    RefPtr<MenuItem> m_selectedItem;
    // Whether a finger is being followed, and which.
    bool m_tracking = false;
    int m_trackedTouchID = 0;
};

} // namespace engine
