// A node that shows part of a sprite by a percentage: a bar that grows from a midpoint (gauges),
// or a radial sector that sweeps around it (the wipe into the Demon King battle). Progress
// actions (ProgressTo, ProgressFromTo) drive it through the ProgressTarget interface.
//
// Geometry is worked out in fractions of the sprite's picture, (0, 0) lower-left to (1, 1)
// upper-right, then mapped onto the sprite's quad with its texture coordinates (flips, rotated
// atlas frames and trimming included), so the shown part keeps its place in the picture.
//
//   * Bar: along each axis the shown extent is (1 − rate) + rate × p, placed so that the midpoint
//     stays where it is. Midpoint (0, 0) with rate (1, 0) shows the left p % at full height;
//     midpoint (1, 0) the right p %; rate (0, 1) grows upwards. Reversed, the midpoint is
//     mirrored (the bar grows from the other side).
//   * Radial: p % of a full turn, starting at 12 o'clock and running clockwise around the
//     midpoint (counter-clockwise when reversed). Angles are measured in picture fractions, so
//     25 % always ends at 3 o'clock, whatever the picture's proportions. Lowering p therefore
//     uncovers the picture counter-clockwise from 12 o'clock.
//
// The timer's content size is the sprite's; anchor (0.5, 0.5). The sprite is kept but not a
// child: its own position, scale and parent do not matter, its colour and opacity multiply the
// timer's displayed colour and opacity. Drawn with Renderer::submitTriangles, no GL needed here.
#pragma once

#include "engine/actions/ProgressTarget.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Sprite.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class ProgressTimerType { Radial, Bar };

class ProgressTimer : public Node, public ProgressTarget {
public:
    // Radial, midpoint (0.5, 0.5), bar rate (1, 1), 0 %. Null (logged) for a null sprite.
    static RefPtr<ProgressTimer> create(const RefPtr<Sprite>& sprite);

    ProgressTimer();
    bool initWithSprite(const RefPtr<Sprite>& sprite);

    // A null sprite is ignored (logged).
    void setSprite(const RefPtr<Sprite>& sprite);
    Sprite* getSprite() const { return m_sprite.get(); }

    void setType(ProgressTimerType type) { m_type = type; }
    ProgressTimerType getType() const { return m_type; }
    // Fractions of the picture, each clamped to 0…1.
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return m_barChangeRate; }
    void setReverseDirection(bool reverse) { m_reverseDirection = reverse; }
    bool isReverseDirection() const { return m_reverseDirection; }

    // Percent, clamped to 0…100.
    float getPercentage() const override { return m_percentage; }
    void setPercentage(float percentage) override;

    // The shown part as a polygon in picture fractions, in order around its edge (a triangle fan
    // from the first point for the radial type); empty when nothing shows.
    std::vector<Vec2> getShownPolygon() const;
    // What `draw` submits for `nodeToWorld`: vertices (positions, texture coordinates, colour) and
    // triangle indices. Both empty when nothing shows.
    void makeGeometry(const AffineTransform& nodeToWorld, std::vector<Vertex>& vertices,
                      std::vector<std::uint16_t>& indices) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    RefPtr<Sprite> m_sprite;
    ProgressTimerType m_type = ProgressTimerType::Radial;
    Vec2 m_midpoint = Vec2(0.5f, 0.5f);
    Vec2 m_barChangeRate = Vec2(1, 1);
    float m_percentage = 0;
    bool m_reverseDirection = false;

    std::vector<Vertex> m_vertices;
    std::vector<std::uint16_t> m_indices;
};

} // namespace engine
