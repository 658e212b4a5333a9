// A message box that one tap anywhere closes: the game's framed box with a text over a hint line
// ("タップで　とじる"), claiming every finger while it is shown. The welcome back and the notice of a
// damaged saved game are such boxes.
#pragma once

#include "Menus/DialogBoxLayer.h"

#include <string>

class TapNoticeLayer : public DialogBoxLayer {
public:
    // Font sizes are in the frame's units (see DialogBoxLayer): a box 0.9 of the window wide
    // scales them by about 1.4.
    static constexpr float kHintFontSize = 6.5f;
    static constexpr const char* kHintText = "タップで　とじる";

    // A box centred at `centre`, fitted in `size` with the frame's aspect ratio, showing `text` at
    // `fontSize` (frame units) above the hint.
    static engine::RefPtr<TapNoticeLayer> create(engine::Vec2 centre, const engine::Size& size,
                                                 const std::string& text, float fontSize);

    // A tap anywhere, once the finger is lifted, closes the box.
    void onTouchEnded(engine::Touch* touch) override;

    engine::LabelTTF* getHintLabel() const { return m_hint; }

protected:
    bool initNotice(engine::Vec2 centre, const engine::Size& size, const std::string& text, float fontSize);

private:
    engine::LabelTTF* m_hint = nullptr;
};
