// The layout check: whether every text of a screen reads at a glance, from the screen's layout
// (Platform/ScreenLayout.h) and two pictures of the same frame, as shown and with its labels
// hidden (what lies behind each text). Its rules, each named in a fault:
//
//   outside frame      the glyphs leave the inner area of the frame or plate behind them (of the
//                      button they are the caption of; of the screen when there is none)
//   overlaps label     the glyphs of two labels cross
//   overlaps button    the glyphs cross the touch area of a button they are not part of
//   contrast           under 4.5 : 1 (WCAG 2 relative luminance) against the pixels behind them
//   too small          the font's em under 8 pixels in the 640 × 960 picture
//   overlaps button    (two buttons) their touch areas cross
//   over tab bar       a button that is not a tab crosses the tab bar
//
// Buttons whose touch area is under 44 design points on a side are listed apart, not faults.
// The few overlaps that are meant are in one table in LayoutCheck.cpp, with their reasons.
#pragma once

#include "Platform/ScreenLayout.h"
#include "engine/draw/Image.h"

#include <string>
#include <vector>

namespace quilltest {

struct LayoutFault {
    std::string screen;
    // The label's text (for an overlap, both texts joined by " × "; for a button, its frame).
    std::string text;
    std::string rule;
    // The figures behind the verdict ("2.1 : 1", "6.0 px", the rectangles).
    std::string detail;
};

struct LayoutReport {
    // One fault per screen, text and rule (the first one found keeps its detail).
    std::vector<LayoutFault> faults;
    // "screen: button (W × H points)" for each touch area under 44 points on a side.
    std::vector<std::string> smallButtons;
};

// The WCAG 2 contrast ratio of two colours (1 to 21).
double contrastRatio(engine::Color3B a, engine::Color3B b);

// The contrast a label has against the pixels of `behind` under its glyph box: 90 % of those
// pixels give at least this much. Outlined text (an outline of a pixel and a twelfth of the em or
// more) reads by its outline, so it counts the better of fill against outline and outline against
// the background.
double labelContrast(const LayoutLabel& label, const engine::Image& behind);

// Checks one screen. `picture` is the frame as shown, `behind` the same frame without labels;
// a label that changed no pixel of `picture` (beside other labels) is covered by something drawn
// later and is not checked.
LayoutReport checkLayout(const std::string& screen, const ScreenLayout& layout, const engine::Image& picture,
                         const engine::Image& behind);

// "screen: text: rule (detail)".
std::string describe(const LayoutFault& fault);

} // namespace quilltest
