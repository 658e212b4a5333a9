// One enemy on the home field: a value record, copied freely. The party wears it down with the EXP
// it earns; it dies when the EXP it still carries reaches 0.
#pragma once

#include "Logic/GameKinds.h"
#include "engine/base/Dictionary.h"

#include <cstdint>

struct EnemyStruct {
    // EXP the enemy carries when it is made.
    double exp = 0;
    EnemyType type = EnemyType::None;
    // EXP still left in it.
    double currentEXP = 0;
    // When it appeared, wall-clock milliseconds.
    double timeBorn = 0;
    // Tells enemies apart; a new one takes the largest id in the list plus one.
    std::uint32_t id = 0;

    EnemyStruct() = default;
    EnemyStruct(double exp_, EnemyType type_, double timeBorn_, std::uint32_t id_)
        : exp(exp_), type(type_), currentEXP(exp_), timeBorn(timeBorn_), id(id_)
    {
    }
    // Reads the saved form ("exp", "type", "currentEXP", "time_born", "id"); a missing or malformed
    // value counts as 0, so such an enemy is not alive.
    explicit EnemyStruct(engine::Dictionary* dictionary);

    bool isAlive() const { return exp > 0 && currentEXP > 0 && timeBorn > 0 && type != EnemyType::None; }

    // The saved form of this enemy.
    engine::RefPtr<engine::Dictionary> toDictionary() const;

    bool operator==(const EnemyStruct&) const = default;
};
