// What the files of the player state's rules share: the data tables, the wall clock in
// milliseconds, which soldiers stand in the formation and how full the home field is kept.
#pragma once

#include "Logic/ModelManager.h"
#include "engine/base/Clock.h"

#include <cstddef>

namespace userdata {

// The home field holds 6 to 8 enemies.
constexpr std::size_t kMinEnemies = 6;
constexpr std::size_t kRefillEnemiesUpTo = 7;

inline ModelManager* models()
{
    return ModelManager::sharedManager();
}

inline bool isPlacedType(SoldierType type)
{
    return type == SoldierType::Fellow || type == SoldierType::Monster;
}

inline double nowMilliseconds()
{
    return engine::Clock::milliseconds();
}

} // namespace userdata
