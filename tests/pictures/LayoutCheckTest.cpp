// The layout check (tests/support/screen/LayoutCheck.h): its measures and rules on small made-up
// screens, then every registered screen in the state its picture shows and every picture of the
// three script runs, read from the layout each run wrote beside it: every fault fails, naming the
// screen, the text and the rule. QUILL_LAYOUT_ALL=1 also prints the small touch areas.
#include "LayoutCheck.h"

#include "ScreenPictures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using quilltest::LayoutFault;
using quilltest::LayoutReport;

const engine::Color4B kCream(255, 244, 216, 255);

struct ColourCase {
    engine::Color3B a;
    engine::Color3B b;
    double ratio;
};

TEST(LayoutMeasures, ContrastIsTheWcagRatioOfRelativeLuminances)
{
    const ColourCase cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},
        {{255, 255, 255}, {255, 255, 255}, 1.0},
        // The greys either side of 4.5 : 1 on white.
        {{0x76, 0x76, 0x76}, {255, 255, 255}, 4.54},
        {{0x77, 0x77, 0x77}, {255, 255, 255}, 4.48},
        // Pure green is far brighter than pure blue.
        {{0, 255, 0}, {0, 0, 255}, 6.26},
    };
    for (const ColourCase& c : cases) {
        EXPECT_NEAR(quilltest::contrastRatio(c.a, c.b), c.ratio, 0.01);
        EXPECT_NEAR(quilltest::contrastRatio(c.b, c.a), c.ratio, 0.01);
    }
}

