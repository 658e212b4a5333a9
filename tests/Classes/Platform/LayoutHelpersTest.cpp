// The layout helpers shared by the screens: the visible area's nine points, the view's scale
// ratios, and the heights the HUD and the tab bar publish.
#include "Platform/GlobalParam.h"
#include "Platform/VisibleRect.h"
#include "ScreenHarness.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

using quilltest::ScreenHarness;
using quilltest::ScreenOptions;

namespace {

// Options not set here keep the harness's defaults. With the atlases left unloaded, a test using
// these options can read sizes and positions but should not look for sprite frames.
ScreenOptions frameOf(int wide, int high)
{
    ScreenOptions options;
    options.pixelsWide = wide;
    options.pixelsHigh = high;
    options.loadAtlases = false;
    return options;
}

void expectPoint(engine::Vec2 actual, float x, float y, const char* what)
{
    EXPECT_FLOAT_EQ(actual.x, x) << what;
    EXPECT_FLOAT_EQ(actual.y, y) << what;
}

TEST(VisibleRectTest, TheNinePointsLieOnTheVisibleArea)
{
    // 640 × 1136 device pixels at two pixels to the design point give a visible area of 320 × 568;
    // the middle points below are halves of it, 160 across and 284 up.
    ScreenHarness screen(frameOf(640, 1136));
    engine::Rect visible = VisibleRect::getVisibleRect();
    EXPECT_FLOAT_EQ(visible.size.width, 320);
    EXPECT_FLOAT_EQ(visible.size.height, 568);
    expectPoint(VisibleRect::left(), 0, 284, "left");
    expectPoint(VisibleRect::right(), 320, 284, "right");
    expectPoint(VisibleRect::top(), 160, 568, "top");
    expectPoint(VisibleRect::bottom(), 160, 0, "bottom");
    expectPoint(VisibleRect::center(), 160, 284, "center");
    expectPoint(VisibleRect::leftTop(), 0, 568, "leftTop");
    expectPoint(VisibleRect::rightTop(), 320, 568, "rightTop");
    expectPoint(VisibleRect::leftBottom(), 0, 0, "leftBottom");
    expectPoint(VisibleRect::rightBottom(), 320, 0, "rightBottom");
    // Design points per device pixel.
    expectPoint(VisibleRect::scaleRatio(), 320.0f / 640, 480.0f / 1136, "scaleRatio");
    // The smaller ratio is the height's here: 480 ÷ 1136 is about 0.42, against 320 ÷ 640 = 0.5
    // for the width.
    EXPECT_FLOAT_EQ(VisibleRect::minScaleRatio(), 480.0f / 1136);
    EXPECT_FLOAT_EQ(VisibleRect::contentScaleFactor(), 2.0f);
}

TEST(VisibleRectTest, TheAreaIsReadOnceAndKept)
{
    ScreenHarness screen(frameOf(640, 960));
    // This first read fixes the kept area at 960 ÷ 2 = 480 points, so it has to come before the
    // frame size changes.
    EXPECT_FLOAT_EQ(VisibleRect::top().y, 480);
    // The view changes afterwards; the kept area does not (screens laid out once stay put).
    engine::Director::getInstance()->setFrameSize(engine::Size(640, 1136));
    EXPECT_FLOAT_EQ(VisibleRect::top().y, 480);
    // Once the kept area is dropped, the next read measures the new frame: 1136 ÷ 2 = 568.
    VisibleRect::reset();
    EXPECT_FLOAT_EQ(VisibleRect::top().y, 568);
}

TEST(GlobalParamTest, TheSharedHeightsStartAtZeroAndKeepWhatIsSet)
{
    ScreenHarness screen(frameOf(640, 960));
    GlobalParam* param = GlobalParam::sharedInstance();
    // Both calls answer one object, so the zeros must be checked before the setters below change
    // it.
    EXPECT_EQ(param, GlobalParam::sharedInstance());
    EXPECT_EQ(param->getGoldHeight(), 0);
    EXPECT_EQ(param->getHUDHeight(), 0);
    EXPECT_EQ(param->getTabHeight(), 0);
    EXPECT_EQ(param->getframeLevelRect().size.width, 0);
    param->setGoldHeight(31);
    param->setHUDHeight(72.5f);
    param->setTabHeight(48);
    param->setframeLevelRect(engine::Rect(10, 380, 120, 20));
    EXPECT_EQ(param->getGoldHeight(), 31);
    EXPECT_EQ(param->getHUDHeight(), 72.5f);
    EXPECT_EQ(param->getTabHeight(), 48);
    EXPECT_EQ(param->getframeLevelRect().origin.y, 380);
}

TEST(GlobalParamTest, TheTopWidthKeepsAMarginOfDevicePixelsEachSide)
{
    struct Case {
        int wide, high;
        float width;
    };
    // visible width − (window width × 2 ÷ frame width) × 2 × margin; the margin is 150 pixels on
    // the 1536 × 2048 tablet and 75 elsewhere.
    const Case cases[] = {
        {640, 960, 320 - 1.0f * 150},
        {750, 1334, 320 - (640.0f / 750) * 150},
        {1536, 2048, 320 - (640.0f / 1536) * 300},
        {1536, 2049, 320 - (640.0f / 1536) * 150},
    };
    // Worked out, the expected widths are 170, 192, 195 and 257.5 points. The last two frames
    // differ by one pixel of height, which is enough to leave the tablet case and halve the space
    // taken off, from 125 points to 62.5.
    for (const Case& c : cases) {
        ScreenHarness screen(frameOf(c.wide, c.high));
        EXPECT_NEAR(GlobalParam::sharedInstance()->getMaxWidthPosibleTop(), c.width, 1e-3)
            << c.wide << "x" << c.high;
    }
}

} // namespace
