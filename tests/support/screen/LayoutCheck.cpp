#include "LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <tuple>

namespace quilltest {
namespace {

constexpr double kMinContrast = 4.5;
constexpr float kMinEmPixels = 8;
constexpr float kMinTouchPoints = 44;
// Rectangles that share an edge, or cross by less than a pixel (rounding), do not overlap.
constexpr float kOverlapSlack = 1;
constexpr float kInsideSlack = 0.5f;
// A label drawn at under half its opacity is fading in or out (the tap numbers as they rise, a
// box's text as it opens), not a text to be read in that frame; nor is a greyed-out one, which
// contrast rules leave out as well.
constexpr int kMinOpacity = 128;
// An outline reads as the letters' edge when it is a band of at least a pixel and a twelfth of
// the em (about the stroke of the letters): a hairline round light letters on a light ground
// leaves them as faint as they are.
constexpr float kMinOutlineEms = 1.0f / 12;

// The overlaps a screen means to have: what lies over what, and why. `first` and `second` are
// a label's text or a button's frame name; a final "*" matches any ending ("*" alone, anything).
struct MeantOverlap {
    const char* rule;
    const char* first;
    const char* second;
    const char* reason;
};
constexpr MeantOverlap kMeantOverlaps[] = {
    {"overlaps button", "main_btn_continue_cancel.png", "*",
     "the close button sits over its list panel's corner, where the panel's own buttons cannot be"},
    {"over tab bar", "help_back.png", "tab bar",
     "the help page is one button the size of the screen: a tap anywhere on it closes it"},
    {"overlaps label", "+*", "+*",
     "the numbers of fast taps rise from where each finger landed and fade within a second: they stack "
     "while they rise"},
};

// A pattern ending in "*" matches every name that starts with what comes before it.
bool matches(const std::string& pattern, const std::string& name)
{
    if (!pattern.empty() && pattern.back() == '*') {
        return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return name == pattern;
}

bool isMeant(const std::string& rule, const std::string& first, const std::string& second)
{
    for (const MeantOverlap& meant : kMeantOverlaps) {
        if (rule == meant.rule && ((matches(meant.first, first) && matches(meant.second, second)) ||
                                   (matches(meant.first, second) && matches(meant.second, first)))) {
            return true;
        }
    }
    return false;
}

bool crosses(const engine::Rect& a, const engine::Rect& b)
{
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > kOverlapSlack && h > kOverlapSlack;
}

bool inside(const engine::Rect& box, const engine::Rect& area)
{
    return box.getMinX() >= area.getMinX() - kInsideSlack && box.getMaxX() <= area.getMaxX() + kInsideSlack &&
           box.getMinY() >= area.getMinY() - kInsideSlack && box.getMaxY() <= area.getMaxY() + kInsideSlack;
}

std::string rectText(const engine::Rect& r)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f,%.0f %.0fx%.0f)", static_cast<double>(r.getMinX()),
                  static_cast<double>(r.getMinY()), static_cast<double>(r.size.width),
                  static_cast<double>(r.size.height));
    return text;
}

// A text on one line, for names.
std::string oneLine(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

double channelLuminance(std::uint8_t value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(engine::Color3B c)
{
    return 0.2126 * channelLuminance(c.r) + 0.7152 * channelLuminance(c.g) + 0.0722 * channelLuminance(c.b);
}

engine::Color3B rgb(engine::Color4B c)
{
    return {c.r, c.g, c.b};
}

// `top` drawn at `alpha` (0…255) over `under`.
engine::Color3B over(engine::Color3B top, int alpha, engine::Color3B under)
{
    auto mix = [alpha](int a, int b) {
        return static_cast<std::uint8_t>((a * alpha + b * (255 - alpha)) / 255);
    };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b)};
}

// The pixels of `image` under `box` (clipped to the picture), every other one each way for
// large boxes: enough to know a background.
template <typename Visit> void eachPixel(const engine::Image& image, const engine::Rect& box, Visit&& visit)
{
    const int x0 = std::max(0, static_cast<int>(std::floor(box.getMinX())));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.getMinY())));
    const int x1 = std::min(image.getWidth(), static_cast<int>(std::ceil(box.getMaxX())));
    const int y1 = std::min(image.getHeight(), static_cast<int>(std::ceil(box.getMaxY())));
    const int stride = (x1 - x0) * (y1 - y0) > 20000 ? 2 : 1;
    for (int y = y0; y < y1; y += stride) {
        for (int x = x0; x < x1; x += stride) {
            visit(x, y);
        }
    }
}

