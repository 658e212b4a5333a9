// Progress timers: the shown part of a bar (midpoint, change rate) and of a radial sweep (from 12
// o'clock, clockwise or reversed), mapped onto the sprite's texture, and driven by progress
// actions.
#include "engine/scene/ProgressTimer.h"

#include "engine/actions/ActionProgress.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using engine::ProgressTimer;
using engine::ProgressTimerType;
using engine::Rect;
using engine::RefPtr;
using engine::Vec2;

namespace {

// Sums the cross products of neighbouring points (the shoelace formula), which gives twice the
// signed area, so the result is halved. fabs drops the sign, so either winding gives the same
// answer. The unit square sums to 2 and yields 1; an empty polygon yields 0.
float area(const std::vector<Vec2>& polygon)
{
    float twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& a = polygon[i];
        // The modulo pairs the last point with the first and so closes the outline.
        const Vec2& b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

// Inside a polygon that is convex or a fan from its first point (the radial shape).
bool covers(const std::vector<Vec2>& fan, Vec2 p)
{
    // Positive when b lies to the left of the line from o to a, negative to the right, zero on the
    // line itself.
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    // Walks the triangles (0, i, i + 1). Writing i + 1 < size() keeps the unsigned arithmetic from
    // wrapping on an empty polygon, and fewer than three points give no triangle and so false.
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
        float d1 = cross(fan[0], fan[i], p);
        float d2 = cross(fan[i], fan[i + 1], p);
        float d3 = cross(fan[i + 1], fan[0], p);
        bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        // Inside means that no two sides disagree, whichever way the fan winds. A zero agrees with
        // both signs, so points on an edge count as covered.
        if (!(negative && positive)) {
            return true;
        }
    }
    return false;
}

class Progress : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset has to come before the scale factor is set, or it could undo it.
        engine::resetEngine();
        engine::Director::getInstance()->setContentScaleFactor(2);
        // A 64 × 32 point picture at pixel (32, 16) of a 256 × 128 texture.
        m_texture = engine::Texture2D::createPlaceholder(256, 128);
        // The rect is in points: at scale factor 2, (16, 8, 64, 32) becomes pixels (32, 16, 128,
        // 64).
        m_sprite = engine::Sprite::createWithTexture(m_texture, Rect(16, 8, 64, 32));
        m_timer = ProgressTimer::create(m_sprite);
    }
    // Keeps the scale factor of 2 and any running scene from reaching the next test. The fixture's
    // references are released only after this, when the fixture itself is destroyed.
    void TearDown() override { engine::resetEngine(); }

    RefPtr<engine::Texture2D> m_texture;
    RefPtr<engine::Sprite> m_sprite;
    RefPtr<ProgressTimer> m_timer;
};

