/*
 * Draws the EXP held over time in each simulated run as a line chart and writes it to a PNG file
 * with cairo. writePlot picks the range of the logarithmic scale from the samples and the final
 * fight, then draws the grid, the fight lines and the curves in that order, so later ones lie on
 * top. Axes turns days and EXP into pixels for all three. They share one cairo context, whose
 * colour, line width, dashes and font size carry over from one call to the next, so each step sets
 * what it needs.
 */
#include "BalancePlot.h"

#include "Logic/UserDataModel.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>

namespace balance {

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 720;
// Margins around the plot area, which is 1200 - 96 - 40 = 1064 pixels wide and 720 - 56 - 72 = 592
// high. The labels, title and axis names are placed inside them by fixed offsets.
constexpr double kLeft = 96;
constexpr double kRight = 40;
constexpr double kTop = 56;
constexpr double kBottom = 72;

struct Colour {
    double r, g, b;
};

// One colour per profile, in the order they are given.
constexpr Colour kLineColours[] = {
    {0.13, 0.40, 0.80}, {0.90, 0.45, 0.08}, {0.35, 0.35, 0.35}, {0.20, 0.60, 0.25}, {0.60, 0.20, 0.65}};
constexpr Colour kFightColour = {0.80, 0.12, 0.12};

// Both constructor values are divisors and must be above zero; writePlot sees to that.
class Axes {
public:
    Axes(double days, double topDecade) : m_days(days), m_topDecade(topDecade) {}
    // Day 0 falls on the left edge, 96, and the last day on the right edge, 1160; over five days,
    // day 2.5 gives 96 + 532 = 628.
    double x(double day) const { return kLeft + day / m_days * (kWidth - kLeft - kRight); }
    double y(double exp) const
    {
        // EXP below 1 is drawn on the bottom line, since the logarithm of 0 is minus infinity.
        // Pixels count downwards, so the height is subtracted: with 17 decades, 3e9 is at 9.48 and
        // gives about 648 - 330 = 318.
        double decade = std::log10(std::max(exp, 1.0));
        return kHeight - kBottom - decade / m_topDecade * (kHeight - kTop - kBottom);
    }
    double days() const { return m_days; }
    double topDecade() const { return m_topDecade; }

private:
    double m_days;
    double m_topDecade;
};

void setColour(cairo_t* cr, const Colour& c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Draws in the current colour with the baseline at y. alignX is the share of the width that lies
// left of x: 0 starts there, 0.5 centres and 1 ends there. The size must be set before measuring,
// as the extents depend on it.
void text(cairo_t* cr, double x, double y, const char* words, double size, double alignX = 0.0)
{
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, words, &extents);
    cairo_move_to(cr, x - alignX * extents.x_advance, y);
    cairo_show_text(cr, words);
}

void drawGrid(cairo_t* cr, const Axes& axes)
{
    cairo_set_line_width(cr, 1.0);
    for (int d = 0; d <= static_cast<int>(std::ceil(axes.days())); ++d) {
        double x = axes.x(d);
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, x, kTop);
        cairo_line_to(cr, x, kHeight - kBottom);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        char label[16];
        std::snprintf(label, sizeof label, "%d", d);
        text(cr, x, kHeight - kBottom + 22, label, 15, 0.5);
    }
    // Each power of ten gets a line, but only every third is darker and labelled: 1e0, 1e3, 1e6
    // and so on.
    for (int decade = 0; decade <= static_cast<int>(axes.topDecade()); ++decade) {
        double y = axes.y(std::pow(10.0, decade));
        cairo_set_source_rgb(cr, decade % 3 == 0 ? 0.82 : 0.93, decade % 3 == 0 ? 0.82 : 0.93,
                             decade % 3 == 0 ? 0.82 : 0.93);
        cairo_move_to(cr, kLeft, y);
        cairo_line_to(cr, kWidth - kRight, y);
        cairo_stroke(cr);
        if (decade % 3 == 0) {
            cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
            char label[16];
            std::snprintf(label, sizeof label, "1e%d", decade);
            text(cr, kLeft - 10, y + 5, label, 15, 1.0);
        }
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, (kLeft + kWidth - kRight) / 2, kHeight - 22, "days since the game's start", 16, 0.5);
    // Moves the origin to the middle of the left side and turns it a quarter, so the words read
    // upwards. The restore has to come before the frame, which is given in plain pixels.
    cairo_save(cr);
    cairo_translate(cr, 26, (kTop + kHeight - kBottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    text(cr, 0, 0, "EXP held (log scale)", 16, 0.5);
    cairo_restore(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, kLeft, kTop, kWidth - kLeft - kRight, kHeight - kTop - kBottom);
    cairo_stroke(cr);
}

void drawFights(cairo_t* cr, const Axes& axes)
{
    // The heights follow the constants, but the figures in the labels are plain text and must be
    // kept in step by hand.
    const struct {
        double exp;
        const char* label;
    } fights[] = {{UserDataModel::kBossOneEXP, "first Demon King fight (3e9)"},
                  {UserDataModel::kBossTwoEXP, "final Demon King fight (2e15)"}};
    const double dashes[] = {8.0, 6.0};
    for (const auto& fight : fights) {
        double y = axes.y(fight.exp);
        setColour(cr, kFightColour, 0.85);
        cairo_set_line_width(cr, 1.5);
        cairo_set_dash(cr, dashes, 2, 0);
        cairo_move_to(cr, kLeft, y);
        cairo_line_to(cr, kWidth - kRight, y);
        cairo_stroke(cr);
        // Back to solid lines; otherwise the curves and legend drawn next would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
        text(cr, kWidth - kRight - 8, y - 7, fight.label, 14, 1.0);
    }
}

void drawProfiles(cairo_t* cr, const Axes& axes, const std::vector<RunResult>& results)
{
    std::size_t colour = 0;
    double legendY = kTop + 26;
    for (const RunResult& result : results) {
        // With more runs than colours the list starts over, so a sixth run shares the first one's
        // colour.
        const Colour& c = kLineColours[colour++ % (sizeof kLineColours / sizeof kLineColours[0])];
        setColour(cr, c);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        bool first = true;
        for (const Sample& s : result.samples) {
            // Relies on the samples being in order of time: the first one past the last day ends
            // the curve.
            if (s.day > axes.days()) {
                break;
            }
            // Showing text leaves cairo's current point at its end, so without this move the curve
            // would begin with a stroke from the previous label.
            if (first) {
                cairo_move_to(cr, axes.x(s.day), axes.y(s.exp));
                first = false;
            } else {
                cairo_line_to(cr, axes.x(s.day), axes.y(s.exp));
            }
        }
        cairo_stroke(cr);

        // The legend's short line reuses the colour and width still set from the curve. A run
        // without samples gets its entry all the same.
        cairo_move_to(cr, kLeft + 16, legendY - 5);
        cairo_line_to(cr, kLeft + 52, legendY - 5);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, kLeft + 60, legendY, result.profile.c_str(), 16);
        legendY += 24;
    }
}

} // namespace

bool writePlot(const std::vector<RunResult>& results, double days, const std::string& path)
{
    // Leaves a decade above the final fight, and half a decade above the highest sample. With the
    // label's 2e15 that is 15.3 + 1 = 16.3, rounded up to 17 below; a sample of 1e17 would raise
    // it to 18.
    double top = std::log10(UserDataModel::kBossTwoEXP) + 1;
    for (const RunResult& result : results) {
        for (const Sample& s : result.samples) {
            top = std::max(top, std::log10(std::max(s.exp, 1.0)) + 0.5);
        }
    }
    Axes axes(std::max(days, 0.01), std::ceil(top));

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    // A new RGB24 image is black, so the white ground has to be painted first.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, kLeft, kTop - 18, "EXP held over the five days, by player profile", 20);

    drawGrid(cr, axes);
    drawFights(cr, axes);
    drawProfiles(cr, axes, results);

    // A surface that could not be created also reports its error here. Both objects are released
    // before the status is looked at, so the failing path frees them too.
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        engine::logError("balance: the plot %s could not be written (%s)", path.c_str(),
                         cairo_status_to_string(status));
        return false;
    }
    return true;
}

} // namespace balance
