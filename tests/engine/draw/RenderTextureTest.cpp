// Render textures: what is drawn into one comes back upright through its sprite and its pixels,
// inside or outside a frame, and pieces cut from its texture are flipped like its sprite.
#include "engine/draw/RenderTexture.h"

#include "TextTestSupport.h"
#include "engine/draw/GLContext.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

using engine::Color4B;
using engine::Rect;
using engine::RefPtr;
using engine::RenderTexture;
using engine::Size;
using engine::Vec2;
using texttest::near;

namespace {

constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);
constexpr Color4B kBlack(0, 0, 0, 255);

class RenderTextures : public texttest::TextGLTest {
protected:
    // A 40 × 40 point picture: blue, with a red 20 × 10 block in its lower-left corner.
    RefPtr<RenderTexture> paintedPicture(bool insideFrame)
    {
        RefPtr<RenderTexture> picture = RenderTexture::create(40, 40);
        EXPECT_TRUE(picture);
        RefPtr<engine::Node> content = engine::Node::create();
        content->addChild(engine::LayerColor::create(kBlue, 40, 40));
        content->addChild(engine::LayerColor::create(kRed, 20, 10));
        // The frame encloses the whole begin/end pair, so the render texture has to take over
        // drawing in mid-frame and hand it back before endFrame.
        if (insideFrame) {
            EXPECT_TRUE(m_renderer->beginFrame(kWidth, kHeight, Size(kPointsWide, kPointsHigh), kBlack));
        }
        // The blue layer covers all 40 × 40 points, so the black clear colour should not show in
        // the result. Black found inside the picture would mean the content was not drawn.
        EXPECT_TRUE(picture->beginWithClear(0, 0, 0, 1));
        EXPECT_TRUE(picture->isDrawing());
        picture->visit(content);
        picture->end();
        if (insideFrame) {
            m_renderer->endFrame();
        }
        return picture;
    }
};

TEST_F(RenderTextures, APictureComesBackUprightThroughItsSprite)
{
    for (bool insideFrame : {false, true}) {
        SCOPED_TRACE(insideFrame ? "drawn inside a frame" : "drawn between frames");
        RefPtr<RenderTexture> picture = paintedPicture(insideFrame);
        ASSERT_TRUE(picture);
        // 40 points give 80 pixels, two per point. The sprite's content size stays in points,
        // which is why it is compared with 40.
        EXPECT_EQ(picture->getTexture()->getPixelsWide(), 80);
        EXPECT_TRUE(picture->getSprite()->isFlipY());
        EXPECT_EQ(picture->getSprite()->getContentSize(), Size(40, 40));

        // The node shows its sprite centred on itself: the picture spans 60…100 × 40…80.
        RefPtr<engine::Node> root = engine::Node::create();
        picture->setPosition(80, 60);
        root->addChild(picture);
        engine::Image frame = drawFrame(root);
        // The red block lands on 60…80 × 40…50. The first two probes sit just inside opposite
        // corners of it, the next two just past its right and top edges, so a flipped or shifted
        // picture fails at least one.
        EXPECT_TRUE(near(at(frame, 62, 42), kRed));
        EXPECT_TRUE(near(at(frame, 78, 48), kRed));
        EXPECT_TRUE(near(at(frame, 82, 42), kBlue));
        EXPECT_TRUE(near(at(frame, 62, 52), kBlue));
        EXPECT_TRUE(near(at(frame, 62, 78), kBlue));
        EXPECT_TRUE(near(at(frame, 50, 60), kBlack));

        // Its pixels read back upright: the red block in the bottom rows.
        engine::Image pixels = picture->newImage();
        ASSERT_EQ(pixels.getWidth(), 80);
        // Image rows count from the top and in pixels. The block is 20 pixels high and 40 wide, so
        // it fills rows 60…79 and columns 0…39: (2, 78) is red, (2, 2) lies above it and (60, 78)
        // to its right.
        EXPECT_TRUE(near(pixels.getPixel(2, 78), kRed));
        EXPECT_TRUE(near(pixels.getPixel(2, 2), kBlue));
        EXPECT_TRUE(near(pixels.getPixel(60, 78), kBlue));
    }
}

TEST_F(RenderTextures, QuadrantsCutFromTheTextureAreFlippedLikeItsSprite)
{
    RefPtr<RenderTexture> picture = paintedPicture(false);
    ASSERT_TRUE(picture);
    RefPtr<engine::Node> root = engine::Node::create();
    struct Case {
        const char* name;
        Rect rect; // of the texture, rows from its top (which is the picture's bottom)
        Color4B lowerLeft;
        Color4B upperRight;
    };
    // The red block is 10 points high, so it fills the lower half of the first quadrant and leaves
    // the upper half blue. The second quadrant lies wholly above it.
    const Case cases[] = {
        {"bottom-left quadrant", Rect(0, 0, 20, 20), kRed, kBlue},
        {"top-left quadrant", Rect(0, 20, 20, 20), kBlue, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<engine::Sprite> piece =
            engine::Sprite::createWithTexture(RefPtr<engine::Texture2D>(picture->getTexture()), c.rect);
        // The texture holds the picture's bottom row first, so a plain sprite would show the piece
        // upside down. In the first case red would then be at the top and both colour probes would
        // fail.
        piece->setFlipY(true);
        piece->setAnchorPoint(Vec2(0, 0));
        piece->setPosition(100, 60);
        // The root is shared by the cases, so the previous piece has to go before the next is
        // drawn at the same place.
        root->removeAllChildren();
        root->addChild(piece);
        engine::Image frame = drawFrame(root);
        EXPECT_TRUE(near(at(frame, 101, 61), c.lowerLeft));
        EXPECT_TRUE(near(at(frame, 119, 79), c.upperRight));
        // One point left of the piece is still background, which shows that the cut starts exactly
        // at x = 100.
        EXPECT_TRUE(near(at(frame, 99, 61), kBlack));
    }
}

TEST_F(RenderTextures, DrawingNeedsBeginAndRefusesABadSize)
{
    quilltest::LogCapture log;
    EXPECT_FALSE(RenderTexture::create(0, 40));
    EXPECT_FALSE(RenderTexture::create(40, -1));
    EXPECT_EQ(log.count(), 2u);

    RefPtr<RenderTexture> picture = RenderTexture::create(10, 10);
    ASSERT_TRUE(picture);
    // Drops the two lines from the refused sizes, so what follows is matched against fresh output.
    log.clear();
    picture->visit(engine::LayerColor::create(kRed, 10, 10).get());
    EXPECT_TRUE(log.contains("outside begin/end"));
    // The stray visit above must not leave the texture in a drawing state, or this begin would be
    // refused as the nested one below is.
    ASSERT_TRUE(picture->begin());
    EXPECT_FALSE(picture->begin());
    picture->end();
    // This end has no begin to match. It must be harmless and leave the texture not drawing.
    picture->end();
    EXPECT_FALSE(picture->isDrawing());
}

} // namespace
