// The visible area of the screen (design points) and its nine named points, read from the view
// once and kept: screens place themselves against these.
#pragma once

#include "engine/base/Geometry.h"

class VisibleRect {
public:
    static engine::Rect getVisibleRect();

    static engine::Vec2 left();
    static engine::Vec2 right();
    static engine::Vec2 top();
    static engine::Vec2 bottom();
    static engine::Vec2 center();
    static engine::Vec2 leftTop();
    static engine::Vec2 rightTop();
    static engine::Vec2 leftBottom();
    static engine::Vec2 rightBottom();

    // (design width ÷ frame width, design height ÷ frame height): points per device pixel.
    static engine::Vec2 scaleRatio();
    static float minScaleRatio();
    static float contentScaleFactor();

    // Forgets the kept rectangle, so the next call reads the view again (after a test changed it).
    static void reset();
};
