/*
 * Reads the director's visible rectangle on demand, keeps it in g_visible and derives the edge,
 * corner and centre points from it. The points share that kept copy, so a later change of the view
 * shows only after reset(); the scale functions ask the director on every call.
 */
#include "Platform/VisibleRect.h"

#include "engine/scene/Director.h"

#include <algorithm>

namespace {

// A zero width or height marks it as not yet read.
engine::Rect g_visible;

// Read once, while the kept size is zero (the view may not be set up before the first screen).
const engine::Rect& visible()
{
    if (g_visible.size.width == 0 || g_visible.size.height == 0) {
        engine::Director* director = engine::Director::getInstance();
        engine::Vec2 origin = director->getVisibleOrigin();
        engine::Size size = director->getVisibleSize();
        g_visible = engine::Rect(origin.x, origin.y, size.width, size.height);
    }
    return g_visible;
}

} // namespace

engine::Rect VisibleRect::getVisibleRect()
{
    return visible();
}

engine::Vec2 VisibleRect::left()
{
    const engine::Rect& r = visible();
    return engine::Vec2(r.origin.x, r.origin.y + r.size.height / 2);
}

// Adds the origin as well as the width, because the visible area need not start at x = 0: origin
// 20 and width 300 give x = 320.
engine::Vec2 VisibleRect::right()
{
    const engine::Rect& r = visible();
    return engine::Vec2(r.origin.x + r.size.width, r.origin.y + r.size.height / 2);
}

engine::Vec2 VisibleRect::top()
{
    const engine::Rect& r = visible();
    return engine::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height);
}

engine::Vec2 VisibleRect::bottom()
{
    const engine::Rect& r = visible();
    return engine::Vec2(r.origin.x + r.size.width / 2, r.origin.y);
}

engine::Vec2 VisibleRect::center()
{
    const engine::Rect& r = visible();
    return engine::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

engine::Vec2 VisibleRect::leftTop()
{
    const engine::Rect& r = visible();
    return engine::Vec2(r.origin.x, r.origin.y + r.size.height);
}

engine::Vec2 VisibleRect::rightTop()
{
    const engine::Rect& r = visible();
    return engine::Vec2(r.origin.x + r.size.width, r.origin.y + r.size.height);
}

engine::Vec2 VisibleRect::leftBottom()
{
    return visible().origin;
}

engine::Vec2 VisibleRect::rightBottom()
{
    const engine::Rect& r = visible();
    return engine::Vec2(r.origin.x + r.size.width, r.origin.y);
}

// A 320 × 480 design on a 640 × 1200 frame gives (0.5, 0.4), and minScaleRatio then returns 0.4.
engine::Vec2 VisibleRect::scaleRatio()
{
    engine::Director* director = engine::Director::getInstance();
    engine::Size design = director->getDesignResolutionSize();
    engine::Size frame = director->getFrameSize();
    // Without a frame size the division has no meaning, so the ratio falls back to 1.
    if (frame.width <= 0 || frame.height <= 0) {
        return engine::Vec2(1, 1);
    }
    return engine::Vec2(design.width / frame.width, design.height / frame.height);
}

float VisibleRect::minScaleRatio()
{
    engine::Vec2 ratio = scaleRatio();
    return std::min(ratio.x, ratio.y);
}

float VisibleRect::contentScaleFactor()
{
    return engine::Director::getInstance()->getContentScaleFactor();
}

// The zero size of an empty rectangle is what makes visible() read again.
void VisibleRect::reset()
{
    g_visible = engine::Rect();
}
