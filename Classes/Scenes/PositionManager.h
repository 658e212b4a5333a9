// Spreads the enemies of the home battlefield over a rectangle so that they neither overlap nor
// stand in a visible pattern: the area is cut into a grid of cells once, the cells are shuffled
// once, and each enemy shown takes a free cell (with a coin flip per candidate and a small
// jitter inside the cell) and gives it back when it leaves. The four corner cells are never used.
#pragma once

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <vector>

namespace engine {
class Node;
} // namespace engine

// One cell of the grid.
struct GridIndex {
    // Column-major number of the cell: column × rows + row.
    int index = 0;
    int column = 0;
    int row = 0;
    // The cell's lower-left point in the parent's coordinates.
    engine::Vec2 position;
};

// One placed sprite: the position in the (shuffled) grid list of the cell it holds.
struct ObjectIndex {
    int index = 0;
    // Lent, not kept: the battlefield owns its enemies.
    engine::Node* sprite = nullptr;
};

class PositionManager : public engine::Ref {
public:
    // The smallest grid asked for; fewer cells would leave a single column or row to divide by.
    static constexpr int kMinObjects = 4;

    // The usable area is `areaWidth` × `areaHeight` from `origin` less its margins; `maxObjs` is
    // the number of cells wanted (the grid rounds it up, see getMaxObjs()).
    static engine::RefPtr<PositionManager> create(engine::Vec2 origin, float areaWidth, float areaHeight,
                                                  int maxObjs);
    bool init(engine::Vec2 origin, float areaWidth, float areaHeight, int maxObjs);

    // Moves the sprite into a free cell; leaves it where it is when the walk finds none.
    void addObject(engine::Node* sprite);
    // Frees every cell the sprite holds.
    void removeObject(engine::Node* sprite);
    // The grid-list position of the sprite's cell, or -1 when it holds none.
    int indexOfObject(engine::Node* sprite) const;
    // The rectangle holding every position addObject can hand out: the usable cells' points
    // with the jitter either way. Empty before init.
    engine::Rect getPlacementBounds() const;

    engine::Array* getObjects() const { return m_objects.get(); }
    void setObjects(const engine::RefPtr<engine::Array>& objects) { m_objects = objects; }
    float getWidth() const { return m_width; }
    void setWidth(float width) { m_width = width; }
    float getHeight() const { return m_height; }
    void setHeight(float height) { m_height = height; }
    // After init: the number of cells of the grid (columns × rows).
    int getMaxObjs() const { return m_maxObjs; }
    void setMaxObjs(int maxObjs) { m_maxObjs = maxObjs; }
    engine::Vec2 getCorePosition() const { return m_corePosition; }
    void setCorePosition(engine::Vec2 position) { m_corePosition = position; }

    // The grid for tests and tools: cells in shuffled order, their states (1 free, -1 taken or
    // barred), the four corner cells' numbers, the placed records.
    const std::vector<GridIndex>& getGrid() const { return m_grid; }
    const std::vector<int>& getCellStates() const { return m_cellStates; }
    const int* getCornerCells() const { return m_cornerCells; }
    const std::vector<ObjectIndex>& getPlaced() const { return m_placed; }
    int getColumns() const { return m_columns; }
    int getRows() const { return m_rows; }

private:
    void setUpGridPosition();
    bool isCornerCell(const GridIndex& cell) const;

    engine::RefPtr<engine::Array> m_objects;
    float m_width = 0;
    float m_height = 0;
    engine::Vec2 m_corePosition;
    int m_maxObjs = 0;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<GridIndex> m_grid;
    std::vector<ObjectIndex> m_placed;
    std::vector<int> m_cellStates;
    int m_cornerCells[4] = {};
};
