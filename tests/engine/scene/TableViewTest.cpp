// Table views: rows asked of the data source, only visible rows in the tree, cells reused, offsets
// (y up, filled from the top), touch scrolling with gliding and bounce, taps on cells.
#include "engine/scene/TableView.h"

#include "TestSupport.h"
#include "engine/base/Value.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using engine::RefPtr;
using engine::Size;
using engine::TableView;
using engine::TableViewCell;
using engine::Vec2;

namespace {

// Rows of a fixed height unless `heights` says otherwise; counts the cells it had to make.
class Rows : public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    Size cellSizeForTable(TableView*) override { return Size(100, rowHeight); }
    Size tableCellSizeForIndex(TableView* table, unsigned idx) override
    {
        if (idx < heights.size()) {
            return Size(100, heights[idx]);
        }
        return TableViewDataSource::tableCellSizeForIndex(table, idx);
    }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, unsigned idx) override
    {
        RefPtr<TableViewCell> cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++made;
        }
        // Even rows write their number into the cell; odd rows leave what was there.
        if (idx % 2 == 0) {
            cell->setTag(static_cast<int>(idx));
        }
        asked.push_back(idx);
        if (onCell) {
            onCell(table, idx);
        }
        return cell;
    }
    void tableCellTouched(TableView* table, TableViewCell* cell) override
    {
        touched.push_back(cell->getIdx());
        if (onTouched) {
            onTouched(table, cell);
        }
    }
    void scrollViewDidScroll(engine::ScrollView*) override { ++scrolls; }

    unsigned count = 10;
    float rowHeight = 30;
    std::vector<float> heights;
    int made = 0;
    int scrolls = 0;
    std::vector<unsigned> asked;
    std::vector<unsigned> touched;
    std::function<void(TableView*, unsigned)> onCell;
    std::function<void(TableView*, TableViewCell*)> onTouched;
};

std::set<unsigned> shownRows(const TableView& table)
{
    std::set<unsigned> rows;
    for (const auto& child : table.getContainer()->getChildren()) {
        if (auto* cell = engine::dynamicCast<TableViewCell>(child.get())) {
            rows.insert(cell->getIdx());
        }
    }
    return rows;
}

class Table : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::resetEngine();
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
    }
    void TearDown() override { engine::resetEngine(); }

    // A 100 × 100 view with its lower-left corner at (20, 40) of the running scene.
    RefPtr<TableView> makeTable()
    {
        RefPtr<TableView> table = TableView::create(&m_rows, Size(100, 100));
        table->setDelegate(&m_rows);
        table->setPosition(20, 40);
        m_scene->addChild(table);
        table->reloadData();
        return table;
    }
    static void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine::Director::getInstance()->mainLoop(1.0f / 60);
        }
    }
    // A finger that lands at `from` and moves to `to` in `steps` equal steps, then lifts.
    void drag(Vec2 from, Vec2 to, int steps = 5)
    {
        m_fingers.begin(1, from);
        for (int i = 1; i <= steps; ++i) {
            m_fingers.move(1, from + (to - from) * (static_cast<float>(i) / steps));
        }
        m_fingers.end(1, to);
    }

    Rows m_rows;
    RefPtr<engine::Scene> m_scene;
    engine::TouchInjector m_fingers;
};

TEST_F(Table, StartsAtTheTopAndShowsOnlyTheRowsInViewReusingCells)
{
    RefPtr<TableView> table = makeTable();
    // Ten rows of 30 in a view of 100: content 300 high, top in view at −200.
    EXPECT_EQ(table->getContentSize(), Size(100, 300));
    EXPECT_EQ(table->getViewSize(), Size(100, 100));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -200));
    EXPECT_EQ(table->minContainerOffset(), Vec2(0, -200));
    EXPECT_EQ(table->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(table->offsetFromIndex(0), Vec2(0, 270));
    EXPECT_EQ(table->offsetFromIndex(9), Vec2(0, 0));

    struct Step {
        const char* name;
        float offsetY;
        std::set<unsigned> rows;
    };
    const Step steps[] = {
        {"top", -200, {0, 1, 2, 3}},
        {"a third down", -100, {3, 4, 5, 6}},
        {"a row touching the top edge is out", -80, {4, 5, 6, 7}},
        {"bottom", 0, {6, 7, 8, 9}},
        {"back to the top", -200, {0, 1, 2, 3}},
        {"beyond the top shows the first rows", -260, {0, 1}},
        {"far beyond shows nothing", -500, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        table->setContentOffset(Vec2(0, step.offsetY));
        EXPECT_EQ(table->getContentOffset(), Vec2(0, step.offsetY));
        EXPECT_EQ(shownRows(*table), step.rows);
        for (unsigned row : step.rows) {
            ASSERT_TRUE(table->cellAtIndex(row));
            EXPECT_EQ(table->cellAtIndex(row)->getPosition(), table->offsetFromIndex(row));
        }
        EXPECT_EQ(table->getShownCellCount() + table->getPooledCellCount(), 4u);
    }
    // Never more cells than fit at once.
    EXPECT_EQ(m_rows.made, 4);
}

TEST_F(Table, AReusedCellKeepsWhatItsPreviousRowLeft)
{
    RefPtr<TableView> table = makeTable();
    // Rows 0 to 3 go to the pool in order; rows 5 to 8 come into view and take them in order, so
    // row 5 (odd: it writes nothing) gets row 0's cell.
    table->setContentOffset(Vec2(0, -50));
    EXPECT_EQ(shownRows(*table), (std::set<unsigned>{5, 6, 7, 8}));
    TableViewCell* cell = table->cellAtIndex(5);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->getIdx(), 5u);
    EXPECT_EQ(cell->getTag(), 0);
    EXPECT_EQ(m_rows.made, 4);
}

