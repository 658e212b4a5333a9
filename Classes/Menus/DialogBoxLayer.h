// What the game's modal boxes share (the question box and the stone notice): a black veil of
// opacity 120 over the whole window, a framed panel fitted into a given size, a pop-in when the
// box enters the scene, and a touch handler that claims every finger while the box is shown, so
// that only the box's own buttons react. The box lets go of the touches when it leaves the scene.
//
// Children of the frame are laid out in the frame's own units (the picture's size); the frame is
// scaled uniformly to fit, and buttons inside it are scaled back by 1 ÷ that scale so that they
// keep their natural size on screen.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItemSprite.h"
#include "engine/scene/Layer.h"
#include "engine/text/LabelTTF.h"

#include <climits>
#include <string>
#include <vector>

class DialogBoxLayer : public engine::LayerColor {
public:
    // The box's menu hears fingers before anything else; the box itself right after it.
    static constexpr int kMenuTouchPriority = INT_MIN;
    static constexpr int kBoxTouchPriority = INT_MIN + 1;
    // Tag of the text in the frame.
    static constexpr int kTextTag = 100;
    // Seconds of the pop-in, and the scale it starts from.
    static constexpr float kPopInSeconds = 0.2f;
    static constexpr float kPopInStartScale = 0.1f;

    // Font size of the text label (in the frame's units). A text that no longer fits its box
    // makes the frame as much taller (fitTextHeight).
    void setFontSize(float size);
    // Takes the box out of its parent (stopping its actions).
    void remove();

    engine::Scale9Sprite* getFrame() const { return m_frame; }
    // The frame's scale as laid out (the pop-in ends on it).
    engine::Vec2 getFrameScale() const { return m_frameScale; }
    engine::LabelTTF* getTextLabel() const { return m_text; }

    void onEnter() override;
    // Claims every finger: nothing behind the box can be touched.
    bool onTouchBegan(engine::Touch* touch) override;

protected:
    // The veil, the frame "main_frame_4.png" centred at `centre` and scaled uniformly to fit
    // inside `fitSize`, and the touch set-up. False when the frame picture is missing.
    bool initBox(engine::Vec2 centre, const engine::Size& fitSize);

    // Measures of the frame's own units: its width and height, the margin g, and the height of
    // the reference button.
    float frameWidth() const;
    float frameHeight() const;
    float margin() const;
    float referenceButtonHeight() const;

    // A button of the frame `frameName` scaled back to its natural size inside the frame.
    engine::RefPtr<engine::MenuItemSprite> makeButton(const std::string& frameName,
                                                      engine::MenuItem::Callback callback) const;
    // Shrinks the buttons of one row where the frame is too small for their natural size: each at
    // most the reference button's height, and side by side at least the margin g apart and from
    // both ends of the row (W × 367 / 401). Never enlarges them. A narrow box thus keeps its yes
    // and no apart and off its border.
    void fitButtonRow(const std::vector<engine::RefPtr<engine::MenuItemSprite>>& row) const;
    // The frame's menu holding `items`, centred at (W / 2, g + reference button height / 2),
    // `gap` points apart, taking touches before the box.
    engine::Menu* addButtonMenu(const std::vector<engine::RefPtr<engine::MenuItem>>& items, float gap);
    // The white text label of the frame (tag 100): `fontSize` points, centred both ways in a box
    // of `boxSize`, its centre at `position`.
    engine::LabelTTF* addText(const std::string& text, float fontSize, const engine::Size& boxSize,
                              engine::Vec2 position);
    // The width and height of the text box that the question box and the stone notice share.
    engine::Size textBoxSize() const;
    // Stretches the frame horizontally to `width` (frame units) and re-centres its children.
    void widenFrame(float width);
    // Makes the frame and the text's box taller by what the text's lines need beyond the box.
    void fitTextHeight();

private:
    engine::Scale9Sprite* m_frame = nullptr;
    engine::Vec2 m_frameScale = engine::Vec2(1, 1);
    engine::LabelTTF* m_text = nullptr;
};
