/*
 * Gives typed access to one soldier entry. create() copies the entry and the getters parse its
 * text on each call, falling back to a default when a field is missing or malformed. The monster
 * cost is the exception: it is built once and kept.
 */
#include "Logic/SoldierModel.h"

#include "engine/base/Array.h"

engine::RefPtr<SoldierModel> SoldierModel::create(const engine::Dictionary& entry)
{
    auto row = engine::makeRef<SoldierModel>();
    row->copyEntry(entry);
    return row;
}

// Matches the exact text, including case.
SoldierType SoldierModel::soldierTypeFromText(const std::string* text)
{
    if (!text) {
        return SoldierType::None;
    }
    if (*text == "fellow") {
        return SoldierType::Fellow;
    }
    if (*text == "special_attack") {
        return SoldierType::SpecialAttack;
    }
    if (*text == "offline") {
        return SoldierType::Offline;
    }
    if (*text == "click") {
        return SoldierType::Click;
    }
    if (*text == "monster") {
        return SoldierType::Monster;
    }
    return SoldierType::None;
}

int SoldierModel::getID() const
{
    return static_cast<int>(wholeNumberForKey("ID").value_or(0));
}
SoldierType SoldierModel::getType() const
{
    return soldierTypeFromText(textForKey("Type"));
}
std::string SoldierModel::getName() const
{
    return textForKey("Name", "");
}
std::string SoldierModel::getStaticIconSpriteName() const
{
    return textForKey("Icon_name", "main_btn_info.png");
}
std::string SoldierModel::getResoucesName() const
{
    return textForKey("Resources", "player");
}
std::string SoldierModel::getStaticAlchemyIcon() const
{
    return textForKey("Icon_alchemy", "donthaveicon");
}
double SoldierModel::getExpIncreaseBase() const
{
    return decimalForKey("EXP_Per_Sec").value_or(0.0);
}

double SoldierModel::getCostUpgradeToLevel(int level) const
{
    auto* costs = objectForKeyAs<engine::Array>("Cost_upgrade");
    // Levels start at 1 and prices at index 0. With three prices, level 3 reads index 2 and level
    // 4 is unpayable. Rejecting levels below 1 also keeps level - 1 from wrapping to a huge index.
    if (!costs || level < 1 || static_cast<std::size_t>(level) > costs->count()) {
        return kUnpayableEXP;
    }
    auto* price = costs->objectAtIndexAs<engine::String>(static_cast<std::size_t>(level - 1));
    if (!price) {
        return kUnpayableEXP;
    }
    // A price that cannot be read is not a free level.
    return parseDecimal(price->getString()).value_or(kUnpayableEXP);
}

int SoldierModel::getMaxLevel() const
{
    auto* costs = objectForKeyAs<engine::Array>("Cost_upgrade");
    // Counts every element, readable or not, so a level within the maximum can still be unpayable.
    return costs ? static_cast<int>(costs->count()) : 0;
}

MonsterCost* SoldierModel::getCostMonster()
{
    if (!m_costMonsterRead) {
        // Set before the lookup, so a row without "Cost_monster" is remembered as well and not
        // searched again. The pointer returned stays owned by the row.
        m_costMonsterRead = true;
        if (auto* cost = objectForKeyAs<engine::Dictionary>("Cost_monster")) {
            m_costMonster = MonsterCost::create(cost);
        }
    }
    return m_costMonster.get();
}

int SoldierModel::getRequiredBossLevel() const
{
    return static_cast<int>(wholeNumberForKey("Boss_lock").value_or(0));
}
int SoldierModel::getUnlockRequirement() const
{
    return static_cast<int>(wholeNumberForKey("Cost_unlock").value_or(0));
}
