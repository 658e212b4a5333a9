#include "Scenes/PositionManager.h"

#include "Platform/CommonFunction.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
    m_width = areaWidth - 2 * (areaWidth / 15);
    m_height = areaHeight / 5 * 4;
    m_maxObjs = std::max(1, maxObjs);
    m_corePosition = engine::Vec2(origin.x + m_width / 15, origin.y + m_height / 10);
    setUpGridPosition();
    return true;
}

void PositionManager::setUpGridPosition()
{
    const int root = static_cast<int>(std::sqrt(static_cast<float>(m_maxObjs)));
    int columns = 0;
    int rows = 0;
    if (m_width < m_height) {
        columns = std::max(1, root);
        rows = m_maxObjs / columns + 1;
    } else {
        rows = std::max(1, root);
        columns = m_maxObjs / rows + 1;
    }
    const float columnStep = columns > 1 ? std::trunc(m_width / static_cast<float>(columns - 1)) : 0;
    const float rowStep = std::trunc(m_height / static_cast<float>(rows));
    m_maxObjs = columns * rows;
    m_cellState.assign(static_cast<std::size_t>(m_maxObjs), 1);
    m_grid.clear();
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            GridIndex cell;
            cell.index = c * rows + r;
            cell.column = c;
            cell.row = r;
            cell.position = engine::Vec2(m_corePosition.x + static_cast<float>(c) * columnStep,
                                         m_corePosition.y + static_cast<float>(r) * rowStep);
            m_grid.push_back(cell);
        }
    }
    m_corners[0] = 0;
    m_corners[1] = rows - 1;
    m_corners[2] = (columns - 1) * rows;
    m_corners[3] = (columns - 1) * rows + rows - 1;
    engine::Random::srand48(static_cast<long>(engine::Clock::timeSeconds()));
    for (std::size_t k = 1; k < m_grid.size(); ++k) {
        const auto other = static_cast<std::size_t>(engine::Random::lrand48()) % (k + 1);
        std::swap(m_grid[k], m_grid[other]);
    }
}

void PositionManager::addObject(engine::Node* sprite)
{
    if (!sprite) {
        return;
    }
    for (int p = 0; p < m_maxObjs; ++p) {
        auto& state = m_cellState[static_cast<std::size_t>(p)];
        if (state != 1) {
            continue;
        }
        const GridIndex& cell = m_grid[static_cast<std::size_t>(p)];
        if (std::find(std::begin(m_corners), std::end(m_corners), cell.index) != std::end(m_corners)) {
            state = -1;
            continue;
        }
        if (CommonFunction::getRandInt(0, 100) % 2 != 0) {
            continue;
        }
        m_placed.push_back(ObjectIndex{p, sprite});
        const float dx =
            m_width / 30 - static_cast<float>(CommonFunction::getRandInt(0, static_cast<int>(m_width / 15)));
        const float dy = m_height / 30 -
                         static_cast<float>(CommonFunction::getRandInt(0, static_cast<int>(m_height / 15)));
        sprite->setPosition(engine::Vec2(cell.position.x + dx, cell.position.y + dy));
        state = -1;
        return;
    }
}

void PositionManager::removeObject(engine::Node* sprite)
{
    for (auto it = m_placed.begin(); it != m_placed.end();) {
        if (it->sprite == sprite) {
            m_cellState[static_cast<std::size_t>(it->index)] = 1;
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