TEST_F(Progress, ABarShowsThePartGrowingFromItsMidpoint)
{
    struct Case {
        const char* name;
        Vec2 midpoint;
        // Per axis, how much of the picture the percentage controls: 0 keeps the axis at full
        // extent, 1 lets it shrink to nothing.
        Vec2 rate;
        bool reverse;
        float percentage;
        Rect shown; // in fractions of the picture; empty = nothing
    };
    // The expected rects follow one rule per axis: extent = 1 - rate × (1 - percentage / 100),
    // starting at midpoint × (1 - extent). The right part has extent 0.3 and starts at 1 × 0.7;
    // half rate at 0 % still shows 0.5. Reversing mirrors the midpoint, so 0 acts as 1.
    const Case cases[] = {
        {"the gauge: left part", Vec2(0, 0), Vec2(1, 0), false, 30, Rect(0, 0, 0.3f, 1)},
        {"right part", Vec2(1, 0), Vec2(1, 0), false, 30, Rect(0.7f, 0, 0.3f, 1)},
        {"reversed gauge grows from the right", Vec2(0, 0), Vec2(1, 0), true, 30, Rect(0.7f, 0, 0.3f, 1)},
        {"upwards", Vec2(0, 0), Vec2(0, 1), false, 50, Rect(0, 0, 1, 0.5f)},
        {"from the centre both ways", Vec2(0.5f, 0.5f), Vec2(1, 1), false, 50,
         Rect(0.25f, 0.25f, 0.5f, 0.5f)},
        {"half rate", Vec2(0, 0), Vec2(0.5f, 0), false, 0, Rect(0, 0, 0.5f, 1)},
        {"full", Vec2(0, 0), Vec2(1, 0), false, 100, Rect(0, 0, 1, 1)},
        {"empty", Vec2(0, 0), Vec2(1, 0), false, 0, Rect()},
        {"clamped above 100", Vec2(0, 0), Vec2(1, 0), false, 250, Rect(0, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One timer serves all the cases, so each case sets every property; otherwise a reversed
        // or two-way case would leak into the next.
        m_timer->setType(ProgressTimerType::Bar);
        m_timer->setMidpoint(c.midpoint);
        m_timer->setBarChangeRate(c.rate);
        m_timer->setReverseDirection(c.reverse);
        m_timer->setPercentage(c.percentage);
        std::vector<Vec2> shown = m_timer->getShownPolygon();
        if (c.shown.size.width == 0) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        // Stops here on a wrong count, since the checks below index the corners: 0 is the bottom
        // left and 2 the opposite, top right one.
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_NEAR(shown[0].x, c.shown.getMinX(), 1e-5f);
        EXPECT_NEAR(shown[0].y, c.shown.getMinY(), 1e-5f);
        EXPECT_NEAR(shown[2].x, c.shown.getMaxX(), 1e-5f);
        EXPECT_NEAR(shown[2].y, c.shown.getMaxY(), 1e-5f);
    }
}

TEST_F(Progress, ARadialSweepRunsClockwiseFromTwelveOClock)
{
    struct Case {
        const char* name;
        bool reverse;
        float percentage;
        Vec2 edgeEnd; // where the sweeping edge meets the picture's border
        // Points that must be covered, picked off the sweeping edge, because covers() counts an
        // edge as inside.
        std::vector<Vec2> shownPoints;
        std::vector<Vec2> hiddenPoints;
    };
    // Centres of the four quadrants. Two of them lie on each diagonal, so the cases that stop at a
    // corner use points such as (0.6, 0.9) and (0.9, 0.6) to test either side of the edge.
    const Vec2 topLeft(0.25f, 0.75f), topRight(0.75f, 0.75f), bottomLeft(0.25f, 0.25f),
        bottomRight(0.75f, 0.25f);
    // Angles are taken in the unit square, not in the 64 × 32 picture: 12.5 % is an eighth of a
    // turn and ends exactly in the corner (1, 1).
    const Case cases[] = {
        {"to the top-right corner",
         false,
         12.5f,
         Vec2(1, 1),
         {Vec2(0.6f, 0.9f)},
         {topLeft, bottomRight, Vec2(0.9f, 0.6f)}},
        {"to 3 o'clock", false, 25, Vec2(1, 0.5f), {topRight}, {topLeft, bottomLeft, bottomRight}},
        {"to 6 o'clock", false, 50, Vec2(0.5f, 0), {topRight, bottomRight}, {topLeft, bottomLeft}},
        {"to the bottom-left corner",
         false,
         62.5f,
         Vec2(0, 0),
         {bottomRight, Vec2(0.4f, 0.1f)},
         {topLeft, Vec2(0.1f, 0.4f)}},
        // The wipe's first timer at its end: the top-left quadrant uncovered.
        {"to 9 o'clock", false, 75, Vec2(0, 0.5f), {topRight, bottomRight, bottomLeft}, {topLeft}},
        {"reversed to 9 o'clock", true, 25, Vec2(0, 0.5f), {topLeft}, {topRight, bottomLeft, bottomRight}},
        {"reversed to 3 o'clock", true, 75, Vec2(1, 0.5f), {topLeft, bottomLeft, bottomRight}, {topRight}},
    };
    m_timer->setType(ProgressTimerType::Radial);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_timer->setReverseDirection(c.reverse);
        m_timer->setPercentage(c.percentage);
        std::vector<Vec2> shown = m_timer->getShownPolygon();
        // The smallest sector is a triangle: centre, 12 o'clock and the end of the sweeping edge.
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown[0], Vec2(0.5f, 0.5f));
        EXPECT_EQ(shown[1], Vec2(0.5f, 1));
        EXPECT_NEAR(shown.back().x, c.edgeEnd.x, 1e-5f);
        EXPECT_NEAR(shown.back().y, c.edgeEnd.y, 1e-5f);
        // Angles are fractions of the turn in picture space: the area is the percentage.
        EXPECT_NEAR(area(shown), c.percentage / 100, 1e-5f);
        for (Vec2 p : c.shownPoints) {
            EXPECT_TRUE(covers(shown, p)) << p.x << "," << p.y;
        }
        for (Vec2 p : c.hiddenPoints) {
            EXPECT_FALSE(covers(shown, p)) << p.x << "," << p.y;
        }
    }
    // The two ends, still reversed from the last case: nothing at 0, the whole unit square at 100.
    m_timer->setPercentage(0);
    EXPECT_TRUE(m_timer->getShownPolygon().empty());
    m_timer->setPercentage(100);
    EXPECT_NEAR(area(m_timer->getShownPolygon()), 1, 1e-6f);
}

