/*
 * Cycles through a list of menu items while keeping just the current one attached as a child.
 * init() attaches item 0, and setSelectedIndex() swaps the child and takes over its size. Pressing
 * is passed on to the current item alone, enabling to the whole list. activate() moves the index
 * on and then runs the toggle's own callback; it does not activate the sub-items.
 */
#include "engine/input/MenuItemToggle.h"

#include "engine/base/Log.h"

namespace engine {

RefPtr<MenuItemToggle> MenuItemToggle::create(Callback callback,
                                              std::initializer_list<RefPtr<MenuItem>> items)
{
    return create(std::move(callback), std::vector<RefPtr<MenuItem>>(items));
}

RefPtr<MenuItemToggle> MenuItemToggle::create(Callback callback, const std::vector<RefPtr<MenuItem>>& items)
{
    return createAndInit<MenuItemToggle>(std::move(callback), items);
}

bool MenuItemToggle::init(Callback callback, const std::vector<RefPtr<MenuItem>>& items)
{
    if (items.size() < 2) {
        logError("MenuItemToggle: needs two or more items, got %zu", items.size());
        return false;
    }
    // The whole list is checked before anything is stored or attached, so a refused list leaves
    // its items untouched.
    for (const auto& item : items) {
        if (!item || item->getParent()) {
            logError("MenuItemToggle: every item must exist and have no parent yet");
            return false;
        }
    }
    if (!MenuItem::init(std::move(callback))) {
        return false;
    }
    m_subItems = items;
    m_selectedIndex = 0;
    MenuItem* first = m_subItems[0].get();
    setContentSize(first->getContentSize());
    // The anchor offset puts the item's lower-left corner at the toggle's origin: a 100 by 40 item
    // anchored at (0.5, 0.5) goes to (50, 20).
    first->setPosition(Vec2(first->getAnchorPoint().x * first->getContentSize().width,
                            first->getAnchorPoint().y * first->getContentSize().height));
    addChild(m_subItems[0]);
    return true;
}

MenuItem* MenuItemToggle::getSelectedItem() const
{
    return m_subItems.empty() ? nullptr : m_subItems[m_selectedIndex].get();
}

void MenuItemToggle::setSelectedIndex(unsigned index)
{
    if (index >= m_subItems.size()) {
        logWarning("MenuItemToggle: index %u out of range (%zu items)", index, m_subItems.size());
        return;
    }
    if (index == m_selectedIndex) {
        return;
    }
    // Kept without clean-up: an item put away keeps its actions for when it shows again.
    removeChild(m_subItems[m_selectedIndex], false);
    // Changes only after the removal above, which finds the old item through the old index.
    m_selectedIndex = index;
    MenuItem* item = m_subItems[index].get();
    setContentSize(item->getContentSize());
    item->setPosition(Vec2(item->getAnchorPoint().x * item->getContentSize().width,
                           item->getAnchorPoint().y * item->getContentSize().height));
    addChild(m_subItems[index]);
}

void MenuItemToggle::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    // Detached items are updated too, so whichever is shown next already has the right state.
    for (const auto& item : m_subItems) {
        item->setEnabled(enabled);
    }
}

void MenuItemToggle::selected()
{
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) {
        item->selected();
    }
}

void MenuItemToggle::unselected()
{
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) {
        item->unselected();
    }
}

void MenuItemToggle::activate()
{
    if (!isEnabled() || m_subItems.empty()) {
        return;
    }
    RefPtr<MenuItem> keepAlive(this);
    // The index wraps round: with 3 items, index 2 becomes (2 + 1) % 3 = 0.
    setSelectedIndex((m_selectedIndex + 1) % m_subItems.size());
    MenuItem::activate();
}

} // namespace engine
