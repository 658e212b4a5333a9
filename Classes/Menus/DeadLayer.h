// The box shown while the party is wiped out: a message (the home field counts the revival down
// in it every second), yes and no or a single button, and an advert button below the box. The
// box claims no touches itself, so the field behind it still takes taps; only its buttons react.
// While it is on screen the platform lays a native advert button over the advert button's
// rectangle (passed as fractions of the window).
#pragma once

#include "engine/input/Menu.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"

#include <string>

class DeadLayer;

// Decides what the box's buttons do, and hears when it is shown.
class DeadLayerDelegate {
public:
    virtual ~DeadLayerDelegate() = default;
    // True when the box is to remove itself; true unless overridden.
    virtual bool deadShouldRemoveByClickOK(DeadLayer* box)
    {
        (void)box;
        return true;
    }
    // False keeps the box on screen.
    virtual bool deadShouldRemoveByClickCancel(DeadLayer* box) = 0;
    virtual void deadAfterShow(DeadLayer* box) { (void)box; }
};

class DeadLayer : public engine::LayerColor {
public:
    // Tags (and z-orders) of the box's parts: the frame, in it the yes and no buttons, their menu
    // and the text; the advert button and its menu.
    static constexpr int kFrameTag = 0;
    static constexpr int kYesTag = 1;
    static constexpr int kNoTag = 2;
    static constexpr int kButtonMenuTag = 3;
    static constexpr int kTextTag = 4;
    static constexpr int kAdButtonTag = 5;
    static constexpr int kAdMenuTag = 6;
    static constexpr float kFontSize = 10;

    // A box centred at `centre` showing `text`; `size` is not used (the frame keeps its natural
    // size). Yes and no when `twoButtons`, else one button.
    static engine::RefPtr<DeadLayer> create(engine::Vec2 centre, const engine::Size& size,
                                            const std::string& text, bool twoButtons);

    using engine::LayerColor::init;
    virtual bool init(engine::Vec2 centre, const engine::Size& size, const std::string& text,
                      bool twoButtons);

    DeadLayerDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(DeadLayerDelegate* delegate) { m_delegate = delegate; }

    // Tells the delegate that the box is showing.
    void show();
    void updateTextWithString(const std::string& text);
    // Shows or hides the platform's native advert button `slot` over the advert button.
    void setAmoadButton(bool visible, int slot);

    void onClickOK(engine::Ref* sender);
    void onClickCancel(engine::Ref* sender);
    // The advert button.
    void adCallback();

    void onEnterTransitionDidFinish() override;
    void onExit() override;

    engine::Sprite* getFrame() const { return m_frame; }
    engine::LabelTTF* getTextLabel() const { return m_text; }

private:
    DeadLayerDelegate* m_delegate = nullptr;
    engine::Sprite* m_frame = nullptr;
    engine::LabelTTF* m_text = nullptr;
    engine::Menu* m_adMenu = nullptr;
};
