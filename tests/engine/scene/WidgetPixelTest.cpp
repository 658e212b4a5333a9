// Progress timers and table views drawn with real GL: a gauge shows its left part, a radial timer
// its sector, and a table view draws nothing outside its view.
#include "TextTestSupport.h"
#include "engine/draw/GLTexture.h"
#include "engine/draw/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"

#include <gtest/gtest.h>

using engine::Color4B;
using engine::ProgressTimer;
using engine::ProgressTimerType;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;
using texttest::near;

namespace {

constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kGreen(0, 255, 0, 255);
constexpr Color4B kBlack(0, 0, 0, 255);

class WidgetPixels : public texttest::TextGLTest {
protected:
    // A 100 × 60 point gauge picture: red on its left half, green on its right half.
    RefPtr<engine::Sprite> gaugeSprite()
    {
        engine::Image image(200, 120, kGreen);
        image.fillRect(0, 0, 100, 120, kRed);
        RefPtr<engine::GLTexture> texture = engine::GLTexture::createWithImage(image);
        return engine::Sprite::createWithTexture(RefPtr<engine::Texture2D>(texture.get()));
    }
};

TEST_F(WidgetPixels, AGaugeShowsItsLeftPartAndARadialTimerItsSector)
{
    RefPtr<engine::Node> root = engine::Node::create();
    RefPtr<ProgressTimer> timer = ProgressTimer::create(gaugeSprite());
    timer->setPosition(80, 60); // the picture spans x 30…130, y 30…90
    root->addChild(timer);

    struct Probe {
        Vec2 at;
        Color4B color;
    };
    struct Case {
        const char* name;
        ProgressTimerType type;
        float percentage;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"gauge at 75 %",
         ProgressTimerType::Bar,
         75,
         {{Vec2(35, 60), kRed},
          {Vec2(75, 35), kRed},
          {Vec2(100, 85), kGreen},
          {Vec2(104, 60), kGreen},
          {Vec2(106, 60), kBlack},
          {Vec2(125, 60), kBlack}}},
        {"gauge at 25 %",
         ProgressTimerType::Bar,
         25,
         {{Vec2(50, 60), kRed}, {Vec2(56, 60), kBlack}, {Vec2(100, 60), kBlack}}},
        // The right half of the picture (green) sweeps in first.
        {"radial at 25 %",
         ProgressTimerType::Radial,
         25,
         {{Vec2(100, 80), kGreen}, {Vec2(60, 80), kBlack}, {Vec2(60, 40), kBlack}, {Vec2(100, 40), kBlack}}},
        {"radial at 75 %",
         ProgressTimerType::Radial,
         75,
         {{Vec2(100, 80), kGreen}, {Vec2(100, 40), kGreen}, {Vec2(60, 40), kRed}, {Vec2(60, 80), kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        timer->setType(c.type);
        timer->setMidpoint(c.type == ProgressTimerType::Bar ? Vec2(0, 0) : Vec2(0.5f, 0.5f));
        timer->setBarChangeRate(Vec2(1, 0));
        timer->setPercentage(c.percentage);
        engine::Image frame = drawFrame(root);
        for (const Probe& probe : c.probes) {
            EXPECT_TRUE(near(at(frame, probe.at.x, probe.at.y), probe.color))
                << "at " << probe.at.x << "," << probe.at.y;
        }
        // One draw call: the timer's triangles.
        EXPECT_EQ(m_renderer->getLastFrameStats().drawCalls, 1u);
    }
}

// Rows are red layers twice as wide as the view; the view is 60 × 40 at (40, 30).
class RedRows : public engine::TableViewDataSource {
public:
    unsigned numberOfCellsInTableView(engine::TableView*) override { return 6; }
    Size cellSizeForTable(engine::TableView*) override { return Size(60, 25); }
    RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, unsigned) override
    {
        RefPtr<engine::TableViewCell> cell = table->dequeueCell();
        if (!cell) {
            cell = engine::TableViewCell::create();
            cell->addChild(engine::LayerColor::create(Color4B(255, 0, 0, 255), 120, 24));
        }
        return cell;
    }
};

TEST_F(WidgetPixels, ATableViewDrawsNothingOutsideItself)
{
    RedRows rows;
    RefPtr<engine::Scene> scene = engine::Scene::create();
    RefPtr<engine::TableView> table = engine::TableView::create(&rows, Size(60, 40));
    table->setPosition(40, 30);
    scene->addChild(table);
    table->reloadData();

    for (float offset : {-110.0f, -60.0f, 0.0f}) {
        SCOPED_TRACE(offset);
        table->setContentOffset(Vec2(0, offset));
        engine::Image frame = drawFrame(scene);
        int lit = 0;
        Rect ink = litBounds(frame, lit);
        ASSERT_GT(lit, 0);
        EXPECT_GE(ink.getMinX(), 40);
        EXPECT_LE(ink.getMaxX(), 100);
        EXPECT_GE(ink.getMinY(), 30);
        EXPECT_LE(ink.getMaxY(), 70);
        // Inside, the rows really are there (a row at the view's left edge, just inside).
        EXPECT_GT(lit, 60 * 2 * 20 * 2);
    }
    // Without clipping the rows spill out to the right.
    table->setClippingToBounds(false);
    engine::Image spilled = drawFrame(scene);
    EXPECT_TRUE(near(at(spilled, 130, 50), kRed));
}

} // namespace
