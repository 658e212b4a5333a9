// Line breaking, alignment and measurement of text, with a font whose advances are known exactly:
// ASCII half an em, everything else one em; lines one em apart, baseline 0.75 em below the top.
#include "engine/text/TextLayout.h"

#include "engine/text/Utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::PlacedGlyph;
using engine::Size;
using engine::TextHAlignment;
using engine::TextLayout;
using engine::TextLayoutResult;
using engine::TextStyle;
using engine::TextVAlignment;

namespace {

// Metrics are given in ems, and the layout scales them by the style's font size: at size 10 an "A"
// advances 5 points, a kana 10, and a baseline lies 7.5 below the top of its line. getLineGap is
// left to the base class, and the tests using this font expect lines exactly one em apart.
class HalfWidthAscii final : public engine::TextMetrics {
public:
    // The bound is the ASCII range, so U+00A0 and U+202F, although they are spaces, count as a
    // full em here. The expected widths of the no-break cases depend on that.
    float getAdvance(char32_t c) const override { return c < 0x80 ? 0.5f : 1.0f; }
    float getAscender() const override { return 0.75f; }
    float getLineHeight() const override { return 1.0f; }
};

// Turns the line ranges of a layout back into UTF-8 strings that can be compared with literals.
// `text` must be the string that produced `result`, because the ranges index its decoded code
// points, not its bytes.
std::vector<std::string> linesOf(const std::string& text, const TextLayoutResult& result)
{
    std::u32string codePoints = engine::decodeUtf8(text);
    std::vector<std::string> lines;
    for (const auto& line : result.lines) {
        // `last` is one past the end of the line, so the difference is the length substr wants. A
        // line with first equal to last gives "", as after the closing newline of "あ\n".
        lines.push_back(engine::encodeUtf8(codePoints.substr(line.first, line.last - line.first)));
    }
    return lines;
}

// Lays out with the half-width font. The temporary metrics object lives only until the layout call
// returns.
TextLayoutResult layOut(const std::string& text, TextStyle style)
{
    TextLayoutResult result;
    TextLayout::layout(engine::decodeUtf8(text), HalfWidthAscii(), style, result);
    return result;
}

TEST(TextLayout, WrapsWithinTheWidthBreakingJapaneseAnywhereButPreferringSpaces)
{
    struct Case {
        const char* name;
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // Size 10: a kana is 10 points, an ASCII character 5.
    const Case cases[] = {
        {"kana without spaces, three to a line",
         "あいうえおかきくけこ",
         35,
         {"あいう", "えおか", "きくけ", "こ"}},
        {"exactly full lines", "あいうえ", 20, {"あい", "うえ"}},
        {"a full stop is not left at a line start", "あいう。えお", 30, {"あい", "う。え", "お"}},
        {"nor a closing bracket or small kana", "あい」うっえ", 20, {"あ", "い」", "うっ", "え"}},
        {"an opening bracket stays with what follows", "あい「う", 30, {"あい", "「う"}},
        {"breaks after the last ideographic space that fits",
         "せかいは　へいわを",
         60,
         {"せかいは", "へいわを"}},
        {"spaces at the break hang and vanish", "あ　　い", 20, {"あ", "い"}},
        {"ASCII words are kept whole",
         "Do you really want to try?",
         60,
         {"Do you", "really want", "to try?"}},
        {"a word longer than the line is split", "ABCDEFGHIJ", 20, {"ABCD", "EFGH", "IJ"}},
        {"mixed text breaks at its space", "EXP が　たりない。", 60, {"EXP が", "たりない。"}},
        {"a character wider than the line still gets a line", "あい", 5, {"あ", "い"}},
        {"newlines break inside the width", "あ\nいうえ", 20, {"あ", "いう", "え"}},
        {"no width: only newlines break", "あいうえおかきくけこ\nさ", 0, {"あいうえおかきくけこ", "さ"}},
        {"a closing newline makes an empty line", "あ\n", 0, {"あ", ""}},
        {"no break before a narrow no-break space", "あいうえ兆\u202f3456", 55, {"あいうえ", "兆\u202f3456"}},
        {"nor after one", "あいうえ\u202f3456", 55, {"あいう", "え\u202f3456"}},
        {"nor beside a no-break space", "あい\u00a0う", 30, {"あ", "い\u00a0う"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style;
        style.fontSize = 10;
        style.dimensions = Size(c.width, 0);
        TextLayoutResult result = layOut(c.text, style);
        // Comparing the text of the ranges also checks that spaces and newlines at a break belong
        // to neither line.
        EXPECT_EQ(linesOf(c.text, result), c.lines);
        for (const auto& line : result.lines) {
            // A line of one character is exempt, since a character wider than the box still gets
            // its own line: "あ" is 10 points wide in a width of 5. The small allowance absorbs
            // float rounding.
            if (c.width > 0 && line.last - line.first > 1) {
                EXPECT_LE(line.width, c.width + 1e-3f);
            }
        }
        // Empty lines count towards the height as well: "あ\n" is 20 points high at size 10.
        EXPECT_FLOAT_EQ(result.size.height, 10.0f * static_cast<float>(c.lines.size()));
    }
}

TEST(TextLayout, AlignsLinesInTheirBox)
{
    // Each pair holds the upper line first. Baselines are measured upwards from the bottom of the
    // box: centred in 40, the 20-point block has its top at 30, so the baselines are 30 - 7.5 =
    // 22.5 and 12.5. A dimension of 0 takes the text's own size on that axis.
    struct Case {
        const char* name;
        Size dimensions;
        TextHAlignment horizontal;
        TextVAlignment vertical;
        Size size;
        float lineX[2];
        float baseline[2];
    };
    // "あ" over "あいう": lines 10 and 30 points wide, 10 apart, baselines 7.5 below their tops.
    const Case cases[] = {
        {"own size, left",
         Size(),
         TextHAlignment::Left,
         TextVAlignment::Top,
         Size(30, 20),
         {0, 0},
         {12.5f, 2.5f}},
        {"own size, centred",
         Size(),
         TextHAlignment::Center,
         TextVAlignment::Top,
         Size(30, 20),
         {10, 0},
         {12.5f, 2.5f}},
        {"own size, right",
         Size(),
         TextHAlignment::Right,
         TextVAlignment::Top,
         Size(30, 20),
         {20, 0},
         {12.5f, 2.5f}},
        {"box, centre top",
         Size(50, 40),
         TextHAlignment::Center,
         TextVAlignment::Top,
         Size(50, 40),
         {20, 10},
         {32.5f, 22.5f}},
        {"box, left centre",
         Size(50, 40),
         TextHAlignment::Left,
         TextVAlignment::Center,
         Size(50, 40),
         {0, 0},
         {22.5f, 12.5f}},
        {"box, right bottom",
         Size(50, 40),
         TextHAlignment::Right,
         TextVAlignment::Bottom,
         Size(50, 40),
         {40, 20},
         {12.5f, 2.5f}},
        {"box width only",
         Size(50, 0),
         TextHAlignment::Center,
         TextVAlignment::Center,
         Size(50, 20),
         {20, 10},
         {12.5f, 2.5f}},
        {"box too low: overflows at the top",
         Size(50, 10),
         TextHAlignment::Left,
         TextVAlignment::Top,
         Size(50, 10),
         {0, 0},
         {2.5f, -7.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style;
        style.fontSize = 10;
        style.dimensions = c.dimensions;
        style.horizontalAlignment = c.horizontal;
        style.verticalAlignment = c.vertical;
        TextLayoutResult result = layOut("あ\nあいう", style);
        EXPECT_EQ(result.size, c.size);
        // This has to be an ASSERT: the loop below indexes both lines and would read past the end
        // if one were missing.
        ASSERT_EQ(result.lines.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(result.lines[i].x, c.lineX[i]) << "line " << i;
            EXPECT_FLOAT_EQ(result.lines[i].baseline, c.baseline[i]) << "line " << i;
        }
        // The glyphs of the second line follow its left end, one em apart.
        ASSERT_EQ(result.glyphs.size(), 4u);
        // Glyph 0 is the single "あ" of the first line, so the second line starts at index 1. The
        // newline contributes no glyph.
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(result.glyphs[1 + k].x, c.lineX[1] + 10.0f * k);
            EXPECT_FLOAT_EQ(result.glyphs[1 + k].baseline, c.baseline[1]);
        }
    }
}

// A font whose lines need air between them: the gap goes between lines only, so one line is as
// high as without it and the block stays centred where it was asked to be; a box too low for the
// gaps narrows them before the lines overflow it.
TEST(TextLayout, PutsTheFontsLineGapBetweenLinesOnly)
{
    class Spaced final : public engine::TextMetrics {
    public:
        float getAdvance(char32_t) const override { return 1.0f; }
        float getAscender() const override { return 0.75f; }
        float getLineHeight() const override { return 1.0f; }
        float getLineGap() const override { return 0.25f; }
    };
    // A boxHeight of 0 lets the text set its height: three lines take 3 * 10 + 2 * 2.5 = 35. In a
    // box of 32 only 2 points remain for two gaps, so lines are 11 apart and the baselines are
    // 24.5, 13.5 and 2.5. In a box of 20 the gaps are gone and the 30-point block, centred, sticks
    // out 5 at both ends, which makes the last baseline -2.5.
    struct Case {
        const char* text;
        TextVAlignment alignment;
        float boxHeight;
        float height;
        std::vector<float> baselines;
    };
    // Size 10: lines 10 high and 12.5 apart.
    const Case cases[] = {
        {"あ", TextVAlignment::Top, 0, 10, {2.5f}},
        {"あ\nい\nう", TextVAlignment::Top, 0, 35, {27.5f, 15, 2.5f}},
        {"あ\n\nう", TextVAlignment::Top, 0, 35, {27.5f, 15, 2.5f}},
        {"あ\nい", TextVAlignment::Center, 42.5f, 42.5f, {25, 12.5f}},
        {"あ\nい", TextVAlignment::Bottom, 40, 40, {15, 2.5f}},
        // A box too low for the gaps: they narrow until the lines fit, to none at most.
        {"あ\nい\nう", TextVAlignment::Top, 32, 32, {24.5f, 13.5f, 2.5f}},
        {"あ\nい\nう", TextVAlignment::Top, 30, 30, {22.5f, 12.5f, 2.5f}},
        {"あ\nい\nう", TextVAlignment::Center, 20, 20, {17.5f, 7.5f, -2.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextStyle style;
        style.fontSize = 10;
        // With no width nothing wraps, so the line count comes from the newlines alone.
        style.dimensions = Size(0, c.boxHeight);
        style.verticalAlignment = c.alignment;
        TextLayoutResult result;
        // Calls the layout directly because layOut is tied to the half-width font.
        TextLayout::layout(engine::decodeUtf8(c.text), Spaced(), style, result);
        EXPECT_FLOAT_EQ(result.size.height, c.height);
        ASSERT_EQ(result.lines.size(), c.baselines.size());
        for (std::size_t n = 0; n < c.baselines.size(); ++n) {
            EXPECT_FLOAT_EQ(result.lines[n].baseline, c.baselines[n]) << n;
        }
    }
}

// Positions show that undrawn characters still take their room: "５" starts at 60, after two kana,
// a space and a tab.
TEST(TextLayout, MeasuresSpacesButPlacesNoGlyphForThemOrForControlCharacters)
{
    TextStyle style;
    style.fontSize = 20;
    style.horizontalAlignment = TextHAlignment::Left;
    TextLayoutResult result = layOut("あ い\t５\r", style);
    // 20 + 10 + 20 + 10 (a tab is a space) + 20 + 0.
    EXPECT_EQ(result.size, Size(80, 20));
    std::vector<char32_t> drawn;
    std::vector<float> xs;
    for (const PlacedGlyph& glyph : result.glyphs) {
        drawn.push_back(glyph.codePoint);
        xs.push_back(glyph.x);
    }
    EXPECT_EQ(drawn, (std::vector<char32_t>{U'あ', U'い', U'５'}));
    // Exact float comparison works because these advances, halves and wholes times 20, have exact
    // binary values.
    EXPECT_EQ(xs, (std::vector<float>{0, 30, 60}));

    // The no-break spaces are measured (one em in this font) but not drawn either.
    result = layOut("1\u202f2\u00a03", style);
    // Three digits at 10 points and two no-break spaces at 20 make 70.
    EXPECT_EQ(result.size, Size(70, 20));
    drawn.clear();
    for (const PlacedGlyph& glyph : result.glyphs) {
        drawn.push_back(glyph.codePoint);
    }
    EXPECT_EQ(drawn, (std::vector<char32_t>{U'1', U'2', U'3'}));
}

// A font size of zero or below is treated like empty text: no lines and no glyphs. The size is
// then simply the requested dimensions, and an axis left at 0 stays 0 instead of growing to a
// line's height.
TEST(TextLayout, EmptyTextOrNoSizeHasNoLinesAndTheBoxOfItsDimensions)
{
    struct Case {
        const char* name;
        std::string text;
        float fontSize;
        Size dimensions;
        Size size;
    };
    const Case cases[] = {
        {"empty", "", 10, Size(), Size()},
        {"empty in a box", "", 10, Size(40, 30), Size(40, 30)},
        {"size zero", "あいう", 0, Size(), Size()},
        {"negative size in a box", "あいう", -2, Size(40, 0), Size(40, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style;
        style.fontSize = c.fontSize;
        style.dimensions = c.dimensions;
        TextLayoutResult result = layOut(c.text, style);
        EXPECT_EQ(result.size, c.size);
        EXPECT_TRUE(result.lines.empty());
        EXPECT_TRUE(result.glyphs.empty());
    }
}

// A malformed sequence is not swallowed whole: one byte becomes U+FFFD and decoding resumes at the
// next. In E3 81 "z" the lead byte lacks its second continuation byte, so E3 is replaced, then 81
// as a stray continuation, and "z" survives.
TEST(Utf8, DecodesWholeCharactersAndReplacesEachBadByte)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string codePoints;
    };
    // A hex escape in a literal runs on through every hex digit that follows. "z" is not one, so
    // it ends the escape; a letter from a to f in its place would become part of the byte value.
    const Case cases[] = {
        {"ASCII", "Lv. 5", U"Lv. 5"},
        {"kana, kanji, full-width digit, ideographic space", "まおう魔王５\u3000", U"まおう魔王５\u3000"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray continuation byte", "a\x80z", U"a\uFFFDz"},
        {"truncated sequence", "\xE3\x81z", U"\uFFFD\uFFFDz"},
        {"truncated at the end", "\xE3\x81", U"\uFFFD\uFFFD"},
        {"overlong encoding", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"invalid lead byte", "\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::decodeUtf8(c.bytes), c.codePoints);
    }
    // The opposite direction, which linesOf relies on: multi-byte characters are encoded back and
    // the newline passes through unchanged.
    EXPECT_EQ(engine::encodeUtf8(U"魔王が　世界を\n"), "魔王が　世界を\n");
}

} // namespace
