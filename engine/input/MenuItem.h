// A button of a menu: a node that a Menu selects while a finger presses it and activates when the
// finger lifts on it. Subclasses change what pressing looks like by overriding selected() and
// unselected(), and what activation does by overriding activate() (calling the base to run the
// callback).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <functional>
#include <vector>

namespace engine {

class MenuItem : public Node {
public:
    // Called with the item as the sender.
    using Callback = std::function<void(Ref* sender)>;

    static RefPtr<MenuItem> create(Callback callback = nullptr);

    MenuItem();
    bool init() override;
    virtual bool init(Callback callback);

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    const Callback& getCallback() const { return m_callback; }

    // A disabled item is never hit and never calls back.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }

    // The finger is on the item / has left it (or was lifted or cancelled).
    virtual void selected();
    virtual void unselected();
    // Runs the callback when the item is enabled. The item is kept alive meanwhile, so the
    // callback may remove the item, its menu or the box around them.
    virtual void activate();

    // A close or cancel button: the desktop's Escape key (a phone's back key) presses the one on
    // top (see CloseButtons.h).
    void setClosesScreen(bool closes) { m_closesScreen = closes; }
    bool closesScreen() const { return m_closesScreen; }

    // The item's bounding box in its parent's (the menu's) coordinates.
    Rect rect() const;
    // Whether a point in world coordinates lies on the item (rotation and scale included).
    bool isHit(Vec2 worldPoint) const;

private:
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_closesScreen = false;
};

// References to a node and all its ancestors: held around a call-back that may take the node, or
// the box it sits in, out of the tree.
std::vector<RefPtr<Node>> keepChainAlive(Node* node);

// Makes a callback of a member operation: `menuCallback(this, &HomeLayer::fellowCallback)`.
template <typename T> MenuItem::Callback menuCallback(T* target, void (T::*selector)(Ref*))
{
    return [target, selector](Ref* sender) { (target->*selector)(sender); };
}

} // namespace engine
