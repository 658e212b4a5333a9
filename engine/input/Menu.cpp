/*
 * A layer of buttons that follows one touch at a time. onTouchBegan() claims a touch that lands on
 * an item, onTouchMoved() shifts the highlight to whatever item is beneath it, and onTouchEnded()
 * activates the highlighted item if the touch lifts on it. getItemAt() decides each of these,
 * while m_tracking and m_trackedTouchID keep other touches out. The align methods lay the children
 * out around the menu's origin.
 */
#include "engine/input/Menu.h"

#include "engine/base/Log.h"
#include "engine/input/Touch.h"

namespace engine {

RefPtr<Menu> Menu::create()
{
    return createAndInit<Menu>();
}

RefPtr<Menu> Menu::createWithItems(std::initializer_list<RefPtr<MenuItem>> items)
{
    return createWithItems(std::vector<RefPtr<MenuItem>>(items));
}

RefPtr<Menu> Menu::createWithItems(const std::vector<RefPtr<MenuItem>>& items)
{
    return createAndInit<Menu>(items);
}

bool Menu::init()
{
    if (!Layer::init()) {
        return false;
    }
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kMenuHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setPosition(Vec2(0, 0));
    // A tint or fade of the whole menu reaches its items (and through them their images).
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

bool Menu::init(const std::vector<RefPtr<MenuItem>>& items)
{
    if (!init()) {
        return false;
    }
    // Child order follows the list, so where items overlap, the later one gets the touch. Null
    // entries are passed over.
    for (const auto& item : items) {
        if (!item) {
            logWarning("Menu: skipping a missing item");
            continue;
        }
        addChild(item);
    }
    return true;
}

// Walks up to the root, because a hidden ancestor hides the menu although its own flag still says
// visible.
bool Menu::isShownOnScreen() const
{
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

MenuItem* Menu::getItemAt(Vec2 worldPoint) const
{
    if (!m_enabled || !isShownOnScreen()) {
        return nullptr;
    }
    // The item drawn on top wins: the last in child order.
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Children that are not menu items are passed over and do not shield an item beneath them.
        auto* item = dynamicCast<MenuItem>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->isHit(worldPoint)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch)
{
    // A second finger is refused while the first is held, so two items cannot be pressed at once.
    if (m_tracking) {
        return false;
    }
    MenuItem* item = getItemAt(touch->getLocation());
    if (!item) {
        return false;
    }
    m_tracking = true;
    m_trackedTouchID = touch->getID();
    m_selectedItem = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch)
{
    if (!m_tracking || touch->getID() != m_trackedTouchID) {
        return;
    }
    MenuItem* item = getItemAt(touch->getLocation());
    if (item == m_selectedItem.get()) {
        return;
    }
    if (m_selectedItem) {
        m_selectedItem->unselected();
    }
    // This may become null when the touch slides off the items. Tracking goes on, so sliding back
    // onto one highlights it again.
    m_selectedItem = item;
    if (item) {
        item->selected();
    }
}

void Menu::onTouchEnded(Touch* touch)
{
    if (!m_tracking || touch->getID() != m_trackedTouchID) {
        return;
    }
    // The handler may remove this menu and the box around it; they stay alive until it returns,
    // so what a button does after its action (on its box) is still safe.
    std::vector<RefPtr<Node>> keepAlive = keepChainAlive(this);
    RefPtr<MenuItem> item = std::move(m_selectedItem);
    // Cleared before the handler runs: if the action removes this menu, onExit() finds no touch
    // left to cancel.
    m_tracking = false;
    if (!item) {
        return;
    }
    // Tested before unselected() and activate(), whose effects could change what lies under the
    // touch.
    const bool liftedOnIt = getItemAt(touch->getLocation()) == item.get();
    item->unselected();
    if (liftedOnIt) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch)
{
    if (!m_tracking || touch->getID() != m_trackedTouchID) {
        return;
    }
    stopTracking();
}

void Menu::stopTracking()
{
    RefPtr<MenuItem> item = std::move(m_selectedItem);
    m_tracking = false;
    if (item) {
        item->unselected();
    }
}

// A menu removed during a touch would otherwise keep its item highlighted, and with m_tracking
// still set it would refuse new touches when shown again.
void Menu::onExit()
{
    stopTracking();
    Layer::onExit();
}

void Menu::alignItemsVerticallyWithPadding(float padding)
{
    const auto& children = getChildren();
    if (children.empty()) {
        return;
    }
    // Starts at minus one padding because the loop adds one per child, though gaps lie only
    // between them: heights 40 and 40 with padding 10 give 90, so the boxes span 5 to 45 and -45
    // to -5.
    float height = -padding;
    for (const auto& child : children) {
        height += child->getBoundingBox().size.height + padding;
    }
    // From the top down, each bounding box centred on x = 0.
    float top = height / 2;
    for (const auto& child : children) {
        Rect box = child->getBoundingBox();
        // Moves by the difference between the wanted and the present box, so it does not matter
        // where in its box a child's position lies. A box 40 wide starting at x = 10 shifts by -30
        // and spans -20 to 20.
        Vec2 shift(-box.size.width / 2 - box.getMinX(), top - box.size.height - box.getMinY());
        child->setPosition(child->getPosition() + shift);
        top -= box.size.height + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding)
{
    const auto& children = getChildren();
    if (children.empty()) {
        return;
    }
    // Widths 30 and 50 with padding 10 give 90, so the boxes span -45 to -15 and -5 to 45.
    float width = -padding;
    for (const auto& child : children) {
        width += child->getBoundingBox().size.width + padding;
    }
    // From the left, each bounding box centred on y = 0.
    float left = -width / 2;
    for (const auto& child : children) {
        Rect box = child->getBoundingBox();
        Vec2 shift(left - box.getMinX(), -box.size.height / 2 - box.getMinY());
        child->setPosition(child->getPosition() + shift);
        left += box.size.width + padding;
    }
}

} // namespace engine
