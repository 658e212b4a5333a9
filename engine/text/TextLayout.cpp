/*
 * Turns a string into positioned glyphs in two passes. The first cuts each paragraph into lines,
 * filling a line until a character no longer fits and then stepping back to the best gap; the
 * second, once the widest line and the line count are known, fixes the box size and aligns the
 * lines in it. Positions are in the font size's units with y pointing up, so later lines have
 * lower baselines. Both passes measure through the same helper, which keeps widths and pen
 * positions in agreement.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>

namespace engine {
namespace {

// Widths are sums of float advances; a line that overshoots its box by less than this still fits.
constexpr float kFitTolerance = 1e-3f;

bool isControl(char32_t c)
{
    return c < 0x20 || c == 0x7F;
}

// Printable ASCII other than the space: a run of these is a word that is not split unless nothing
// else fits.
bool isAsciiWordCharacter(char32_t c)
{
    return c > 0x20 && c < 0x7F;
}

class Measurer {
public:
    Measurer(const TextMetrics& metrics, float fontSize) : m_metrics(metrics), m_fontSize(fontSize) {}

    float advance(char32_t c) const
    {
        // Tab must be tested before the control characters, as it is one of them; it takes the
        // width of a space while the others take none.
        if (c == U'\t') {
            c = U' ';
        } else if (isControl(c)) {
            return 0;
        }
        return m_metrics.getAdvance(c) * m_fontSize;
    }

private:
    const TextMetrics& m_metrics;
    float m_fontSize;
};

// How good a place to break a line is the gap before text[k] (k > the line's first character):
// 2 after a space, 1 between characters that may part, 0 only if nothing else fits, -1 never.
int breakQuality(const std::u32string& text, std::size_t k)
{
    char32_t before = text[k - 1];
    char32_t after = text[k];
    // A gap followed by a space is refused so that a run of spaces stays whole and the break comes
    // after its last one.
    if (TextLayout::isSpace(after) || TextLayout::isNoBreakSpace(before) ||
        TextLayout::isNoBreakSpace(after)) {
        return -1;
    }
    if (TextLayout::isSpace(before)) {
        return 2;
    }
    if (TextLayout::isClosingMark(after) || TextLayout::isOpeningMark(before)) {
        return 0;
    }
    if (isAsciiWordCharacter(before) && isAsciiWordCharacter(after)) {
        return 0;
    }
    return 1;
}

// Where to end a line that starts at `first` when text[overflow] no longer fits.
std::size_t chooseBreak(const std::u32string& text, std::size_t first, std::size_t overflow)
{
    // 0 can stand for "none found" because the gaps tried are all greater than `first`, hence at
    // least 1.
    std::size_t best[3] = {0, 0, 0};
    // Walking backwards makes the first hit of each quality the latest such gap, which keeps the
    // line as full as possible. In "ab cd" with 'd' overflowing at 4, gap 4 scores 0 and gap 3,
    // after the space, scores 2 and ends the search.
    for (std::size_t k = overflow; k > first; --k) {
        int quality = breakQuality(text, k);
        if (quality >= 0 && best[quality] == 0) {
            best[quality] = k;
            if (quality == 2) {
                break;
            }
        }
    }
    // A gap after a space wins even over a later gap of quality 1: "ab 日本" overflowing at '本'
    // breaks before '日', not between the two characters.
    if (best[2] != 0) {
        return best[2];
    }
    if (best[1] != 0) {
        return best[1];
    }
    // The caller guarantees that `overflow` is past `first`, so the line keeps at least one
    // character and the layout moves on.
    return overflow;
}

} // namespace

// Marks that should not begin a line: closing punctuation and brackets, but also small kana,
// iteration marks and the long vowel mark. A gap before one scores 0 in breakQuality.
bool TextLayout::isClosingMark(char32_t c)
{
    static constexpr char32_t kMarks[] = {
        U'、', U'。', U'，', U'．', U',',  U'.',  U'・', U'：', U'；', U'？', U'！', U':',  U';',
        U'?',  U'!',  U'ー', U'～', U'…',  U'‥',  U'々', U'ゝ', U'ゞ', U'ヽ', U'ヾ', U')',  U']',
        U'}',  U'）', U'］', U'｝', U'〕', U'〉', U'》', U'」', U'』', U'】', U'〙', U'〗', U'ぁ',
        U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ァ', U'ィ', U'ゥ', U'ェ',
        U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ', U'゛', U'゜',
    };
    return std::find(std::begin(kMarks), std::end(kMarks), c) != std::end(kMarks);
}

// Marks that should not be left at the end of a line; a gap after one scores 0.
bool TextLayout::isOpeningMark(char32_t c)
{
    static constexpr char32_t kMarks[] = {U'(',  U'[',  U'{',  U'（', U'［', U'｛', U'〔',
                                          U'〈', U'《', U'「', U'『', U'【', U'〘', U'〖'};
    return std::find(std::begin(kMarks), std::end(kMarks), c) != std::end(kMarks);
}

void TextLayout::layout(const std::u32string& text, const TextMetrics& metrics, const TextStyle& style,
                        TextLayoutResult& out)
{
    out.clear();
    const float boxWidth = std::max(style.dimensions.width, 0.0f);
    const float boxHeight = std::max(style.dimensions.height, 0.0f);
    // Written as a negated comparison so that a NaN font size also ends here, with no lines and
    // just the box as size.
    if (text.empty() || !(style.fontSize > 0)) {
        out.size = Size(boxWidth, boxHeight);
        return;
    }
    const Measurer measure(metrics, style.fontSize);
    const float wrapWidth = boxWidth;

    // Lines first, with their widths; alignment needs the widest.
    std::size_t paragraphStart = 0;
    // Each newline ends a paragraph and starts another, even an empty one: "a\n" gives two lines,
    // the second with no characters.
    while (true) {
        std::size_t paragraphEnd = text.find(U'\n', paragraphStart);
        if (paragraphEnd == std::u32string::npos) {
            paragraphEnd = text.size();
        }
        std::size_t first = paragraphStart;
        bool paragraphDone = false;
        while (!paragraphDone) {
            float width = 0;
            std::size_t i = first;
            std::size_t end = paragraphEnd;
            bool wrapped = false;
            for (; i < paragraphEnd; ++i) {
                float advance = measure.advance(text[i]);
                // The first character is accepted however wide it is, since refusing it would loop
                // forever. Spaces never cause a wrap, and a box width of 0 turns wrapping off.
                if (wrapWidth > 0 && i > first && !isSpace(text[i]) &&
                    width + advance > wrapWidth + kFitTolerance) {
                    end = chooseBreak(text, first, i);
                    wrapped = true;
                    break;
                }
                width += advance;
            }
            TextLine line;
            line.first = first;
            line.last = end;
            if (wrapped) {
                // Spaces at the break hang past the end of the line.
                while (line.last > line.first && isSpace(text[line.last - 1])) {
                    --line.last;
                }
            }
            line.width = 0;
            // Measured again because the break may lie before the overflow and trailing spaces are
            // gone. With advances of 10 and a box of 45, "ab cd" overflows at 'd', breaks at 3, is
            // trimmed to "ab" and measures 20.
            for (std::size_t k = line.first; k < line.last; ++k) {
                line.width += measure.advance(text[k]);
            }
            out.lines.push_back(line);
            if (wrapped) {
                // Continues from the break, not from line.last, so the trimmed spaces do not
                // reappear at the start of the next line.
                first = end;
            } else {
                paragraphDone = true;
            }
        }
        if (paragraphEnd >= text.size()) {
            break;
        }
        paragraphStart = paragraphEnd + 1;
    }

    float textWidth = 0;
    for (const TextLine& line : out.lines) {
        textWidth = std::max(textWidth, line.width);
    }
    const float lineHeight = metrics.getLineHeight() * style.fontSize;
    const float ascender = metrics.getAscender() * style.fontSize;
    float gap = metrics.getLineGap() * style.fontSize;
    const float lineCount = static_cast<float>(out.lines.size());
    // In a box too low for the lines with their gaps, the gaps give way first (down to none).
    if (boxHeight > 0 && lineCount > 1 && lineHeight * lineCount + gap * (lineCount - 1) > boxHeight) {
        // Two lines of 10 with a gap of 2.5 in a box of 21 get a gap of 1. In a box of 15 the
        // result would be -5, so the gap is 0 and the text sticks out.
        gap = std::clamp((boxHeight - lineHeight * lineCount) / (lineCount - 1), 0.0f, gap);
    }
    const float pitch = lineHeight + gap;
    // Gaps lie between lines only: three lines of 10 with a gap of 2.5 make 35.
    const float textHeight = out.lines.empty() ? 0 : lineHeight + pitch * (lineCount - 1);
    const float width = boxWidth > 0 ? boxWidth : textWidth;
    const float height = boxHeight > 0 ? boxHeight : textHeight;
    out.size = Size(width, height);

    // Top edge of the first line, measured from the box's bottom. For text 40 high in a box of 100
    // it is 100, 70 or 40 for top, centre and bottom alignment.
    float top = height;
    if (style.verticalAlignment == TextVAlignment::Center) {
        top = (height + textHeight) / 2;
    } else if (style.verticalAlignment == TextVAlignment::Bottom) {
        top = textHeight;
    }
    for (std::size_t n = 0; n < out.lines.size(); ++n) {
        TextLine& line = out.lines[n];
        if (style.horizontalAlignment == TextHAlignment::Center) {
            line.x = (width - line.width) / 2;
        } else if (style.horizontalAlignment == TextHAlignment::Right) {
            line.x = width - line.width;
        } else {
            line.x = 0;
        }
        // Drops from the line's top edge by the ascender, then by one pitch for each line above
        // it.
        line.baseline = top - ascender - pitch * static_cast<float>(n);
        float pen = line.x;
        for (std::size_t k = line.first; k < line.last; ++k) {
            char32_t c = text[k];
            if (!isSpace(c) && !isNoBreakSpace(c) && !isControl(c)) {
                out.glyphs.push_back({c, pen, line.baseline});
            }
            // The pen moves for undrawn characters too, so spaces and tabs leave their gap.
            pen += measure.advance(c);
        }
    }
}

} // namespace engine
