// Labels with the game's font: measured at once (no GL), re-measured on every change, sharing a
// glyph atlas per pixel size, and surviving a missing font.
#include "engine/text/LabelTTF.h"

#include "TextTestSupport.h"
#include "engine/draw/BatchRenderer.h"
#include "engine/text/GlyphAtlas.h"

#include <gtest/gtest.h>
#include <string>

using engine::LabelTTF;
using engine::RefPtr;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using texttest::kFontName;

namespace {

class Label : public texttest::TextTest {};

// Misaki Gothic: full-width characters are one em wide, ASCII half an em, a line one em high; the
// font sets its lines solid, so they are laid out 1.25 em apart.
TEST_F(Label, MeasuresJapaneseTextAtOnceAndAfterEveryChange)
{
    RefPtr<LabelTTF> label = LabelTTF::create("魔王が　世界を", kFontName, 10);
    ASSERT_TRUE(label);
    ASSERT_TRUE(label->isFontLoaded());
    EXPECT_EQ(label->getContentSize(), Size(70, 10));

    struct Step {
        const char* name;
        std::function<void(LabelTTF&)> change;
        Size size;
    };
    const Step steps[] = {
        {"ASCII and full-width digits", [](LabelTTF& l) { l.setString("Lv. ５"); }, Size(30, 10)},
        {"fractional size", [](LabelTTF& l) { l.setFontSize(12.5f); }, Size(37.5f, 12.5f)},
        {"lines", [](LabelTTF& l) { l.setString("あと\n５日"); }, Size(25, 12.5f + 15.625f)},
        {"hidden",
         [](LabelTTF& l) {
             l.setVisible(false);
             l.setString("あと　５日");
         },
         Size(62.5f, 12.5f)},
        {"shrunk to nothing", [](LabelTTF& l) { l.setFontSize(0); }, Size(0, 0)},
        {"a box wraps",
         [](LabelTTF& l) {
             l.setFontSize(10);
             l.setDimensions(Size(25, 0));
             l.setString("あいうえお");
         },
         Size(25, 10 + 2 * 12.5f)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(*label);
        EXPECT_EQ(label->getContentSize(), step.size);
    }
    // The bounding box follows (anchor in the middle).
    label->setDimensions(Size());
    label->setString("あい");
    label->setPosition(100, 50);
    EXPECT_EQ(label->getBoundingBox(), engine::Rect(90, 45, 20, 10));
}

TEST_F(Label, NoBreakSpacesTheFontLacksMeasureAsItsSpaceOrHalfOfItWithoutAWarning)
{
    quilltest::LogCapture log;
    const struct {
        const char* text;
        float width;
    } cases[] = {
        // 1 and 2 are half an em (5 points at size 10), the space too.
        {"1 2", 15},
        {"1\u00a02", 15},
        {"1\u202f2", 12.5f},
    };
    for (const auto& c : cases) {
        RefPtr<LabelTTF> label = LabelTTF::create(c.text, kFontName, 10);
        ASSERT_TRUE(label);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.width) << c.text;
    }
    EXPECT_EQ(log.count(), 0u);
}

TEST_F(Label, AMissingFontIsLoggedOnceAndGivesEmptyLabels)
{
    quilltest::LogCapture log;
    RefPtr<LabelTTF> first = LabelTTF::create("あいう", "ttf_fonts/NoSuchFont.ttf", 10);
    RefPtr<LabelTTF> second =
        LabelTTF::create("えお", "ttf_fonts/NoSuchFont.ttf", 12, Size(), TextHAlignment::Left);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_FALSE(first->isFontLoaded());
    EXPECT_EQ(first->getContentSize(), Size());
    EXPECT_EQ(second->getContentSize(), Size());
    // The two labels ask for different sizes of the same missing file and still cause one message,
    // so the failure is reported per font file and not per label or size.
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(log.contains("NoSuchFont.ttf"));

    // Drawing it submits nothing.
    engine::BatchRenderer renderer;
    first->visit(renderer, engine::AffineTransform::identity());
    EXPECT_TRUE(renderer.getCommands().empty());

    // A file that is not a font is refused the same way.
    quilltest::writeFile(m_dir.file("ttf_fonts/Broken.ttf"), "not a font");
    log.clear();
    RefPtr<LabelTTF> broken = LabelTTF::create("あ", "ttf_fonts/Broken.ttf", 10);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->getContentSize(), Size());
    EXPECT_EQ(log.count(), 1u);
}

