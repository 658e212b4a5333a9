// A menu item drawn with images: the normal one, the one shown while pressed and the one shown
// while disabled (each falling back to the normal image when absent). Its content size is the
// normal image's; colour and opacity set on the item (and tints and fades run on it) reach its
// images.
#pragma once

#include "engine/input/MenuItem.h"

#include <string>

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    // Null (with one log line) without a normal image.
    static RefPtr<MenuItemSprite> create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                         const RefPtr<Node>& disabled, Callback callback = nullptr);
    static RefPtr<MenuItemSprite> create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                         Callback callback = nullptr);
    // Images from sprite frames by name; an empty name gives no image. Null when the normal frame
    // is missing.
    static RefPtr<MenuItemSprite> createWithSpriteFrameNames(const std::string& normal,
                                                             const std::string& selected,
                                                             const std::string& disabled,
                                                             Callback callback = nullptr);

    using MenuItem::init;
    virtual bool init(const RefPtr<Node>& normal, const RefPtr<Node>& selected, const RefPtr<Node>& disabled,
                      Callback callback);

    // Replacing an image keeps the item's state; the normal image also sets the content size.
    // A null normal image is refused.
    void setNormalImage(const RefPtr<Node>& image);
    void setSelectedImage(const RefPtr<Node>& image);
    void setDisabledImage(const RefPtr<Node>& image);
    Node* getNormalImage() const { return m_normalImage.get(); }
    Node* getSelectedImage() const { return m_selectedImage.get(); }
    Node* getDisabledImage() const { return m_disabledImage.get(); }
    // The image on show now.
    Node* getShownImage() const;

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

private:
    void replaceImage(RefPtr<Node>& slot, const RefPtr<Node>& image);
    void updateShownImage();

    RefPtr<Node> m_normalImage;
    RefPtr<Node> m_selectedImage;
    RefPtr<Node> m_disabledImage;
};

} // namespace engine
