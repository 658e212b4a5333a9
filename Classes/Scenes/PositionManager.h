// Spreads the enemies of the home battlefield over a rectangle so that they do not overlap. A
// stand-in until the cast is built: it hands out the cells of a plain grid in turn.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

#include <vector>

class PositionManager : public engine::Ref {
public:
    static engine::RefPtr<PositionManager> create(engine::Vec2 origin, float areaWidth, float areaHeight,
                                                  int maxObjs);
    virtual bool init(engine::Vec2 origin, float areaWidth, float areaHeight, int maxObjs);

    // Moves the sprite to a free cell.
    virtual void addObject(engine::Sprite* sprite);
    // Frees the sprite's cell.
    virtual void removeObject(engine::Sprite* sprite);
    // The cell of the sprite, or -1 when it is not placed.
    virtual int indexOfObject(engine::Sprite* sprite) const;

private:
    engine::Vec2 m_origin;
    float m_width = 0;
    float m_height = 0;
    // The sprite in each cell (null when free); not retained.
    std::vector<engine::Sprite*> m_cells;
};
