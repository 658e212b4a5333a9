/*
 * Turns a percentage into the part of a sprite that shows and submits it as a triangle fan. The
 * setters clamp what they are given, so getShownPolygon can count on a midpoint and rates within
 * 0…1. On each draw, makeGeometry takes that polygon, maps its points onto the sprite's world
 * quad, tints them and indexes the fan. Nothing is submitted until a sprite has been set.
 */
#include "engine/scene/ProgressTimer.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace engine {
namespace {

// NaN and both infinities give 0, so positive infinity does not become 1.
float clamp01(float value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// Clockwise angle from 12 o'clock of the direction `d`, in 0…2π.
float clockwiseAngle(Vec2 d)
{
    // Passing x before y measures from the upward axis, clockwise: (1, 0) gives π/2. Directions to
    // the left come out negative and are moved up a full turn, so (-1, 0) gives 3π/2.
    float angle = std::atan2(d.x, d.y);
    if (angle < 0) {
        angle += 2 * std::numbers::pi_v<float>;
    }
    return angle;
}

// Where the ray from `m` (inside the unit square) along `d` leaves the square.
Vec2 exitPoint(Vec2 m, Vec2 d)
{
    // The nearest edge the ray heads for wins; a zero component never reaches its edge and must
    // not be divided by. From (0.5, 0.5) along (1, 0), t is 0.5 and the exit is (1, 0.5).
    float t = std::numeric_limits<float>::max();
    if (d.x > 0) {
        t = std::min(t, (1 - m.x) / d.x);
    } else if (d.x < 0) {
        t = std::min(t, -m.x / d.x);
    }
    if (d.y > 0) {
        t = std::min(t, (1 - m.y) / d.y);
    } else if (d.y < 0) {
        t = std::min(t, -m.y / d.y);
    }
    return Vec2(clamp01(m.x + d.x * t), clamp01(m.y + d.y * t));
}

// A point of the picture (fractions) on the sprite's quad: position and texture coordinates.
Vertex interpolate(const Quad& quad, Vec2 p)
{
    // Bilinear weights, which add up to 1; at p = (1, 0) only b is left, giving the bottom-right
    // corner exactly. Blending the corners' own texture coordinates keeps flipped and rotated
    // frames right.
    const float a = (1 - p.x) * (1 - p.y);
    const float b = p.x * (1 - p.y);
    const float c = (1 - p.x) * p.y;
    const float d = p.x * p.y;
    Vertex v;
    v.position = Vec2(
        quad.bl.position.x * a + quad.br.position.x * b + quad.tl.position.x * c + quad.tr.position.x * d,
        quad.bl.position.y * a + quad.br.position.y * b + quad.tl.position.y * c + quad.tr.position.y * d);
    v.u = quad.bl.u * a + quad.br.u * b + quad.tl.u * c + quad.tr.u * d;
    v.v = quad.bl.v * a + quad.br.v * b + quad.tl.v * c + quad.tr.v * d;
    return v;
}

} // namespace

RefPtr<ProgressTimer> ProgressTimer::create(const RefPtr<Sprite>& sprite)
{
    RefPtr<ProgressTimer> timer = makeRef<ProgressTimer>();
    if (!timer->initWithSprite(sprite)) {
        return nullptr;
    }
    return timer;
}

ProgressTimer::ProgressTimer()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool ProgressTimer::initWithSprite(const RefPtr<Sprite>& sprite)
{
    if (!Node::init()) {
        return false;
    }
    if (!sprite) {
        logError("ProgressTimer: no sprite");
        return false;
    }
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(const RefPtr<Sprite>& sprite)
{
    if (!sprite) {
        logWarning("ProgressTimer: ignoring a missing sprite");
        return;
    }
    m_sprite = sprite;
    setContentSize(sprite->getContentSize());
}

void ProgressTimer::setMidpoint(Vec2 midpoint)
{
    m_midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(Vec2 rate)
{
    m_barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y));
}

void ProgressTimer::setPercentage(float percentage)
{
    m_percentage = std::isfinite(percentage) ? std::clamp(percentage, 0.0f, 100.0f) : 0.0f;
}

std::vector<Vec2> ProgressTimer::getShownPolygon() const
{
    std::vector<Vec2> polygon;
    const float p = m_percentage / 100.0f;
    if (m_type == ProgressTimerType::Bar) {
        Vec2 m = m_reverseDirection ? Vec2(1 - m_midpoint.x, 1 - m_midpoint.y) : m_midpoint;
        // A rate of 0 keeps the axis at full extent, a rate of 1 makes it follow p.
        const float sx = (1 - m_barChangeRate.x) + m_barChangeRate.x * p;
        const float sy = (1 - m_barChangeRate.y) + m_barChangeRate.y * p;
        // The extent is shared out on both sides of the midpoint in proportion to the room there.
        // With m.x = 0.25 and sx = 0.5 the bar runs from 0.125 to 0.625.
        const float x0 = m.x * (1 - sx);
        const float x1 = m.x + (1 - m.x) * sx;
        const float y0 = m.y * (1 - sy);
        const float y1 = m.y + (1 - m.y) * sy;
        // One collapsed axis is enough to hide the bar, as at 0 % with a rate of 1. With both
        // rates 0 the whole picture shows even at 0 %.
        if (x1 <= x0 || y1 <= y0) {
            return polygon;
        }
        polygon = {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)};
        return polygon;
    }

