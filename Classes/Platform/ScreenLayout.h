// What a screen shows, as rectangles: every visible label with the box its glyphs are drawn in,
// its colours and its height, every frame and plate with the inner area its text must keep to,
// every button with its touch area, and the tab bar. The layout check reads a screen through it
// (beside a picture of the same frame), so it can tell whether each text is readable where it is.
//
// Rectangles are in picture pixels with the origin at the top-left corner (x right, y down), as
// a picture is read; sizes in design points are kept where a rule is about the finger.
#pragma once

#include "engine/base/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

struct LayoutFrame {
    // The sprite frame's name ("main_frame_4.png").
    std::string name;
    engine::Rect outer;
    // Inside the frame's border: the nine-slice caps or the border the frame's picture declares.
    engine::Rect inner;
};

struct LayoutLabel {
    std::string text;
    // The glyphs as drawn (outline included), clipped to the scroll view they scroll in.
    engine::Rect glyphs;
    engine::Color3B fill;
    engine::Color4B outline;
    // The outline's width and the font's em (line) height, in pixels.
    float outlinePixels = 0;
    float emPixels = 0;
    // The label's displayed opacity, 0…255.
    int opacity = 255;
    // The frame drawn behind the label that holds its centre (the last such one), else -1.
    int frame = -1;
    // The button the label is part of (a caption drawn by the button), else -1.
    int button = -1;
};

struct LayoutButton {
    // The frame its normal image shows, else its caption, else "button".
    std::string name;
    engine::Rect touch;
    // The touch area in design points.
    float widthPoints = 0;
    float heightPoints = 0;
    bool isTab = false;
};

struct ScreenLayout {
    int width = 0;
    int height = 0;
    std::vector<LayoutFrame> frames;
    std::vector<LayoutLabel> labels;
    std::vector<LayoutButton> buttons;
    // The tab bar's buttons together; empty when there is no tab bar.
    engine::Rect tabBar;

    // The running scene (both scenes of a transition) as drawn into a picture of `width` ×
    // `height` pixels. Buttons off the screen or covered whole by a frame drawn after them are
    // left out.
    static ScreenLayout ofRunningScene(int width, int height);
    // Hides every visible label of the running scene (answering them) and shows them again, so the
    // same frame can be drawn without its texts: what lies behind each label.
    static std::vector<engine::Node*> hideLabels();
    static void showLabels(const std::vector<engine::Node*>& labels);

    std::string toJson() const;
    // Null, with the reason in `error`, when `json` is not such a layout.
    static std::optional<ScreenLayout> fromJson(const std::string& json, std::string& error);
};
