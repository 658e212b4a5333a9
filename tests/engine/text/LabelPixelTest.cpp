// Labels drawn with real GL (EGL on Mesa, no display): the text is inside its box, in its colour,
// outlined when asked, and a changing number does not send the glyph pages to the GPU again.
#include "TextTestSupport.h"
#include "engine/scene/Node.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/LabelTTF.h"

#include <gtest/gtest.h>

using engine::Color3B;
using engine::Color4B;
using engine::LabelTTF;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;
using texttest::kFontName;

namespace {

class LabelPixels : public texttest::TextGLTest {
protected:
    // The slack widens the outer rectangle by that many points on all four sides. Touching edges
    // count as inside.
    static bool inside(const Rect& inner, const Rect& outer, float slack = 0)
    {
        return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
               inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
    }
};

TEST_F(LabelPixels, TextIsDrawnWithinItsBoxInItsAlignment)
{
    struct Case {
        const char* name;
        std::string text;
        Size dimensions;
        TextHAlignment horizontal;
        TextVAlignment vertical;
    };
    const Case cases[] = {
        {"own size", "魔王が　世界を", Size(), TextHAlignment::Center, TextVAlignment::Top},
        {"left top in a box", "あと５日", Size(100, 40), TextHAlignment::Left, TextVAlignment::Top},
        {"right bottom in a box", "あと５日", Size(100, 40), TextHAlignment::Right, TextVAlignment::Bottom},
        {"wrapped", "せかいは　へいわを　とりもどした", Size(60, 50), TextHAlignment::Left,
         TextVAlignment::Center},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<engine::Node> root = engine::Node::create();
        RefPtr<LabelTTF> label =
            LabelTTF::create(c.text, kFontName, 10, c.dimensions, c.horizontal, c.vertical);
        label->setPosition(80, 60);
        root->addChild(label);
        engine::Image frame = drawFrame(root);

        int lit = 0;
        Rect ink = litBounds(frame, lit);
        Rect box = label->getBoundingBox();
        // This has to come before the checks on the bounds, because the bounds of an empty picture
        // would prove nothing about the text.
        ASSERT_GT(lit, 100) << "nothing drawn";
        // The frame has two pixels to a point, so half a point lets antialiased edges stray by one
        // pixel.
        EXPECT_TRUE(inside(ink, box, 0.5f)) << "ink " << ink.getMinX() << "," << ink.getMinY() << " "
                                            << ink.size.width << "x" << ink.size.height;
        // The ink reaches the aligned edges of the box (within a glyph's side bearing).
        if (c.horizontal == TextHAlignment::Left) {
            EXPECT_LT(ink.getMinX(), box.getMinX() + 2);
        } else if (c.horizontal == TextHAlignment::Right) {
            EXPECT_GT(ink.getMaxX(), box.getMaxX() - 2);
        }
        if (c.vertical == TextVAlignment::Top) {
            EXPECT_GT(ink.getMaxY(), box.getMaxY() - 3);
        } else if (c.vertical == TextVAlignment::Bottom) {
            EXPECT_LT(ink.getMinY(), box.getMinY() + 4);
        }
    }
}

TEST_F(LabelPixels, ColourOpacityAndOutlineTintTheGlyphs)
{
    RefPtr<engine::Node> root = engine::Node::create();
    RefPtr<LabelTTF> label = LabelTTF::create("ああああ", kFontName, 20);
    label->setPosition(80, 60);
    label->setColor(Color3B(255, 12, 12));
    root->addChild(label);

    engine::Image red = drawFrame(root);
    int lit = 0;
    Rect ink = litBounds(red, lit);
    ASSERT_GT(lit, 200);
    int strong = 0;
    for (int y = 0; y < red.getHeight(); ++y) {
        for (int x = 0; x < red.getWidth(); ++x) {
            Color4B p = red.getPixel(x, y);
            // Coverage scales all channels alike: red stays red.
            EXPECT_LE(p.g, p.r / 10 + 2);
            EXPECT_LE(p.b, p.r / 10 + 2);
            // Only almost fully covered pixels count, which shows that the glyph cores reach the
            // label's colour and are not just faint edges.
            strong += p.r > 240;
        }
    }
    EXPECT_GT(strong, 100);

    label->setOpacity(0);
    drawFrame(root);
    // lit still holds the count from the red picture, so the zero expected below depends on
    // litBounds setting it afresh.
    litBounds(drawFrame(root), lit);
    EXPECT_EQ(lit, 0);

    // A white outline around black text shows where the text alone drew nothing.
    label->setOpacity(255);
    label->setColor(Color3B::black());
    // Black glyphs on the black background light no pixels, so whatever litBounds finds from here
    // on belongs to the outline.
    label->enableOutline(Color4B(255, 255, 255, 255), 1.5f);
    engine::Image outlined = drawFrame(root);
    Rect halo = litBounds(outlined, lit);
    ASSERT_GT(lit, 200);
    // The outline may reach 1.5 points beyond the glyphs, and with the half point allowed for
    // edges that makes 2.
    EXPECT_TRUE(inside(halo, label->getBoundingBox(), 2.0f));
    // ink was measured from the red label with the same text, size and position, so the outline
    // has to enclose the area the plain glyphs covered.
    EXPECT_TRUE(inside(ink, halo));
}

TEST_F(LabelPixels, AChangingNumberDoesNotUploadTheGlyphPagesAgain)
{
    RefPtr<engine::Node> root = engine::Node::create();
    RefPtr<LabelTTF> label = LabelTTF::create("0123456789", kFontName, 15);
    label->setPosition(80, 60);
    root->addChild(label);
    drawFrame(root);
    // Atlases are looked up by pixel size: 15 points at two pixels to a point give 30.
    engine::GlyphAtlas* atlas = label->getFont()->getAtlas(30);
    ASSERT_EQ(atlas->getPageCount(), 1u);
    // Taken after the first frame, when the ten digits have already been sent. Later frames are
    // compared with this count rather than with a fixed number.
    const unsigned uploads = atlas->getPage(0)->getUploadCount();
    EXPECT_GE(uploads, 1u);

    engine::Image before = drawFrame(root);
    // These values use only digits from the first text. A character not yet in the atlas would add
    // a glyph to the page, and the unchanged upload count below could no longer be expected.
    for (int value : {42, 9001, 31415, 7}) {
        label->setString(std::to_string(value));
        drawFrame(root);
    }
    EXPECT_EQ(atlas->getPage(0)->getUploadCount(), uploads);
    // Back to the first text: the very same picture.
    label->setString("0123456789");
    engine::Image after = drawFrame(root);
    // Comparing the encoded pictures covers every pixel, so glyph positions must not depend on the
    // texts shown in between.
    EXPECT_EQ(before.encodePng(), after.encodePng());
}

} // namespace