    if (p <= 0) {
        return polygon;
    }
    // A full turn would end where it began, so the whole picture is returned as a plain rectangle.
    if (p >= 1) {
        polygon = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
        return polygon;
    }
    // Worked out clockwise; a reversed timer is the mirror image across the midpoint's vertical.
    const bool mirror = m_reverseDirection;
    auto flip = [mirror](Vec2 v) { return mirror ? Vec2(1 - v.x, v.y) : v; };
    // The flip undoes itself: the midpoint goes in mirrored, and the finished points are mirrored
    // back at the end.
    const Vec2 m = flip(m_midpoint);
    const float sweep = p * 2 * std::numbers::pi_v<float>;

    // The midpoint must stay first, as makeGeometry fans its triangles from index 0.
    polygon.push_back(m);
    polygon.push_back(Vec2(m.x, 1));
    // The corners passed on the way round, clockwise from top-right.
    const Vec2 corners[4] = {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};
    struct Passed {
        float angle;
        Vec2 point;
    };
    Passed passed[4];
    int count = 0;
    for (const Vec2& corner : corners) {
        Vec2 d = corner - m;
        // A midpoint lying on a corner has no direction to it, hence no angle.
        if (d.x == 0 && d.y == 0) {
            continue;
        }
        float angle = clockwiseAngle(d);
        // The top-left corner lies at the very end of the turn, not at its start.
        if (angle == 0 && corner.x < m.x) {
            angle = 2 * std::numbers::pi_v<float>;
        }
        // A corner straight above the midpoint has angle 0 and is already the starting point. At
        // 25 % around the centre the sweep is 90°, so only the top-right corner at 45° is passed,
        // and the sector is (0.5, 0.5), (0.5, 1), (1, 1), (1, 0.5).
        if (angle > 0 && angle < sweep) {
            // Kept in order of angle as they come (at most four).
            int at = count++;
            while (at > 0 && passed[at - 1].angle > angle) {
                passed[at] = passed[at - 1];
                --at;
            }
            passed[at] = {angle, corner};
        }
    }
    for (int i = 0; i < count; ++i) {
        polygon.push_back(passed[i].point);
    }
    // Sine goes to x and cosine to y because the sweep is measured from 12 o'clock, matching
    // clockwiseAngle.
    polygon.push_back(exitPoint(m, Vec2(std::sin(sweep), std::cos(sweep))));
    for (Vec2& v : polygon) {
        v = flip(v);
    }
    return polygon;
}

void ProgressTimer::makeGeometry(const AffineTransform& nodeToWorld, std::vector<Vertex>& vertices,
                                 std::vector<std::uint16_t>& indices) const
{
    // Cleared before any early return, so that empty indices reliably tell draw that nothing
    // shows.
    vertices.clear();
    indices.clear();
    if (!m_sprite || !m_sprite->getDisplayFrame()) {
        return;
    }
    const std::vector<Vec2> polygon = getShownPolygon();
    if (polygon.size() < 3) {
        return;
    }
    const Quad quad = m_sprite->makeQuad(nodeToWorld);

    const Color3B timerColor = getDisplayedColor();
    const Color3B spriteColor = m_sprite->getColor();
    // Integer product scaled back to 0…255 and rounded down: 128 with 128 gives 64.
    const unsigned opacity = static_cast<unsigned>(getDisplayedOpacity()) * m_sprite->getOpacity() / 255;
    Color4B color(static_cast<std::uint8_t>(timerColor.r * spriteColor.r / 255),
                  static_cast<std::uint8_t>(timerColor.g * spriteColor.g / 255),
                  static_cast<std::uint8_t>(timerColor.b * spriteColor.b / 255),
                  static_cast<std::uint8_t>(opacity));
    Texture2D* texture = m_sprite->getTexture();
    // Texels already multiplied by alpha need the tint scaled by opacity too, or a fading timer
    // would stay too bright. Red 200 at opacity 128 becomes 100.
    if (texture && texture->hasPremultipliedAlpha()) {
        color.r = static_cast<std::uint8_t>(color.r * opacity / 255);
        color.g = static_cast<std::uint8_t>(color.g * opacity / 255);
        color.b = static_cast<std::uint8_t>(color.b * opacity / 255);
    }

    for (const Vec2& point : polygon) {
        Vertex vertex = interpolate(quad, point);
        vertex.color = color;
        vertices.push_back(vertex);
    }
    // A fan from the first point (the midpoint of a sector, a corner of a bar).
    for (std::size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<std::uint16_t>(i));
        indices.push_back(static_cast<std::uint16_t>(i + 1));
    }
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    // The member vectors are refilled on each draw, which lets their storage be reused.
    makeGeometry(nodeToWorld, m_vertices, m_indices);
    // Indices exist only when there is a sprite, so this check also guards the dereferences below.
    if (m_indices.empty()) {
        return;
    }
    renderer.submitTriangles(m_sprite->getTexture(), m_sprite->getBlendFunc(), m_vertices.data(),
                             m_vertices.size(), m_indices.data(), m_indices.size());
}

} // namespace engine
