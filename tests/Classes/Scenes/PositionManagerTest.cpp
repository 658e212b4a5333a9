// The field grid of the home battlefield: its cells, margins and barred corners, placing and
// freeing sprites, and the guard against grids too small to divide.
#include "Scenes/PositionManager.h"

#include "ScreenHarness.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using engine::RefPtr;
using engine::Vec2;

namespace {

// The battlefield's area on the 320 × 480 point screen: a fifth of the width in from the left
// edge, three fifths wide, 1 ÷ 3.5 of the height high.
const Vec2 kOrigin(320 / 4.7f, 240 - 480 / 20.0f);
constexpr float kAreaWidth = 320.0f / 5 * 3;
constexpr float kAreaHeight = 480 / 3.5f;

// Each test builds its own grid and offers it sprites; a negative indexOfObject means no cell was
// found, and the tests then simply call addObject again.
class PositionManagerTest : public quilltest::ScreenTest {
protected:
    // A fixed seed makes the draws from this generator repeat from run to run, so a failure can be
    // reproduced.
    void SetUp() override { engine::Random::seedArc4random(7); }

    RefPtr<engine::Node> makeSprite()
    {
        RefPtr<engine::Node> node = engine::Node::create();
        // No cell lies here, since the area starts at about (68, 216), so a sprite still at this
        // point was never moved.
        node->setPosition(Vec2(-100, -100));
        m_sprites.push_back(node);
        return node;
    }

    // Adds fresh sprites until `attempts` were made; answers how many found a cell.
    int fill(PositionManager& grid, int attempts)
    {
        int placed = 0;
        for (int i = 0; i < attempts; ++i) {
            RefPtr<engine::Node> sprite = makeSprite();
            grid.addObject(sprite);
            // The sprite is new in this round, so an index of 0 or more can only come from the
            // call just made.
            placed += grid.indexOfObject(sprite) >= 0 ? 1 : 0;
        }
        return placed;
    }

    std::vector<RefPtr<engine::Node>> m_sprites;
};

// The cell count passed to create and the grid expected from it: 20 gives 4 × 6 = 24, or 20
// without the corners, while 40 gives 6 × 7 = 42, or 38 without them.
struct GridCase {
    int requested;
    int rows;
    int columns;
};

TEST_F(PositionManagerTest, TwentyAndFortyCellsMakeGridsOfTwentyFourAndFortyTwoWithTheMargins)
{
    for (GridCase c : {GridCase{20, 4, 6}, GridCase{40, 6, 7}}) {
        SCOPED_TRACE(c.requested);
        RefPtr<PositionManager> grid = PositionManager::create(kOrigin, kAreaWidth, kAreaHeight, c.requested);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->getRows(), c.rows);
        EXPECT_EQ(grid->getColumns(), c.columns);
        EXPECT_EQ(grid->getMaxObjs(), c.rows * c.columns);
        EXPECT_EQ(grid->getGrid().size(), static_cast<std::size_t>(c.rows * c.columns));
        EXPECT_EQ(grid->getObjects(), nullptr);

        // A fifteenth of the width off each side, the top fifth of the height off.
        const float width = kAreaWidth - 2 * kAreaWidth / 15;
        const float height = kAreaHeight / 5 * 4;
        EXPECT_FLOAT_EQ(grid->getWidth(), width);
        EXPECT_FLOAT_EQ(grid->getHeight(), height);
        EXPECT_FLOAT_EQ(grid->getCorePosition().x, kOrigin.x + width / 15);
        EXPECT_FLOAT_EQ(grid->getCorePosition().y, kOrigin.y + height / 10);

        // Every cell once, at core + whole-point steps.
        const float columnStep = std::trunc(width / static_cast<float>(c.columns - 1));
        // Columns divide by one less than their count, so the last one nears the far edge; rows
        // divide by the full count. For 4 × 6 the width 166.4 gives trunc(33.28) = 33 and the
        // height 109.71 gives trunc(27.43) = 27.
        const float rowStep = std::trunc(height / static_cast<float>(c.rows));
        std::set<int> numbers;
        for (const GridIndex& cell : grid->getGrid()) {
            numbers.insert(cell.index);
            // Numbers run through each column before moving to the next: with 4 rows, column 2 and
            // row 3 give 2 * 4 + 3 = 11.
            EXPECT_EQ(cell.index, cell.column * c.rows + cell.row);
            EXPECT_FLOAT_EQ(cell.position.x,
                            grid->getCorePosition().x + static_cast<float>(cell.column) * columnStep);
            EXPECT_FLOAT_EQ(cell.position.y,
                            grid->getCorePosition().y + static_cast<float>(cell.row) * rowStep);
        }
        EXPECT_EQ(numbers.size(), grid->getGrid().size());
        const int* corners = grid->getCornerCells();
        EXPECT_EQ(std::vector<int>(corners, corners + 4),
                  (std::vector<int>{0, c.rows - 1, (c.columns - 1) * c.rows, c.columns * c.rows - 1}));

        // Filling it uses every cell but the four corners, and no more.
        const int usable = c.rows * c.columns - 4;
        EXPECT_EQ(fill(*grid, 40 * usable), usable);
        for (const ObjectIndex& placed : grid->getPlaced()) {
            // placed.index is a place in the grid vector, while corners holds cell numbers, so the
            // number is looked up before the two are compared.
            const int number = grid->getGrid()[static_cast<std::size_t>(placed.index)].index;
            EXPECT_EQ(std::count(corners, corners + 4, number), 0) << "corner cell " << number << " was used";
        }
        // The barred corners read -1 here as well, so -1 means a cell is unavailable, not that a
        // sprite stands in it.
        EXPECT_TRUE(std::all_of(grid->getCellStates().begin(), grid->getCellStates().end(),
                                [](int state) { return state == -1; }));
    }
}

