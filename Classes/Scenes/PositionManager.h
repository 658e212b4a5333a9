// Spreads sprites over a rectangle without overlaps or a visible pattern: a grid of cells shuffled
// once, handed out with a coin flip per candidate and a small jitter inside the cell. A sprite
// gives its cell back when it leaves the field. The four corner cells are never used.
#pragma once

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

#include <vector>

struct GridIndex {
    int index = 0;
    int column = 0;
    int row = 0;
    engine::Vec2 position;
};

struct ObjectIndex {
    int index = 0;
    engine::Node* sprite = nullptr;
};

class PositionManager : public engine::Ref {
public:
    static engine::RefPtr<PositionManager> create(engine::Vec2 origin, float areaWidth, float areaHeight,
                                                  int maxObjs);
    virtual bool init(engine::Vec2 origin, float areaWidth, float areaHeight, int maxObjs);

    // Moves `sprite` to a free cell; leaves it where it is when none is chosen.
    void addObject(engine::Node* sprite);
    // Frees every cell held by `sprite`.
    void removeObject(engine::Node* sprite);
    // The grid-list position of the sprite's cell, or -1.
    int indexOfObject(engine::Node* sprite) const;

    engine::Array* getObjects() const { return m_objects.get(); }
    void setObjects(const engine::RefPtr<engine::Array>& objects) { m_objects = objects; }
    float getWidth() const { return m_width; }
    void setWidth(float width) { m_width = width; }
    float getHeight() const { return m_height; }
    void setHeight(float height) { m_height = height; }
    int getMaxObjs() const { return m_maxObjs; }
    void setMaxObjs(int maxObjs) { m_maxObjs = maxObjs; }
    engine::Vec2 getCorePosition() const { return m_corePosition; }
    void setCorePosition(engine::Vec2 position) { m_corePosition = position; }

private:
    void setUpGridPosition();

    engine::RefPtr<engine::Array> m_objects;
    float m_width = 0;
    float m_height = 0;
    engine::Vec2 m_corePosition;
    int m_maxObjs = 0;
    std::vector<GridIndex> m_grid;
    std::vector<ObjectIndex> m_placed;
    std::vector<int> m_cellState;
    int m_corners[4] = {-1, -1, -1, -1};
};
