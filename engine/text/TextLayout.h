// Lines of text: where each character of a label goes, given the font's advances.
//
// Units are points, y up, with the origin at the lower-left corner of the text box. Lines break at
// "\n". With a box width, a line longer than the box wraps: Japanese has no spaces between words,
// so a line may break between any two characters; when the line holds a space (ASCII or the
// ideographic U+3000) the break goes after the last space that fits instead, and a closing mark
// (、。」！ and small kana) is not left at the start of a line when another place to break exists.
// Spaces at a wrap point hang past the line's end and do not count towards its width.
//
// The box: without dimensions the box is as wide as the widest line and as high as the lines (with
// the font's line gap between them; a box too low for the gaps narrows them, to none at most); a
// dimension of 0 takes the text's own extent on that axis. Lines are aligned left, centred or
// right within the box's width; the block of lines sits at the top, centre or bottom of the box's
// height (and may overflow it).
#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// What the layout needs to know of a font: advances in ems (1 em = the font size).
class TextMetrics {
public:
    virtual float getAdvance(char32_t codePoint) const = 0;
    // Baseline to the top of a line, and the height of a line, in ems.
    virtual float getAscender() const = 0;
    virtual float getLineHeight() const = 0;
    // Space added between two lines (not above the first nor below the last), in ems: baselines
    // are line height + gap apart, and a single line is exactly one line height high.
    virtual float getLineGap() const { return 0; }

protected:
    ~TextMetrics() = default;
};

struct TextStyle {
    float fontSize = 0;
    // Zero on an axis: the text's own extent.
    Size dimensions;
    TextHAlignment horizontalAlignment = TextHAlignment::Left;
    TextVAlignment verticalAlignment = TextVAlignment::Top;
};

struct PlacedGlyph {
    char32_t codePoint = 0;
    // Pen position on the baseline, in points from the box's lower-left corner.
    float x = 0;
    float baseline = 0;
};

struct TextLine {
    // Characters [first, last) of the text; the break characters ("\n", hanging spaces) are not
    // part of any line.
    std::size_t first = 0;
    std::size_t last = 0;
    float width = 0;
    // Left end of the line after alignment.
    float x = 0;
    float baseline = 0;
};

struct TextLayoutResult {
    Size size;
    std::vector<TextLine> lines;
    // Only characters that draw something: no breaks, spaces or control characters.
    std::vector<PlacedGlyph> glyphs;

    void clear()
    {
        size = Size();
        lines.clear();
        glyphs.clear();
    }
};

class TextLayout {
public:
    // Lays `text` out into `out` (cleared first; its storage is reused). A size of 0 or less, or
    // an empty text, gives no lines and a box of the dimensions (0 × 0 without them).
    static void layout(const std::u32string& text, const TextMetrics& metrics, const TextStyle& style,
                       TextLayoutResult& out);

    static bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
    // The no-break space and the narrow one (U+202F, the thin gap that parts the units of a
    // number, "12兆 3456億"): measured, never drawn, and a line never breaks next to one.
    static bool isNoBreakSpace(char32_t c) { return c == 0x00A0 || c == 0x202F; }
    // Marks that must not begin a line (、。」 ！ small kana …) and that must not end one (「（ …).
    static bool isClosingMark(char32_t c);
    static bool isOpeningMark(char32_t c);
};

} // namespace engine
