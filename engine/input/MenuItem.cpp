#include "engine/input/MenuItem.h"

namespace engine {

RefPtr<MenuItem> MenuItem::create(Callback callback)
{
    return createAndInit<MenuItem>(std::move(callback));
}

MenuItem::MenuItem()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool MenuItem::init()
{
    return init(nullptr);
}

bool MenuItem::init(Callback callback)
{
    if (!Node::init()) {
        return false;
    }
    m_callback = std::move(callback);
    // Tints and fades run on the item reach what it shows.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void MenuItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

void MenuItem::selected()
{
    m_selected = true;
}

void MenuItem::unselected()
{
    m_selected = false;
}

void MenuItem::activate()
{
    if (!m_enabled || !m_callback) {
        return;
    }
    // The callback may remove this item's box from the tree (and so its last owner) or replace
    // the callback; the item and everything above it stay alive until it returns.
    std::vector<RefPtr<Node>> keepAlive = keepChainAlive(this);
    Callback callback = m_callback;
    callback(this);
}

std::vector<RefPtr<Node>> keepChainAlive(Node* node)
{
    std::vector<RefPtr<Node>> chain;
    for (; node; node = node->getParent()) {
        chain.emplace_back(node);
    }
    return chain;
}

Rect MenuItem::rect() const
{
    return getBoundingBox();
}

bool MenuItem::isHit(Vec2 worldPoint) const
{
    if (!getNodeToWorldTransform().isInvertible()) {
        return false;
    }
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint));
}

} // namespace engine