TEST_F(PositionManagerTest, APlacedSpriteStandsInItsCellWithinAThirtiethOfTheArea)
{
    RefPtr<PositionManager> grid = PositionManager::create(kOrigin, kAreaWidth, kAreaHeight, 20);
    for (int i = 0; i < 40; ++i) {
        RefPtr<engine::Node> sprite = makeSprite();
        grid->addObject(sprite);
        const int p = grid->indexOfObject(sprite);
        if (p < 0) {
            EXPECT_EQ(sprite->getPosition(), Vec2(-100, -100)) << "an unplaced sprite was moved";
            continue;
        }
        const Vec2 cell = grid->getGrid()[static_cast<std::size_t>(p)].position;
        const Vec2 offset = sprite->getPosition() - cell;
        // For this grid the limits are 166.4 / 30 = 5.55 points across and 109.71 / 30 = 3.66 up
        // or down, small beside the cell steps of 33 and 27. The 0.001 absorbs float rounding.
        EXPECT_LE(std::fabs(offset.x), grid->getWidth() / 30 + 0.001f);
        EXPECT_LE(std::fabs(offset.y), grid->getHeight() / 30 + 0.001f);
    }
}

TEST_F(PositionManagerTest, RemovingFreesEveryCellOfTheSpriteAndNothingElse)
{
    RefPtr<PositionManager> grid = PositionManager::create(kOrigin, kAreaWidth, kAreaHeight, 20);
    RefPtr<engine::Node> twice = makeSprite();
    RefPtr<engine::Node> other = makeSprite();
    // The placed list counts entries, not sprites: adding the same sprite again can give it a
    // second cell, which the removal below has to free as well.
    while (grid->getPlaced().size() < 2) {
        grid->addObject(twice);
    }
    while (grid->indexOfObject(other) < 0) {
        grid->addObject(other);
    }
    // Barred corners can be among the -1 states, so the test compares counts before and after
    // rather than relying on an absolute number.
    const auto taken = [&] {
        return std::count(grid->getCellStates().begin(), grid->getCellStates().end(), -1);
    };
    const auto before = taken();

    // A sprite that was never placed changes nothing.
    RefPtr<engine::Node> stranger = makeSprite();
    grid->removeObject(stranger);
    EXPECT_EQ(taken(), before);
    EXPECT_EQ(grid->getPlaced().size(), 3u);

    grid->removeObject(twice);
    EXPECT_EQ(taken(), before - 2);
    EXPECT_EQ(grid->indexOfObject(twice), -1);
    EXPECT_GE(grid->indexOfObject(other), 0);
    EXPECT_EQ(grid->getPlaced().size(), 1u);
}

TEST_F(PositionManagerTest, AFullGridLeavesTheSpriteWhereItWas)
{
    RefPtr<PositionManager> grid = PositionManager::create(kOrigin, kAreaWidth, kAreaHeight, 20);
    ASSERT_EQ(fill(*grid, 2000), 20);
    RefPtr<engine::Node> late = makeSprite();
    for (int i = 0; i < 50; ++i) {
        grid->addObject(late);
    }
    EXPECT_EQ(grid->indexOfObject(late), -1);
    EXPECT_EQ(late->getPosition(), Vec2(-100, -100));
}

TEST_F(PositionManagerTest, FewerThanFourCellsAskedForMakeTheSmallestGridInsteadOfDividingByZero)
{
    quilltest::LogCapture log;
    // Portrait and landscape areas: a single column or row would divide by zero.
    for (Vec2 area : {Vec2(kAreaWidth, kAreaHeight), Vec2(60, 200)}) {
        for (int requested : {-3, 0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << requested << " cells on " << area.x << " x " << area.y);
            RefPtr<PositionManager> grid = PositionManager::create(kOrigin, area.x, area.y, requested);
            ASSERT_TRUE(grid);
            // The column step divides by columns - 1, which would be zero for a single column.
            EXPECT_GE(grid->getColumns(), 2);
            EXPECT_GE(grid->getRows(), 2);
            for (const GridIndex& cell : grid->getGrid()) {
                // Float division by zero gives infinity or NaN instead of stopping the program, so
                // the damage would show in the positions.
                EXPECT_TRUE(std::isfinite(cell.position.x) && std::isfinite(cell.position.y));
            }
            // A 2 × 2 grid consists of corners alone, so there 4 - 4 = 0 sprites find a cell.
            EXPECT_EQ(fill(*grid, 400), grid->getMaxObjs() - 4);
        }
    }
    EXPECT_TRUE(log.contains("cells asked for"));
}

} // namespace
