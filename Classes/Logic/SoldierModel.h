// One row of "fellows.plist": a fellow, special attack, offline or click booster, or monster.
#pragma once

#include "Logic/DataTableRow.h"
#include "Logic/GameKinds.h"
#include "Logic/MonsterCost.h"

#include <string>

class SoldierModel : public DataTableRow {
public:
    // The price answered for a level the table does not sell: 2^64 EXP, more than anyone holds.
    static constexpr double kUnpayableEXP = 18446744073709551616.0;

    static engine::RefPtr<SoldierModel> create(const engine::Dictionary& entry);

    // "ID"; 0 when missing.
    int getID() const;
    // "Type"; SoldierType::None for an unknown text.
    SoldierType getType() const;
    std::string getName() const;
    // Sprite frame names and the animation resource, with their defaults.
    std::string getStaticIconSpriteName() const;
    std::string getResoucesName() const;
    std::string getStaticAlchemyIcon() const;
    // "EXP_Per_Sec": EXP per second per level.
    double getExpIncreaseBase() const;
    // EXP per second at a level.
    double getEXPIncreaseAtLevel(int level) const { return getExpIncreaseBase() * level; }
    // EXP price of reaching `level`; kUnpayableEXP outside the table.
    double getCostUpgradeToLevel(int level) const;
    double getCostBuy() const { return getCostUpgradeToLevel(1); }
    // Number of levels the table sells (0 without "Cost_upgrade").
    int getMaxLevel() const;
    // The summoning cost of a monster, or null; built on first use and kept.
    MonsterCost* getCostMonster();
    // Demon King wins needed before the monster can be summoned.
    int getRequiredBossLevel() const;
    // Total fellow levels needed to unlock the monster.
    int getUnlockRequirement() const;

    static SoldierType soldierTypeFromText(const std::string* text);

private:
    engine::RefPtr<MonsterCost> m_costMonster;
    bool m_costMonsterRead = false;
};