TEST(LayoutMeasures, OutlinedTextReadsByItsOutlineAndFadedTextByWhatShowsThrough)
{
    engine::Image behind(40, 20, kCream);
    // A dark speck under a tenth of the box does not make a light background dark.
    behind.fillRect(0, 0, 40, 1, engine::Color4B(0, 0, 0, 255));
    struct Case {
        const char* what;
        engine::Color3B fill;
        engine::Color4B outline;
        float outlinePixels;
        int opacity;
        double atLeast;
        double below;
    };
    const Case cases[] = {
        {"white on cream", {255, 255, 255}, {}, 0, 255, 1.0, 1.2},
        {"ink on cream", {30, 30, 40}, {}, 0, 255, 14, 21},
        {"white outlined in ink", {255, 255, 255}, {0, 0, 0, 255}, 2, 255, 20, 21.01},
        {"an outline under a pixel counts for nothing", {255, 255, 255}, {0, 0, 0, 255}, 0.5f, 255, 1.0, 1.2},
        {"a see-through outline neither", {255, 255, 255}, {0, 0, 0, 60}, 2, 255, 1.0, 1.2},
        {"ink half faded", {30, 30, 40}, {}, 0, 128, 2.5, 4.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutLabel label;
        label.glyphs = engine::Rect(0, 0, 40, 20);
        label.fill = c.fill;
        label.outline = c.outline;
        label.outlinePixels = c.outlinePixels;
        label.opacity = c.opacity;
        const double contrast = quilltest::labelContrast(label, behind);
        EXPECT_GE(contrast, c.atLeast);
        EXPECT_LT(contrast, c.below);
    }
}

// A 200 × 200 screen: a frame with a 10-pixel border, a tab bar along the bottom, and labels
// that leave a mark on the picture unless asked not to.
class MadeUpScreen {
public:
    MadeUpScreen() : m_picture(200, 200, kCream), m_behind(200, 200, kCream)
    {
        m_layout.width = 200;
        m_layout.height = 200;
        m_layout.frames.push_back(
            {"main_frame_4.png", engine::Rect(20, 20, 160, 100), engine::Rect(30, 30, 140, 80)});
        m_layout.tabBar = engine::Rect(0, 170, 200, 30);
        button("tab_a.png", engine::Rect(0, 170, 100, 30), true);
        button("tab_b.png", engine::Rect(100, 170, 100, 30), true);
    }
    int button(const std::string& name, engine::Rect touch, bool tab = false)
    {
        // 2 pixels a point, as at 640 × 960.
        m_layout.buttons.push_back({name, touch, touch.size.width / 2, touch.size.height / 2, tab});
        return static_cast<int>(m_layout.buttons.size()) - 1;
    }
    void label(const std::string& text, engine::Rect glyphs, int buttonIndex = -1, bool marked = true,
               float em = 16, engine::Color3B fill = {20, 20, 30})
    {
        LayoutLabel label;
        label.text = text;
        label.glyphs = glyphs;
        label.fill = fill;
        label.emPixels = em;
        label.button = buttonIndex;
        label.frame =
            m_layout.frames.front().outer.containsPoint({glyphs.getMidX(), glyphs.getMidY()}) ? 0 : -1;
        m_layout.labels.push_back(label);
        // A mark at both ends, so a label crossing another still shows beside it.
        if (marked) {
            const engine::Color4B ink(fill.r, fill.g, fill.b, 255);
            m_picture.fillRect(static_cast<int>(glyphs.getMinX()) + 1, static_cast<int>(glyphs.getMinY()) + 1,
                               3, 3, ink);
            m_picture.fillRect(static_cast<int>(glyphs.getMaxX()) - 4, static_cast<int>(glyphs.getMaxY()) - 4,
                               3, 3, ink);
        }
    }
    // Something drawn over whatever lies under `box` (in both pictures: the label is hidden in one).
    void cover(engine::Rect box, engine::Color4B colour)
    {
        for (engine::Image* image : {&m_picture, &m_behind}) {
            image->fillRect(static_cast<int>(box.getMinX()), static_cast<int>(box.getMinY()),
                            static_cast<int>(box.size.width), static_cast<int>(box.size.height), colour);
        }
    }
    void setLastOpacity(int opacity) { m_layout.labels.back().opacity = opacity; }
    std::set<std::pair<std::string, std::string>> faults(std::vector<std::string>* small = nullptr) const
    {
        LayoutReport report = quilltest::checkLayout("made-up", m_layout, m_picture, m_behind);
        std::set<std::pair<std::string, std::string>> out;
        for (const LayoutFault& fault : report.faults) {
            out.insert({fault.text, fault.rule});
        }
        if (small) {
            *small = report.smallButtons;
        }
        return out;
    }

private:
    ScreenLayout m_layout;
    engine::Image m_picture;
    engine::Image m_behind;
};

TEST(LayoutRules, EachRuleNamesTheTextItFindsAndNothingElse)
{
    MadeUpScreen screen;
    screen.label("inside", engine::Rect(40, 40, 60, 16));
    screen.label("in the border", engine::Rect(22, 90, 60, 16));
    screen.label("crosses", engine::Rect(90, 44, 40, 16));
    screen.label("tiny", engine::Rect(40, 70, 20, 6), -1, true, 6);
    screen.label("faint", engine::Rect(120, 90, 40, 16), -1, true, 16, {250, 250, 250});
    // Cream on cream leaves nearly no mark, yet it is no covered label: it is unreadable.
    screen.label("unseen", engine::Rect(120, 70, 40, 16), -1, true, 16, {255, 246, 220});
    // Covered by something drawn over it: no mark, although its ink would stand out.
    screen.label("covered", engine::Rect(40, 100, 30, 8), -1, false);
    const int ok = screen.button("main_btn_yes.png", engine::Rect(60, 125, 40, 40));
    screen.label("はい", engine::Rect(64, 135, 30, 16), ok);
    screen.button("main_btn_no.png", engine::Rect(90, 125, 40, 40));
    screen.button("main_btn_low.png", engine::Rect(150, 150, 40, 40));
    // The close button over the frame's corner and a label is meant.
    screen.button("main_btn_continue_cancel.png", engine::Rect(160, 10, 30, 30));
    screen.label("corner", engine::Rect(150, 30, 20, 12), -1, true);

    std::vector<std::string> small;
    const std::set<std::pair<std::string, std::string>> expected = {
        {"in the border", "outside frame"},
        {"inside × crosses", "overlaps label"},
        {"tiny", "too small"},
        {"faint", "contrast"},
        {"unseen", "contrast"},
        {"はい × main_btn_no.png", "overlaps button"},
        {"main_btn_yes.png × main_btn_no.png", "overlaps button"},
        {"main_btn_low.png", "over tab bar"},
    };
    EXPECT_EQ(screen.faults(&small), expected);
    EXPECT_EQ(small, (std::vector<std::string>{"made-up: tab_a.png (50 × 15 points)",
                                               "made-up: tab_b.png (50 × 15 points)",
                                               "made-up: main_btn_yes.png (20 × 20 points)",
                                               "made-up: main_btn_no.png (20 × 20 points)",
                                               "made-up: main_btn_low.png (20 × 20 points)",
                                               "made-up: main_btn_continue_cancel.png (15 × 15 points)"}));
}

// Every fault of every screen, gathered once for the tests below.
struct Gathered {
    std::vector<LayoutFault> faults;
    std::vector<std::string> smallButtons;
    std::vector<std::string> screens;
};

void add(Gathered& all, const LayoutReport& report)
{
    all.faults.insert(all.faults.end(), report.faults.begin(), report.faults.end());
    all.smallButtons.insert(all.smallButtons.end(), report.smallButtons.begin(), report.smallButtons.end());
}

Gathered harnessScreens()
{
    Gathered all;
    for (const quilltest::ScreenPicture& picture : quilltest::screenPictures()) {
        quilltest::ScreenHarness screen(picture.options);
        screen.makeGLCurrent();
        picture.build(screen);
        add(all, screen.checkLayout(picture.name));
        all.screens.push_back(picture.name);
    }
    return all;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Gathered scriptScreens()
{
    Gathered all;
    std::vector<std::filesystem::path> layouts;
    std::string dirs = QUILL_LAYOUT_SCRIPT_DIRS;
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = std::min(dirs.find('|', start), dirs.size());
        std::error_code ignored;
        for (const auto& entry :
             std::filesystem::directory_iterator(dirs.substr(start, end - start), ignored)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > 12 && name.compare(name.size() - 12, 12, ".layout.json") == 0) {
                layouts.push_back(entry.path());
            }
        }
        start = end + 1;
    }
    std::sort(layouts.begin(), layouts.end());
    for (const std::filesystem::path& path : layouts) {
        const std::string stem = path.string().substr(0, path.string().size() - 12);
        const std::string screen = std::filesystem::path(stem).filename().string();
        std::string error;
        std::optional<ScreenLayout> layout = ScreenLayout::fromJson(readFile(path), error);
        std::optional<engine::Image> shown = engine::Image::loadPngFile(stem + ".png");
        std::optional<engine::Image> behind = engine::Image::loadPngFile(stem + ".behind.png");
        if (!layout || !shown || !behind) {
            ADD_FAILURE() << path << ": " << (layout ? "a picture is missing" : error);
            continue;
        }
        add(all, quilltest::checkLayout(screen, *layout, *shown, *behind));
        all.screens.push_back(screen);
    }
    return all;
}

