// What the files of GameLogicManager share: the length of a day and how a scheduled rare time is
// read.
#pragma once

#include "Logic/DataTableRow.h"
#include "engine/base/Value.h"

#include <cstdint>

namespace gamelogic {

constexpr std::int64_t kSecondsPerDay = 86400;

// A scheduled rare time: the text as a decimal, truncated to a whole second (0 when it does not parse).
inline std::int64_t rareTimeSeconds(const engine::String& text)
{
    return static_cast<std::int64_t>(DataTableRow::parseDecimal(text.getString()).value_or(0.0));
}

} // namespace gamelogic
