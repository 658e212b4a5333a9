/*
 * Fits a 2 : 3 box into a window, then shifts points by that box's corner, so both must be in the
 * same pixels.
 */
#include "WindowFit.h"

#include <algorithm>

namespace host {

PixelRect letterbox(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    PixelRect box;
    // Whole multiples of the aspect, so the design's points stay square.
    const int units = std::max(std::min(width / kDesignAspectWide, height / kDesignAspectHigh), 1);
    // 1000 × 700 gives min(500, 233) = 233 units: a 466 × 699 box at x 267, y 0.
    box.width = units * kDesignAspectWide;
    box.height = units * kDesignAspectHigh;
    box.x = (width - box.width) / 2;
    box.y = (height - box.height) / 2;
    return box;
}

FramePoint pointRelativeToBox(const PixelRect& box, float x, float y)
{
    return {x - static_cast<float>(box.x), y - static_cast<float>(box.y)};
}

std::optional<FramePoint> pointInBox(const PixelRect& box, float x, float y)
{
    FramePoint point = pointRelativeToBox(box, x, y);
    // Right and bottom edges are outside: a 466 wide box takes x from 0 to just under 466.
    if (point.x < 0 || point.y < 0 || point.x >= static_cast<float>(box.width) ||
        point.y >= static_cast<float>(box.height)) {
        return std::nullopt;
    }
    return point;
}

} // namespace host
