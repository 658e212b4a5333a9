// One row of "items.plist": a timed boost (online speed, tap bonus, offline speed) or a stop clock.
#pragma once

#include "Logic/DataTableRow.h"
#include "Logic/GameKinds.h"

#include <cstdint>
#include <string>

class ItemModel : public DataTableRow {
public:
    // The gold price answered when "Cost" is missing, malformed or 0.
    static constexpr std::uint64_t kUnpayableGold = 2147483647;

    static engine::RefPtr<ItemModel> create(const engine::Dictionary& entry);

    int getID() const;
    ItemType getType() const;
    std::string getName() const;
    std::string getDescription() const;
    // Gold price.
    std::uint64_t getCostBuy() const;
    std::string getStaticIconSpriteName() const;
    std::string getStaticMiniIconSpriteName() const;
    // Strength of the effect in percent.
    int getEffectPercent() const;
    // How long the effect lasts, whole seconds.
    std::int64_t getEffectTimeInSeconds() const;
    // Demon King wins needed before the item is sold.
    int getRequiredKilledBoss() const;

    static ItemType itemTypeFromText(const std::string* text);
};
