// One row of "items_fields.plist": field (home ground) level n is entry n of the file.
#pragma once

#include "Logic/DataTableRow.h"

#include <cstdint>
#include <string>

class FieldModel : public DataTableRow {
public:
    static constexpr std::int64_t kUnpayableGold = 2147483647;

    static engine::RefPtr<FieldModel> create(const engine::Dictionary& entry, int level);

    virtual int getLevel() const { return m_level; }
    std::string getName() const;
    std::string getDescription() const;
    std::string getStaticIconName() const;
    std::string getBackgroundBattle() const;
    // Gold price of reaching this level.
    std::int64_t getCost() const;
    // Multiplier of the base EXP speed at this level; 0 when missing or not positive.
    float getEffectValue() const;

private:
    int m_level = 0;
};