TEST_F(Table, ReloadKeepsTheOffsetAndAsksForEverythingAgain)
{
    RefPtr<TableView> table = makeTable();
    table->setContentOffset(Vec2(0, -100));
    m_rows.asked.clear();
    m_rows.count = 20;
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size(100, 600));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -100));
    // Offset −100 of 600: from 400 to 500 below the top.
    EXPECT_EQ(shownRows(*table), (std::set<unsigned>{13, 14, 15, 16}));
    EXPECT_EQ(m_rows.asked, (std::vector<unsigned>{13, 14, 15, 16}));

    // Rows of their own heights; the data source's per-table size for the others.
    m_rows.count = 4;
    m_rows.heights = {10, 20, 40};
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size(100, 100));
    EXPECT_EQ(table->offsetFromIndex(0), Vec2(0, 90));
    EXPECT_EQ(table->offsetFromIndex(2), Vec2(0, 30));
    EXPECT_EQ(table->offsetFromIndex(3), Vec2(0, 0));
    EXPECT_EQ(table->indexFromOffset(Vec2(5, 95)), 0u);
    EXPECT_EQ(table->indexFromOffset(Vec2(5, 31)), 2u);
    EXPECT_EQ(table->indexFromOffset(Vec2(5, 101)), TableViewCell::kInvalidIndex);

    // Asking for a reload from inside the data source is refused, not recursive.
    quilltest::LogCapture log;
    m_rows.onCell = [](TableView* t, unsigned) { t->reloadData(); };
    table->setContentOffset(Vec2(0, 0));
    table->reloadData();
    EXPECT_TRUE(log.contains("reloadData"));
}

TEST_F(Table, AResizedViewShowsTheRowsThatFitAtOnce)
{
    RefPtr<TableView> table = makeTable();
    table->setViewSize(Size(80, 50));
    EXPECT_EQ(table->getContentSize(), Size(80, 300));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -200));
    // The view now spans 50 to 100 below the content's top.
    EXPECT_EQ(shownRows(*table), (std::set<unsigned>{1, 2, 3}));
    table->setContentOffset(table->minContainerOffset());
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -250));
    EXPECT_EQ(shownRows(*table), (std::set<unsigned>{0, 1}));
}

TEST_F(Table, AShortContentIsFilledFromTheTop)
{
    m_rows.count = 2;
    RefPtr<TableView> table = makeTable();
    EXPECT_EQ(table->getContentSize(), Size(100, 60));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 40));
    // Row 0 at the top of the view: y 70 to 100 of the view.
    EXPECT_EQ(table->getContainer()->convertToWorldSpace(table->offsetFromIndex(0)), Vec2(20, 40 + 70));
    EXPECT_EQ(table->clampOffset(Vec2(0, -30)), Vec2(0, 40));

    m_rows.count = 0;
    table->reloadData();
    EXPECT_TRUE(shownRows(*table).empty());
    EXPECT_EQ(table->getContentSize(), Size(100, 0));
}

TEST_F(Table, ATapTouchesTheCellUnderTheFingerAndADragScrollsInstead)
{
    RefPtr<TableView> table = makeTable();
    // Row 1 spans 30 to 60 below the view's top: world y 80 to 110.
    m_fingers.tap(Vec2(50, 95));
    EXPECT_EQ(m_rows.touched, (std::vector<unsigned>{1}));

    // A finger that wobbles less than the slop is still a tap.
    m_fingers.begin(1, Vec2(50, 125));
    m_fingers.move(1, Vec2(53, 129));
    m_fingers.end(1, Vec2(52, 128));
    EXPECT_EQ(m_rows.touched, (std::vector<unsigned>{1, 0}));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -200));

    // Dragging up 60 points in steps of 10: the content follows every step from the one that
    // leaves the slop on, and nothing is touched.
    m_rows.touched.clear();
    const int scrollsBefore = m_rows.scrolls;
    drag(Vec2(50, 60), Vec2(50, 120), 6);
    EXPECT_TRUE(m_rows.touched.empty());
    const float afterDrag = table->getContentOffset().y;
    EXPECT_NEAR(afterDrag, -200 + 60, 0.01f);
    EXPECT_GT(m_rows.scrolls, scrollsBefore);
    // It glides on, slowing down, and comes to rest inside the bounds.
    frames(10);
    const float gliding = table->getContentOffset().y;
    EXPECT_GT(gliding, afterDrag);
    frames(600);
    EXPECT_FALSE(table->isScrolling());
    const float rest = table->getContentOffset().y;
    EXPECT_GT(rest, gliding);
    EXPECT_LE(rest, 0);
}

