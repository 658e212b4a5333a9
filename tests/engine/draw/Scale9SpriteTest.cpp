// Nine-slice geometry: corners keep their size, edges and centre stretch, caps shrink to fit.
#include "engine/draw/Scale9Sprite.h"

#include "DrawTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

using engine::AffineTransform;
using engine::Quad;
using engine::Rect;
using engine::RefPtr;
using engine::Scale9Sprite;
using engine::Size;
using engine::SpriteFrame;
using engine::Texture2D;
using engine::Vec2;

namespace {

class NineSlice : public drawtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_texture = Texture2D::createPlaceholder(128, 64);
        // A 40 × 20 point picture stored at pixel (8, 4).
        m_frame = SpriteFrame::create(m_texture, Rect(8, 4, 80, 40));
    }
    // Quad extents in node space (x0, y0, x1, y1), bottom row first.
    static std::vector<Rect> extents(const Scale9Sprite& sprite)
    {
        Quad quads[9];
        int count = sprite.makeQuads(AffineTransform::identity(), quads);
        std::vector<Rect> out;
        for (int i = 0; i < count; ++i) {
            out.emplace_back(quads[i].bl.position, Size(quads[i].tr.position.x - quads[i].bl.position.x,
                                                        quads[i].tr.position.y - quads[i].bl.position.y));
        }
        return out;
    }

    RefPtr<Texture2D> m_texture;
    RefPtr<SpriteFrame> m_frame;
};

TEST_F(NineSlice, CornersKeepTheirSizeAndCapsShrinkWhenTheyDoNotFit)
{
    struct Case {
        const char* name;
        Rect insets;
        Size size;
        std::vector<float> columns; // cut positions across, left to right
        std::vector<float> rows;    // cut positions up, top to bottom
    };
    const Case cases[] = {
        // Caps 10 left, 10 right, 5 top, 5 bottom.
        {"stretched", Rect(10, 5, 20, 10), Size(100, 60), {0, 10, 90, 100}, {60, 55, 5, 0}},
        {"as drawn", Rect(10, 5, 20, 10), Size(40, 20), {0, 10, 30, 40}, {20, 15, 5, 0}},
        // Uneven caps: 4 left, 16 right; 2 top, 8 bottom.
        {"uneven", Rect(4, 2, 20, 10), Size(60, 30), {0, 4, 44, 60}, {30, 28, 8, 0}},
        // Narrower than both caps: they shrink in proportion (4 : 16 of 10) and the centre goes.
        {"too narrow", Rect(4, 2, 20, 10), Size(10, 30), {0, 2, 10}, {30, 28, 8, 0}},
        // An empty rectangle means thirds.
        {"default thirds",
         Rect(),
         Size(40, 20),
         {0, 40.0f / 3, 80.0f / 3, 40},
         {20, 20 - 20.0f / 3, 20.0f / 3, 0}},
        // Insets past the picture are clamped to it.
        {"clamped", Rect(30, 15, 50, 50), Size(50, 25), {0, 30, 50}, {25, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Scale9Sprite> sprite = Scale9Sprite::createWithSpriteFrame(m_frame, c.insets);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->getOriginalSize(), Size(40, 20));
        sprite->setPreferredSize(c.size);
        EXPECT_EQ(sprite->getContentSize(), c.size);

        std::vector<Rect> expected;
        for (std::size_t row = 0; row + 1 < c.rows.size(); ++row) {
            for (std::size_t column = 0; column + 1 < c.columns.size(); ++column) {
                expected.emplace_back(c.columns[column], c.rows[row + 1],
                                      c.columns[column + 1] - c.columns[column],
                                      c.rows[row] - c.rows[row + 1]);
            }
        }
        std::vector<Rect> actual = extents(*sprite);
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(actual[i].origin.x, expected[i].origin.x, 1e-4);
            EXPECT_NEAR(actual[i].origin.y, expected[i].origin.y, 1e-4);
            EXPECT_NEAR(actual[i].size.width, expected[i].size.width, 1e-4);
            EXPECT_NEAR(actual[i].size.height, expected[i].size.height, 1e-4);
        }
    }
}

TEST_F(NineSlice, SlicesSampleTheMatchingPartOfThePicture)
{
    RefPtr<Scale9Sprite> sprite = Scale9Sprite::createWithSpriteFrame(m_frame, Rect(10, 5, 20, 10));
    ASSERT_TRUE(sprite);
    sprite->setPreferredSize(Size(100, 60));
    Quad quads[9];
    ASSERT_EQ(sprite->makeQuads(AffineTransform::identity(), quads), 9);
    // The first quad is the top-left corner: 10 × 5 points = 20 × 10 pixels from (8, 4).
    const Quad& corner = quads[0];
    EXPECT_FLOAT_EQ(corner.tl.u, 8.0f / 128);
    EXPECT_FLOAT_EQ(corner.tl.v, 4.0f / 64);
    EXPECT_FLOAT_EQ(corner.br.u, 28.0f / 128);
    EXPECT_FLOAT_EQ(corner.br.v, 14.0f / 64);
    // The last is the bottom-right corner, ending at the picture's bottom-right pixel edge.
    EXPECT_FLOAT_EQ(quads[8].br.u, 88.0f / 128);
    EXPECT_FLOAT_EQ(quads[8].br.v, 44.0f / 64);

    // Stored a quarter turn clockwise: the picture's top-left is the stored region's top-right.
    RefPtr<SpriteFrame> turned =
        SpriteFrame::create(m_texture, Rect(8, 4, 80, 40), true, Vec2(), Size(80, 40));
    RefPtr<Scale9Sprite> rotated = Scale9Sprite::createWithSpriteFrame(turned, Rect(10, 5, 20, 10));
    ASSERT_TRUE(rotated);
    ASSERT_EQ(rotated->makeQuads(AffineTransform::identity(), quads), 9);
    EXPECT_FLOAT_EQ(quads[0].tl.u, (8.0f + 40) / 128); // stored region is 40 pixels wide
    EXPECT_FLOAT_EQ(quads[0].tl.v, 4.0f / 64);
    EXPECT_FLOAT_EQ(quads[8].br.u, 8.0f / 128);
    EXPECT_FLOAT_EQ(quads[8].br.v, (4.0f + 80) / 64);
}

TEST_F(NineSlice, ColourAndOpacityReachEveryVertex)
{
    RefPtr<Scale9Sprite> sprite = Scale9Sprite::createWithSpriteFrame(m_frame, Rect(10, 5, 20, 10));
    ASSERT_TRUE(sprite);
    sprite->setColor(engine::Color3B(166, 166, 166));
    sprite->setOpacity(128);
    Quad quads[9];
    int count = sprite->makeQuads(AffineTransform::identity(), quads);
    ASSERT_EQ(count, 9);
    // Placeholders count as premultiplied, so the colour is premultiplied by the opacity too.
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(quads[i].tl.color, engine::Color4B(83, 83, 83, 128));
        EXPECT_EQ(quads[i].br.color, engine::Color4B(83, 83, 83, 128));
    }
}

TEST_F(NineSlice, CreationByNameNeedsAFrame)
{
    quilltest::LogCapture log;
    EXPECT_FALSE(Scale9Sprite::createWithSpriteFrameName("main_frame_1.png", Rect(12, 12, 216, 244)));
    EXPECT_FALSE(Scale9Sprite::createWithSpriteFrame(nullptr));
    EXPECT_EQ(log.count(), 2u);
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(m_frame, "main_frame_1.png");
    RefPtr<Scale9Sprite> sprite = Scale9Sprite::createWithSpriteFrameName("main_frame_1.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

} // namespace
