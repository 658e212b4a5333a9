/*
 * Draws a menu item by keeping up to three image nodes as children and making one of them visible
 * at a time. The setters swap a node in through replaceImage(), while enabling and pressing change
 * the state held by the MenuItem base. Both paths end in updateShownImage(), which asks
 * getShownImage() for the right node and sets visibility to match. The base call has to come
 * before that refresh, because the choice reads the base's state.
 */
#include "engine/input/MenuItemSprite.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

RefPtr<MenuItemSprite> MenuItemSprite::create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                              const RefPtr<Node>& disabled, Callback callback)
{
    return createAndInit<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

RefPtr<MenuItemSprite> MenuItemSprite::create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                              Callback callback)
{
    return create(normal, selected, nullptr, std::move(callback));
}

RefPtr<MenuItemSprite> MenuItemSprite::createWithSpriteFrameNames(const std::string& normal,
                                                                  const std::string& selected,
                                                                  const std::string& disabled,
                                                                  Callback callback)
{
    auto sprite = [](const std::string& name) -> RefPtr<Node> {
        if (name.empty()) {
            return nullptr;
        }
        return Sprite::createWithSpriteFrameName(name);
    };
    return create(sprite(normal), sprite(selected), sprite(disabled), std::move(callback));
}

bool MenuItemSprite::init(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                          const RefPtr<Node>& disabled, Callback callback)
{
    if (!normal) {
        logError("MenuItemSprite: no normal image");
        return false;
    }
    if (!MenuItem::init(std::move(callback))) {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, const RefPtr<Node>& image)
{
    // Setting the same node again has to stop here: it already has this item as its parent, so the
    // next test would log it as an error.
    if (image == slot) {
        return;
    }
    if (image && image->getParent()) {
        logError("MenuItemSprite: an image that already has a parent is refused");
        return;
    }
    if (slot) {
        removeChild(slot, true);
    }
    slot = image;
    if (image) {
        // Each image covers the item's box from its lower-left corner.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        addChild(image);
    }
    // Needed after clearing a slot too: if the selected image is removed during a press, this
    // makes the normal one visible again.
    updateShownImage();
}

void MenuItemSprite::setNormalImage(const RefPtr<Node>& image)
{
    if (!image) {
        logWarning("MenuItemSprite: a null normal image is refused");
        return;
    }
    replaceImage(m_normalImage, image);
    // replaceImage() reports no result, so the slot tells whether the image was taken. A refused
    // one must not change the content size, which isHit() uses as the touch area.
    if (m_normalImage == image) {
        setContentSize(image->getContentSize());
    }
}

void MenuItemSprite::setSelectedImage(const RefPtr<Node>& image)
{
    replaceImage(m_selectedImage, image);
}

void MenuItemSprite::setDisabledImage(const RefPtr<Node>& image)
{
    replaceImage(m_disabledImage, image);
}

Node* MenuItemSprite::getShownImage() const
{
    // Disabled is tested before pressed, so an item disabled in mid-press does not show its
    // selected image.
    if (!isEnabled()) {
        return m_disabledImage ? m_disabledImage.get() : m_normalImage.get();
    }
    if (isSelected() && m_selectedImage) {
        return m_selectedImage.get();
    }
    return m_normalImage.get();
}

void MenuItemSprite::updateShownImage()
{
    Node* shown = getShownImage();
    for (Node* image : {m_normalImage.get(), m_selectedImage.get(), m_disabledImage.get()}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
}

void MenuItemSprite::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    updateShownImage();
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    updateShownImage();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateShownImage();
}

} // namespace engine