// 90 % of the pixels behind `box` contrast with `colour` (drawn at `alpha`) at least this much.
double backgroundContrast(engine::Color3B colour, int alpha, const engine::Image& behind,
                          const engine::Rect& box)
{
    std::vector<double> ratios;
    eachPixel(behind, box, [&](int x, int y) {
        const engine::Color3B back = rgb(behind.getPixel(x, y));
        ratios.push_back(contrastRatio(over(colour, alpha, back), back));
    });
    if (ratios.empty()) {
        return 21;
    }
    const std::size_t tenth = ratios.size() / 10;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(tenth), ratios.end());
    return ratios[tenth];
}

// Where drawing the label changed the picture under its glyph box, outside other labels' glyphs
// (those changed it there): the part of the label a player sees. Empty when it left no mark, as
// under a box drawn over it; a label half under such a box is read by its other half.
engine::Rect visibleMark(const engine::Image& picture, const engine::Image& behind, const LayoutLabel& label,
                         const std::vector<LayoutLabel>& labels)
{
    std::vector<const engine::Rect*> others;
    for (const LayoutLabel& other : labels) {
        if (&other != &label && other.glyphs.intersectsRect(label.glyphs)) {
            others.push_back(&other.glyphs);
        }
    }
    int changed = 0;
    int minX = picture.getWidth();
    int minY = picture.getHeight();
    int maxX = -1;
    int maxY = -1;
    eachPixel(picture, label.glyphs, [&](int x, int y) {
        const engine::Vec2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        for (const engine::Rect* other : others) {
            if (other->containsPoint(centre)) {
                return;
            }
        }
        const engine::Color4B a = picture.getPixel(x, y);
        const engine::Color4B b = behind.getPixel(x, y);
        // Rounding aside, any change: a faint text is still there, a covered one is not.
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 3) {
            ++changed;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    });
    if (changed < 3) {
        return {};
    }
    // The mark's box, widened by the outline the glyph box allows for round the strokes.
    const float margin = std::max(1.0f, label.outlinePixels);
    const engine::Rect mark(static_cast<float>(minX) - margin, static_cast<float>(minY) - margin,
                            static_cast<float>(maxX - minX + 1) + 2 * margin,
                            static_cast<float>(maxY - minY + 1) + 2 * margin);
    const float x0 = std::max(mark.getMinX(), label.glyphs.getMinX());
    const float y0 = std::max(mark.getMinY(), label.glyphs.getMinY());
    const float x1 = std::min(mark.getMaxX(), label.glyphs.getMaxX());
    const float y1 = std::min(mark.getMaxY(), label.glyphs.getMaxY());
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

class Checker {
public:
    Checker(const std::string& screen, const ScreenLayout& layout) : m_screen(screen), m_layout(layout) {}

    void fault(const std::string& text, const std::string& rule, const std::string& detail)
    {
        if (m_seen.insert({text, rule}).second) {
            m_report.faults.push_back({m_screen, text, rule, detail});
        }
    }

    LayoutReport run(const engine::Image& picture, const engine::Image& behind)
    {
        std::vector<const LayoutLabel*> seen;
        for (const LayoutLabel& label : m_layout.labels) {
            // Nearly transparent: fading in or out, not meant to be read in this frame.
            if (label.opacity < kMinOpacity) {
                continue;
            }
            // Covered by something drawn over it: not seen, so not read.
            const engine::Rect mark = visibleMark(picture, behind, label, m_layout.labels);
            if (mark.size.width <= 0 || mark.size.height <= 0) {
                continue;
            }
            seen.push_back(&label);
            LayoutLabel visible = label;
            visible.glyphs = mark;
            checkLabel(label, labelContrast(visible, behind));
        }
        for (std::size_t i = 0; i < seen.size(); ++i) {
            for (std::size_t j = i + 1; j < seen.size(); ++j) {
                if (crosses(seen[i]->glyphs, seen[j]->glyphs) &&
                    !isMeant("overlaps label", seen[i]->text, seen[j]->text)) {
                    fault(oneLine(seen[i]->text) + " × " + oneLine(seen[j]->text), "overlaps label",
                          rectText(seen[i]->glyphs) + " " + rectText(seen[j]->glyphs));
                }
            }
            for (std::size_t b = 0; b < m_layout.buttons.size(); ++b) {
                const LayoutButton& button = m_layout.buttons[b];
                if (seen[i]->button != static_cast<int>(b) && crosses(seen[i]->glyphs, button.touch) &&
                    !isMeant("overlaps button", seen[i]->text, button.name)) {
                    fault(oneLine(seen[i]->text) + " × " + button.name, "overlaps button",
                          rectText(seen[i]->glyphs) + " " + rectText(button.touch));
                }
            }
        }
        checkButtons();
        return m_report;
    }

private:
    void checkLabel(const LayoutLabel& label, double contrast)
    {
        const std::string text = oneLine(label.text);
        engine::Rect area(0, 0, static_cast<float>(m_layout.width), static_cast<float>(m_layout.height));
        std::string areaName = "the screen";
        if (label.button >= 0) {
            area = m_layout.buttons[static_cast<std::size_t>(label.button)].touch;
            areaName = m_layout.buttons[static_cast<std::size_t>(label.button)].name;
        } else if (label.frame >= 0) {
            area = m_layout.frames[static_cast<std::size_t>(label.frame)].inner;
            areaName = m_layout.frames[static_cast<std::size_t>(label.frame)].name + " inner";
        }
        if (!inside(label.glyphs, area)) {
            fault(text, "outside frame",
                  rectText(label.glyphs) + " not in " + areaName + " " + rectText(area));
        }
        if (contrast < kMinContrast) {
            char detail[48];
            std::snprintf(detail, sizeof detail, "%.2f : 1", contrast);
            fault(text, "contrast", detail);
        }
        if (label.emPixels < kMinEmPixels) {
            char detail[48];
            std::snprintf(detail, sizeof detail, "%.1f px", static_cast<double>(label.emPixels));
            fault(text, "too small", detail);
        }
    }

    void checkButtons()
    {
        const std::vector<LayoutButton>& buttons = m_layout.buttons;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const LayoutButton& a = buttons[i];
            if (a.widthPoints < kMinTouchPoints || a.heightPoints < kMinTouchPoints) {
                char line[160];
                std::snprintf(line, sizeof line, "%s: %s (%.0f × %.0f points)", m_screen.c_str(),
                              a.name.c_str(), static_cast<double>(a.widthPoints),
                              static_cast<double>(a.heightPoints));
                m_report.smallButtons.emplace_back(line);
            }
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                // A button over a tab is the tab bar's rule.
                if (a.isTab == buttons[j].isTab && crosses(a.touch, buttons[j].touch) &&
                    !isMeant("overlaps button", a.name, buttons[j].name)) {
                    fault(a.name + " × " + buttons[j].name, "overlaps button",
                          rectText(a.touch) + " " + rectText(buttons[j].touch));
                }
            }
            if (!a.isTab && m_layout.tabBar.size.width > 0 && crosses(a.touch, m_layout.tabBar) &&
                !isMeant("over tab bar", a.name, "tab bar")) {
                fault(a.name, "over tab bar", rectText(a.touch) + " " + rectText(m_layout.tabBar));
            }
        }
    }

    const std::string& m_screen;
    const ScreenLayout& m_layout;
    LayoutReport m_report;
    std::set<std::pair<std::string, std::string>> m_seen;
};

} // namespace

double contrastRatio(engine::Color3B a, engine::Color3B b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double labelContrast(const LayoutLabel& label, const engine::Image& behind)
{
    const int outlineAlpha = label.outline.a * label.opacity / 255;
    const bool readsByOutline =
        label.outlinePixels >= std::max(1.0f, label.emPixels * kMinOutlineEms) && outlineAlpha >= 128;
    if (!readsByOutline) {
        return backgroundContrast(label.fill, label.opacity, behind, label.glyphs);
    }
    const double edge = backgroundContrast(rgb(label.outline), outlineAlpha, behind, label.glyphs);
    // The fill sits on its outline: a fading label's fill is mixed with it.
    const double core =
        contrastRatio(over(label.fill, label.opacity, rgb(label.outline)), rgb(label.outline));
    return std::max(edge, core);
}

LayoutReport checkLayout(const std::string& screen, const ScreenLayout& layout, const engine::Image& picture,
                         const engine::Image& behind)
{
    return Checker(screen, layout).run(picture, behind);
}

std::string describe(const LayoutFault& fault)
{
    return fault.screen + ": " + fault.text + ": " + fault.rule + " (" + fault.detail + ")";
}

} // namespace quilltest
