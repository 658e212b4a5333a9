// How the window holds the game: the phone's portrait design (2 wide : 3 high) at the largest size
// that fits, centred between black bars, whatever shape the window has; and where a point of the
// window lands in the game's frame.
#pragma once

#include <optional>

namespace host {

// Width and height of the game's design: 320 × 480 points, 640 × 960 pixels on the phone.
constexpr int kDesignAspectWide = 2;
constexpr int kDesignAspectHigh = 3;

// A rectangle of pixels, y down from the top edge.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest 2 : 3 rectangle inside `width` × `height`, centred (the bars share the rest).
PixelRect letterbox(int width, int height);

// A point of the window (pixels, y down) in the game's frame inside `box` (pixels from its top
// left); none on a bar.
struct FramePoint {
    float x = 0;
    float y = 0;
};
std::optional<FramePoint> pointInBox(const PixelRect& box, float x, float y);
// The same without the check: a finger that pressed inside and drags onto a bar still moves.
FramePoint pointRelativeToBox(const PixelRect& box, float x, float y);

} // namespace host