TEST_F(Table, DraggingPastTheEndsBouncesBackOrStopsAtThem)
{
    struct Case {
        const char* name;
        bool bounceable;
        Vec2 from;
        Vec2 to;
        float during; // offset when the finger lifts
        float rest;
    };
    const Case cases[] = {
        // Down 60 from the top in steps of 6: the first step is within the slop, the next goes
        // its full length, the other eight half of theirs beyond the bound.
        {"bounces back to the top", true, Vec2(50, 120), Vec2(50, 60), -230, -200},
        // Up 240 in steps of 24: in bounds until the ninth step ends 16 past the end.
        {"bounces back to the bottom", true, Vec2(50, 60), Vec2(50, 300), 28, 0},
        {"stops at the top", false, Vec2(50, 120), Vec2(50, 60), -200, -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<TableView> table = makeTable();
        table->setBounceable(c.bounceable);
        drag(c.from, c.to, 10);
        EXPECT_NEAR(table->getContentOffset().y, c.during, 0.01f);
        frames(600);
        EXPECT_FLOAT_EQ(table->getContentOffset().y, c.rest);
        table->removeFromParent();
    }
}

TEST_F(Table, TouchesOutsideTheViewOrWhileOffAreLeftToOthers)
{
    // A full-window layer behind the table hears every touch the table does not swallow.
    struct Behind : engine::Layer {
        void onTouchesBegan(const std::vector<engine::Touch*>& touches) override { heard += touches.size(); }
        std::size_t heard = 0;
    };
    RefPtr<Behind> behind = engine::makeRef<Behind>();
    behind->init();
    behind->setTouchEnabled(true);
    m_scene->addChild(behind, -1);
    RefPtr<TableView> table = makeTable();

    struct Case {
        const char* name;
        std::function<void()> setUp;
        Vec2 at;
        bool claimed;
    };
    const Case cases[] = {
        {"inside", [] {}, Vec2(50, 95), true},
        {"left of the view", [] {}, Vec2(10, 95), false},
        {"above the view", [] {}, Vec2(50, 141), false},
        {"touches off", [&] { table->setTouchEnabled(false); }, Vec2(50, 95), false},
        {"touches on again", [&] { table->setTouchEnabled(true); }, Vec2(50, 95), true},
        {"parent scaled to nothing", [&] { m_scene->setScale(0); }, Vec2(50, 95), false},
        {"parent at full size again", [&] { m_scene->setScale(1); }, Vec2(50, 95), true},
        {"hidden parent", [&] { m_scene->setVisible(false); }, Vec2(50, 95), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        behind->heard = 0;
        m_rows.touched.clear();
        m_fingers.tap(c.at);
        EXPECT_EQ(behind->heard, c.claimed ? 0u : 1u);
        EXPECT_EQ(m_rows.touched.size(), c.claimed ? 1u : 0u);
    }
}

TEST_F(Table, WithScrollingOffTapsAreStillReported)
{
    RefPtr<TableView> table = makeTable();
    table->setDirection(engine::ScrollViewDirection::None);
    drag(Vec2(50, 60), Vec2(50, 130), 7);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -200));
    // A finger that moved far is still not a tap.
    EXPECT_TRUE(m_rows.touched.empty());
    m_fingers.tap(Vec2(50, 45));
    // Row 3 spans 90 to 120 below the top: world y 40 to 50.
    EXPECT_EQ(m_rows.touched, (std::vector<unsigned>{3}));
}

TEST_F(Table, AnimatedOffsetsArriveAfterTheBounceDurationAndACellMayRemoveTheTable)
{
    RefPtr<TableView> table = makeTable();
    const int scrollsBefore = m_rows.scrolls;
    table->setContentOffset(Vec2(0, -50), true);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -200));
    frames(3);
    const float midway = table->getContentOffset().y;
    EXPECT_GT(midway, -200);
    EXPECT_LT(midway, -50);
    frames(10);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -50));
    EXPECT_GE(m_rows.scrolls - scrollsBefore, 4);

    // The delegate closes the list from inside the touch: the table goes while it reports.
    m_rows.onTouched = [](TableView* t, TableViewCell*) { t->removeFromParent(); };
    table = nullptr;
    m_fingers.tap(Vec2(50, 95));
    EXPECT_EQ(m_rows.touched.size(), 1u);
    EXPECT_TRUE(m_scene->getChildren().empty());
}

} // namespace