TEST_F(Progress, GeometryUsesTheSpritesTextureCoordinatesAndPlace)
{
    m_timer->setType(ProgressTimerType::Bar);
    m_timer->setMidpoint(Vec2(0, 0));
    m_timer->setBarChangeRate(Vec2(1, 0));
    m_timer->setPercentage(25);
    // With the anchor at the bottom left, the position is simply added: a quarter of 64 points is
    // 16, so x runs from 10 to 26 and y from 20 to 52.
    m_timer->setAnchorPoint(Vec2(0, 0));
    m_timer->setPosition(10, 20);
    EXPECT_EQ(m_timer->getContentSize(), engine::Size(64, 32));

    struct Case {
        const char* name;
        bool flipY;
        // v grows downwards, so the upright picture's bottom has the larger value; flipping swaps
        // the two.
        float vBottom;
        float vTop;
    };
    // The picture spans u 32/256 … 160/256 and v 16/128 … 80/128 (v down the image).
    const Case cases[] = {
        {"upright", false, 80.0f / 128, 16.0f / 128},
        {"flipped (a render texture's sprite)", true, 16.0f / 128, 80.0f / 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flipped after the timer was given the sprite, so the geometry has to reflect the
        // sprite's present state.
        m_sprite->setFlipY(c.flipY);
        std::vector<engine::Vertex> vertices;
        std::vector<std::uint16_t> indices;
        m_timer->makeGeometry(m_timer->getNodeToParentTransform(), vertices, indices);
        ASSERT_EQ(vertices.size(), 4u);
        // Two triangles that share the diagonal from corner 0 to corner 2.
        EXPECT_EQ(indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
        // Bottom-left and top-right of the left quarter, in the parent's space.
        EXPECT_EQ(vertices[0].position, Vec2(10, 20));
        EXPECT_EQ(vertices[2].position, Vec2(26, 52));
        EXPECT_FLOAT_EQ(vertices[0].u, 32.0f / 256);
        // A quarter of the picture's 128 pixels is 32, added to the start at 32.
        EXPECT_FLOAT_EQ(vertices[2].u, 64.0f / 256);
        EXPECT_FLOAT_EQ(vertices[0].v, c.vBottom);
        EXPECT_FLOAT_EQ(vertices[2].v, c.vTop);
    }

    // Colour and opacity: the timer's (cascaded) times the sprite's, premultiplied.
    m_sprite->setColor(engine::Color3B(255, 128, 0));
    // Premultiplied by 128/255: red 255 becomes 128, green 128 becomes 64 and blue stays 0.
    m_timer->setOpacity(128);
    std::vector<engine::Vertex> vertices;
    std::vector<std::uint16_t> indices;
    m_timer->makeGeometry(engine::AffineTransform::identity(), vertices, indices);
    ASSERT_FALSE(vertices.empty());
    EXPECT_EQ(vertices[0].color, engine::Color4B(128, 64, 0, 128));
}

TEST_F(Progress, ProgressActionsDriveThePercentage)
{
    RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    scene->addChild(m_timer);
    m_timer->setPercentage(100);
    m_timer->runAction(engine::ProgressFromTo::create(1.0f, 100, 75));
    // Half of the one-second action: 100 - 25 / 2 = 87.5. One frame moves the value by about 0.42,
    // so the tolerance allows for roughly one frame of difference.
    for (int i = 0; i < 30; ++i) {
        engine::Director::getInstance()->mainLoop(1.0f / 60);
    }
    EXPECT_NEAR(m_timer->getPercentage(), 87.5f, 0.5f);
    // Seventy frames in all run past the action's end, so the value must stop at exactly 75 and
    // not overshoot.
    for (int i = 0; i < 40; ++i) {
        engine::Director::getInstance()->mainLoop(1.0f / 60);
    }
    EXPECT_FLOAT_EQ(m_timer->getPercentage(), 75);
}

} // namespace
