// The game's question and message box: a text with yes and no buttons, or with one button. The
// answer goes to a delegate that decides whether the box goes away. What the box is about (an id
// or row index) travels in its user object, and where needed its tag.
//
// A one-button box shows the yes picture but answers through the no button's path, so a message
// box is closed like a question answered no.
#pragma once

#include "Menus/DialogBoxLayer.h"

class PopUpLayer;

// Decides what a box's answer does. Each operation answers true when the box is to remove itself.
class PopUpLayerDelegate {
public:
    virtual ~PopUpLayerDelegate() = default;
    virtual bool popUpShouldRemoveByClickOK(PopUpLayer* box) = 0;
    virtual bool popUpShouldRemoveByClickCancel(PopUpLayer* box) = 0;
};

class PopUpLayer : public DialogBoxLayer {
public:
    // Text size in the frame's units.
    static constexpr float kFontSize = 10;

    // A box centred at `centre`, as large as fits in `size` with the frame's aspect ratio, showing
    // `text`; with yes and no buttons when `twoButtons`, else one button.
    static engine::RefPtr<PopUpLayer> create(engine::Vec2 centre, const engine::Size& size,
                                             const std::string& text, bool twoButtons);

    using DialogBoxLayer::init;
    virtual bool init(engine::Vec2 centre, const engine::Size& size, const std::string& text,
                      bool twoButtons);

    PopUpLayerDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(PopUpLayerDelegate* delegate) { m_delegate = delegate; }

    // The yes button. Without a delegate it does nothing. `sender` is the pressed button (null
    // when called from code: then no sound).
    void onClickOK(engine::Ref* sender);
    // The no button, or the single button. Without a delegate the box goes away.
    void onClickCancel(engine::Ref* sender);

    bool isTwoButtons() const { return m_twoButtons; }

private:
    PopUpLayerDelegate* m_delegate = nullptr;
    bool m_twoButtons = true;
};
