#include "engine/input/CloseButtons.h"

#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// A finger of its own, far above the ones a host reports.
constexpr int kBackKeyFinger = 1 << 20;

// Whether the item would answer a finger: it and its menu enabled, everything above it shown.
bool isPressable(const MenuItem* item)
{
    if (!item->isEnabled() || !item->isRunning()) {
        return false;
    }
    if (const auto* menu = dynamic_cast<const Menu*>(item->getParent())) {
        if (!menu->isEnabled() || !menu->isTouchEnabled()) {
            return false;
        }
    }
    for (const Node* node = item; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return item->getNodeToWorldTransform().isInvertible();
}

// Walks the tree in drawing order (children by z-order; the later, the more on top).
void findTopmost(Node* node, MenuItem*& topmost)
{
    if (!node->isVisible()) {
        return;
    }
    if (auto* item = dynamic_cast<MenuItem*>(node); item && item->closesScreen() && isPressable(item)) {
        topmost = item;
    }
    for (const RefPtr<Node>& child : node->getChildren()) {
        findTopmost(child.get(), topmost);
    }
}

} // namespace

bool pressTopmostCloseButton()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    TouchDispatcher* touches = TouchDispatcher::getInstance();
    if (!scene || touches->getActiveTouchCount() != 0) {
        return false;
    }
    MenuItem* topmost = nullptr;
    findTopmost(scene, topmost);
    if (!topmost) {
        return false;
    }
    const Size size = topmost->getContentSize();
    const Vec2 centre = topmost->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    touches->dispatchTouches(TouchPhase::Began, {{kBackKeyFinger, centre}});
    touches->dispatchTouches(TouchPhase::Ended, {{kBackKeyFinger, centre}});
    return true;
}

} // namespace engine