bool printAll()
{
    const char* all = std::getenv("QUILL_LAYOUT_ALL");
    return all && *all && std::string(all) != "0";
}

// Every fault of these screens fails the test; the small touch areas are listed on request.
void expectNoFaults(const Gathered& found)
{
    for (const LayoutFault& fault : found.faults) {
        ADD_FAILURE() << quilltest::describe(fault);
    }
    if (printAll()) {
        for (const std::string& small : found.smallButtons) {
            std::printf("touch area under 44 points: %s\n", small.c_str());
        }
    }
}

TEST(LayoutCheck, EveryRegisteredScreenReadsAtAGlance)
{
    const Gathered found = harnessScreens();
    EXPECT_GE(found.screens.size(), 30u);
    expectNoFaults(found);
}

TEST(LayoutCheck, EveryPictureOfTheScriptRunsReadsAtAGlance)
{
    const Gathered found = scriptScreens();
#ifdef QUILL_LAYOUT_SCRIPTS_EXPECTED
    // The three runs take some thirty-five pictures between them.
    EXPECT_GE(found.screens.size(), 30u) << "the script runs of tests/desktop write the layouts";
#endif
    expectNoFaults(found);
}

// A label half under a box drawn over it is read by the half a player sees; one fading in or out
// (under half its opacity) is not judged, one at more than half is.
TEST(LayoutRules, AHalfCoveredLabelIsReadByItsVisibleHalfAndAFadingOneNotAtAll)
{
    MadeUpScreen screen;
    screen.label("half covered", engine::Rect(40, 40, 60, 16));
    screen.cover(engine::Rect(70, 36, 40, 30), engine::Color4B(20, 30, 80, 255));
    screen.label("fading", engine::Rect(40, 70, 40, 16), -1, true, 16, {250, 250, 250});
    screen.setLastOpacity(127);
    screen.label("shown", engine::Rect(100, 70, 40, 16), -1, true, 16, {250, 250, 250});
    screen.setLastOpacity(128);
    const std::set<std::pair<std::string, std::string>> expected = {{"shown", "contrast"}};
    EXPECT_EQ(screen.faults(), expected);
}

} // namespace
