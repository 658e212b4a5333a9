/*
 * Reads a summoning cost from its dictionary once, in init(), and keeps the amounts as numbers for
 * the getters.
 */
#include "Logic/MonsterCost.h"

#include "Logic/DataTableRow.h"

namespace {
// A missing key, a value that is not a string and a malformed number all give 0, so that part of
// the cost is free.
long long wholeNumberOrZero(engine::Dictionary* dictionary, const std::string& key)
{
    auto* text = dictionary->objectForKeyAs<engine::String>(key);
    return text ? DataTableRow::parseWholeNumber(text->getString()).value_or(0) : 0;
}
} // namespace

engine::RefPtr<MonsterCost> MonsterCost::create(engine::Dictionary* dictionary)
{
    return engine::createAndInit<MonsterCost>(dictionary);
}

bool MonsterCost::init(engine::Dictionary* dictionary)
{
    // Without a dictionary there is no cost to describe, so init() fails instead of leaving an
    // all-zero price.
    if (!dictionary) {
        return false;
    }
    m_stoneRed = static_cast<int>(wholeNumberOrZero(dictionary, "R"));
    m_stoneGreen = static_cast<int>(wholeNumberOrZero(dictionary, "G"));
    m_stoneBlue = static_cast<int>(wholeNumberOrZero(dictionary, "B"));
    m_stoneYellow = static_cast<int>(wholeNumberOrZero(dictionary, "Y"));
    m_stoneSpecial = static_cast<int>(wholeNumberOrZero(dictionary, "C"));
    m_coin = wholeNumberOrZero(dictionary, "Coin");
    return true;
}
