// One gold coin or stone lying on the gold field: a value record. Two coins are the same coin when
// value and kind are equal.
#pragma once

#include "Logic/GameKinds.h"
#include "engine/base/Dictionary.h"

#include <cstdint>

struct CoinStruct {
    // For gold the amount; for a stone its CoinType number.
    std::int64_t value = 0;
    CoinType type = CoinType::Gold;

    CoinStruct() = default;
    CoinStruct(std::int64_t value_, CoinType type_) : value(value_), type(type_) {}
    // Reads the saved form ("value", "type"); a missing or malformed value counts as 0.
    explicit CoinStruct(engine::Dictionary* dictionary);

    bool isStone() const { return type >= CoinType::Red && type <= CoinType::Special; }

    // The saved form of this coin.
    engine::RefPtr<engine::Dictionary> toDictionary() const;

    bool operator==(const CoinStruct& other) const { return value == other.value && type == other.type; }
};