TEST_F(Label, ChangingANumberReusesTheGlyphsOfItsAtlas)
{
    RefPtr<LabelTTF> label = LabelTTF::create("0123456789 EXP", kFontName, 20);
    engine::BatchRenderer renderer;
    // The label is visited before the atlas is examined, so that its glyphs are there when the
    // counts are taken.
    label->visit(renderer, engine::AffineTransform::identity());
    ASSERT_EQ(label->getFont()->getAtlasCount(), 1u);
    engine::GlyphAtlas* atlas = label->getFont()->getAtlas(40);
    const std::size_t glyphs = atlas->getGlyphCount();
    const std::size_t pages = atlas->getPageCount();
    // Ten digits and the letters E, X and P. The space takes up room in the text but has no glyph.
    EXPECT_EQ(glyphs, 13u);
    EXPECT_EQ(pages, 1u);

    // A second label with the same font and size draws from the same atlas, and its characters are
    // all among the thirteen already there.
    RefPtr<LabelTTF> other = LabelTTF::create("42 EXP", kFontName, 20);
    for (const char* text : {"98765 EXP", "3,141,592 EXP", "0 EXP", "1000000000 EXP"}) {
        label->setString(text);
        renderer.discardCommands();
        label->visit(renderer, engine::AffineTransform::identity());
        other->visit(renderer, engine::AffineTransform::identity());
        EXPECT_FALSE(renderer.getCommands().empty());
    }
    // Only the comma was new; the same page holds everything.
    EXPECT_EQ(atlas->getGlyphCount(), glyphs + 1);
    EXPECT_EQ(atlas->getPageCount(), pages);
    // A size a little off shares the atlas of the nearest whole pixel size.
    label->setFontSize(20.2f);
    // 20.2 points are 40.4 pixels, which rounds to the existing 40 pixel atlas, so neither an
    // atlas nor a glyph is added.
    label->visit(renderer, engine::AffineTransform::identity());
    EXPECT_EQ(label->getFont()->getAtlasCount(), 1u);
    EXPECT_EQ(atlas->getGlyphCount(), glyphs + 1);
}

TEST_F(Label, GlyphQuadsSitInTheTextBoxAndOutlinesComeFirst)
{
    RefPtr<LabelTTF> label = LabelTTF::create("いつつの\nせかい", kFontName, 15, Size(80, 40),
                                              TextHAlignment::Right, TextVAlignment::Center);
    label->enableOutline(engine::Color4B(0, 0, 0, 255), 1);
    const auto& groups = label->getGlyphQuads();
    ASSERT_FALSE(groups.empty());
    // Groups are listed in drawing order. The outline has to come first, or it would cover the
    // fill of neighbouring glyphs.
    EXPECT_TRUE(groups.front().outline);
    EXPECT_FALSE(groups.back().outline);
    std::size_t fillQuads = 0;
    for (const auto& group : groups) {
        // The outline is one point wide and may pass the box by that much, on top of the half
        // point allowed to every glyph.
        const float slack = group.outline ? 1.5f : 0.5f;
        for (const engine::Quad& quad : group.quads) {
            EXPECT_GE(quad.bl.position.x, -slack);
            EXPECT_LE(quad.tr.position.x, 80 + slack);
            // Two lines of 15 centred in 40: from 5 to 35.
            EXPECT_GE(quad.bl.position.y, 5 - slack);
            EXPECT_LE(quad.tr.position.y, 35 + slack);
            // A quad must have a positive width. An empty or mirrored one could still pass the
            // bounds checks above.
            EXPECT_LT(quad.bl.position.x, quad.tr.position.x);
        }
        if (!group.outline) {
            fillQuads += group.quads.size();
        }
    }
    // Four kana on the first line and three on the second. The newline gives no quad, and outline
    // quads are left out because they repeat the same glyphs.
    EXPECT_EQ(fillQuads, 7u);
    label->disableOutline();
    // The quads are fetched again, since the outline setting has changed since the first call.
    for (const auto& group : label->getGlyphQuads()) {
        EXPECT_FALSE(group.outline);
    }
}

// A game label that adds its own operations keeps the label's behaviour.
class CountingLabel : public LabelTTF {
public:
    static RefPtr<CountingLabel> create(const std::string& text)
    {
        RefPtr<CountingLabel> label = engine::makeRef<CountingLabel>();
        // The text goes in through the initialiser, not through setString, so creation must not
        // raise the counter. The count of 2 in the test below relies on this.
        if (!label->initWithString(text, kFontName, 10)) {
            return nullptr;
        }
        return label;
    }
    void setString(const std::string& text) override
    {
        ++changes;
        LabelTTF::setString(text);
    }
    virtual int getChanges() const { return changes; }
    int changes = 0;
};

TEST_F(Label, SubclassesOverrideTheTextOperations)
{
    RefPtr<CountingLabel> label = CountingLabel::create("");
    ASSERT_TRUE(label);
    // Calling through the base type shows that setString is dispatched virtually. Without that the
    // text would change but the counter would stay at 0.
    LabelTTF* base = label.get();
    base->setString("あ");
    base->setString("あい");
    EXPECT_EQ(label->getChanges(), 2);
    EXPECT_EQ(label->getContentSize(), Size(20, 10));
    EXPECT_EQ(label->getString(), "あい");
}

} // namespace
