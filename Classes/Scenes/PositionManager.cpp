/*
 * Scatters nodes over a shuffled grid of cells so that they look randomly placed but hold separate
 * cells. Creation sizes the grid from the area; addObject then walks the shuffled cells, and
 * removeObject frees them. m_cellStates and m_placed use the slot in the shuffled m_grid, whereas
 * corner checks use the index a cell had before the shuffle, and the two must not be mixed.
 */
#include "Scenes/PositionManager.h"

#include "Platform/CommonFunction.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kFree = 1;
// Also marks corner cells once met; they have no entry in m_placed, so removeObject never frees
// them.
constexpr int kTaken = -1;

} // namespace

engine::RefPtr<PositionManager> PositionManager::create(engine::Vec2 origin, float areaWidth,
                                                        float areaHeight, int maxObjs)
{
    engine::RefPtr<PositionManager> made = engine::makeRef<PositionManager>();
    if (!made->init(origin, areaWidth, areaHeight, maxObjs)) {
        return nullptr;
    }
    return made;
}

bool PositionManager::init(engine::Vec2 origin, float areaWidth, float areaHeight, int maxObjs)
{
    m_objects = nullptr;
    // A margin of one fifteenth on each side; the top fifth is left to the enemies' heads.
    m_width = areaWidth - 2 * (areaWidth / 15);
    m_height = areaHeight / 5 * 4;
    if (maxObjs < kMinObjects) {
        engine::logWarning("PositionManager: %d cells asked for, using %d", maxObjs, kMinObjects);
        maxObjs = kMinObjects;
    }
    m_maxObjs = maxObjs;
    // The offsets use the reduced sizes: an area of 600 by 1000 becomes 520 by 800, and the first
    // cell lies about 34.7 right of and 80 above the origin.
    m_corePosition = origin + engine::Vec2(m_width / 15, m_height / 10);
    setUpGridPosition();
    return true;
}

void PositionManager::setUpGridPosition()
{
    const int wanted = m_maxObjs;
    // For 40 cells the side is 6. A tall area gets 6 columns and 40 / 6 + 1 = 7 rows, a wide one
    // the reverse; the 42 cells then replace the count asked for.
    const int side = static_cast<int>(std::sqrt(static_cast<double>(wanted)));
    if (m_width < m_height) {
        m_columns = side;
        m_rows = wanted / m_columns + 1;
    } else {
        m_rows = side;
        m_columns = wanted / m_rows + 1;
    }
    // Columns span the whole width, but rows are divided by their full count, so the top row stays
    // a step below the top. A tall 520 by 800 area with 6 columns and 7 rows gets steps of 104 and
    // 114. At least two columns are needed to avoid dividing by zero.
    const float columnStep = std::trunc(m_width / static_cast<float>(m_columns - 1));
    const float rowStep = std::trunc(m_height / static_cast<float>(m_rows));

    m_maxObjs = m_columns * m_rows;
    m_cellStates.assign(static_cast<std::size_t>(m_maxObjs), kFree);
    m_grid.clear();
    m_grid.reserve(static_cast<std::size_t>(m_maxObjs));
    for (int column = 0; column < m_columns; ++column) {
        for (int row = 0; row < m_rows; ++row) {
            GridIndex cell;
            cell.index = column * m_rows + row;
            cell.column = column;
            cell.row = row;
            cell.position = m_corePosition + engine::Vec2(static_cast<float>(column) * columnStep,
                                                          static_cast<float>(row) * rowStep);
            m_grid.push_back(cell);
        }
    }
    const int last = m_columns - 1;
    // With 6 columns of 7 rows these are 0, 6, 35 and 41.
    m_cornerCells[0] = 0;
    m_cornerCells[1] = m_rows - 1;
    m_cornerCells[2] = last * m_rows;
    m_cornerCells[3] = last * m_rows + m_rows - 1;

    // One shuffle for the life of the field, from a generator seeded with the time of day.
    engine::Random::srand48(static_cast<long>(engine::Clock::timeSeconds()));
    for (std::size_t k = 1; k < m_grid.size(); ++k) {
        std::size_t other = static_cast<std::size_t>(engine::Random::lrand48()) % (k + 1);
        std::swap(m_grid[k], m_grid[other]);
    }
}

bool PositionManager::isCornerCell(const GridIndex& cell) const
{
    return std::find(std::begin(m_cornerCells), std::end(m_cornerCells), cell.index) !=
           std::end(m_cornerCells);
}

void PositionManager::addObject(engine::Node* sprite)
{
    if (!sprite) {
        engine::logError("PositionManager: refused to place a null sprite");
        return;
    }
    for (int p = 0; p < m_maxObjs; ++p) {
        int& state = m_cellStates[static_cast<std::size_t>(p)];
        if (state != kFree) {
            continue;
        }
        const GridIndex& cell = m_grid[static_cast<std::size_t>(p)];
        if (isCornerCell(cell)) {
            // Barred for good the first time the walk meets it.
            state = kTaken;
            continue;
        }
        // An odd draw passes over a free cell, so the walk can end with nothing placed. The sprite
        // then keeps its position and indexOfObject gives -1.
        if (CommonFunction::getRandInt(0, 100) % 2 == 1) {
            continue;
        }
        m_placed.push_back(ObjectIndex{p, sprite});
        // For a width of 520 the shift lies between about -17 and 17.
        const float jitterX =
            m_width / 30 - static_cast<float>(CommonFunction::getRandInt(0, static_cast<int>(m_width / 15)));
        const float jitterY =
            m_height / 30 -
            static_cast<float>(CommonFunction::getRandInt(0, static_cast<int>(m_height / 15)));
        sprite->setPosition(cell.position + engine::Vec2(jitterX, jitterY));
        state = kTaken;
        return;
    }
}

void PositionManager::removeObject(engine::Node* sprite)
{
    for (auto it = m_placed.begin(); it != m_placed.end();) {
        // Every entry of the sprite is dropped, and a sprite that was never placed changes
        // nothing.
        if (it->sprite == sprite) {
            m_cellStates[static_cast<std::size_t>(it->index)] = kFree;
            it = m_placed.erase(it);
        } else {
            ++it;
        }
    }
}

int PositionManager::indexOfObject(engine::Node* sprite) const
{
    for (const ObjectIndex& placed : m_placed) {
        if (placed.sprite == sprite) {
            return placed.index;
        }
    }
    return -1;
}

engine::Rect PositionManager::getPlacementBounds() const
{
    bool any = false;
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;
    for (const GridIndex& cell : m_grid) {
        if (isCornerCell(cell)) {
            continue;
        }
        // The first cell sets all four limits; starting from 0 would wrongly stretch the bounds to
        // the origin.
        minX = any ? std::min(minX, cell.position.x) : cell.position.x;
        minY = any ? std::min(minY, cell.position.y) : cell.position.y;
        maxX = any ? std::max(maxX, cell.position.x) : cell.position.x;
        maxY = any ? std::max(maxY, cell.position.y) : cell.position.y;
        any = true;
    }
    if (!any) {
        return engine::Rect();
    }
    // The jitter of addObject: up to a thirtieth of the area's width and height either way.
    const float dx = m_width / 30;
    const float dy = m_height / 30;
    // Free and taken cells count alike, so the result does not depend on what is placed. It bounds
    // node positions, not their boxes, which is why fitCoinGrid allows for half a coin.
    return engine::Rect(minX - dx, minY - dy, maxX - minX + 2 * dx, maxY - minY + 2 * dy);
}
