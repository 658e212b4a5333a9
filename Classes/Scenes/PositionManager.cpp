#include "Scenes/PositionManager.h"

#include <algorithm>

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
    m_origin = origin;
    m_width = areaWidth;
    m_height = areaHeight;
    m_cells.assign(static_cast<std::size_t>(std::max(maxObjs, 1)), nullptr);
    return true;
}

void PositionManager::addObject(engine::Sprite* sprite)
{
    if (!sprite || indexOfObject(sprite) >= 0) {
        return;
    }
    const int columns = 5;
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i]) {
            continue;
        }
        m_cells[i] = sprite;
        int column = static_cast<int>(i) % columns;
        int row = static_cast<int>(i) / columns;
        int rows = static_cast<int>(m_cells.size() + columns - 1) / columns;
        sprite->setPosition(m_origin.x + m_width * static_cast<float>(column) / (columns - 1),
                            m_origin.y +
                                m_height * static_cast<float>(row) / static_cast<float>(std::max(rows, 1)));
        return;
    }
}

void PositionManager::removeObject(engine::Sprite* sprite)
{
    std::replace(m_cells.begin(), m_cells.end(), sprite, static_cast<engine::Sprite*>(nullptr));
}

int PositionManager::indexOfObject(engine::Sprite* sprite) const
{
    auto found = std::find(m_cells.begin(), m_cells.end(), sprite);
    return found == m_cells.end() ? -1 : static_cast<int>(found - m_cells.begin());
}
