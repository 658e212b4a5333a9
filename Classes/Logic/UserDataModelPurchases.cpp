// Spending EXP and gold: buying and upgrading soldiers, the formation, summoning monsters and their
// new-monster marks, items, the field and the trial level.
#include "Logic/UserDataModel.h"
#include "Logic/UserDataModelShared.h"
#include "engine/base/NotificationCenter.h"

using userdata::isPlacedType;
using userdata::models;
using userdata::nowMilliseconds;

namespace {

// Slots are numbered 0 to 5, and addNewSoldier searches exactly this range for a free one.
constexpr int kFormationSlots = 6;

// The kinds whose levels add up to m_numOfLevelFeelow. UserDataModel::init lists the same three
// when it rebuilds that count from a record, so a kind added here has to be added there too.
bool countsForLevels(SoldierType type)
{
    return type == SoldierType::Fellow || type == SoldierType::SpecialAttack || type == SoldierType::Monster;
}

} // namespace

// ---- Purchases, upgrades, formation, summoning --------------------------------------------------

bool UserDataModel::isSoldierAttacking(int id) const
{
    // The map is keyed by slot, so the id has to be looked for among the values.
    for (const auto& [slot, soldierID] : m_attackingFellow) {
        if (soldierID == id) {
            return true;
        }
    }
    SoldierModel* row = models()->modelForSoldier(id);
    if (!row) {
        return false;
    }
    // These three kinds need no slot, so the answer for them comes from the table row alone;
    // whether the player owns the soldier is not asked.
    SoldierType type = row->getType();
    return type == SoldierType::SpecialAttack || type == SoldierType::Offline || type == SoldierType::Click;
}

// An owned soldier is priced at its next level, a new one at its buying cost, and EXP equal to the
// price is enough. The maximum level is not considered here; upgradeSoldier detects it.
bool UserDataModel::isCanBuySoldier(int id) const
{
    SoldierModel* row = models()->modelForSoldier(id);
    if (!row) {
        return false;
    }
    UserSoldierModel* soldier = getSoldier(id);
    double price = soldier ? row->getCostUpgradeToLevel(soldier->getLevel() + 1) : row->getCostBuy();
    return m_EXP >= price;
}

bool UserDataModel::buySoldier(int id, bool& placed)
{
    placed = false;
    SoldierModel* row = models()->modelForSoldier(id);
    if (isHaveSoldier(id) || !row || row->getCostBuy() > m_EXP) {
        return false;
    }
    double price = row->getCostBuy();
    // The soldier is added before anything is paid, so a refused addition costs no EXP.
    if (!addNewSoldier(UserSoldierModel::create(id, 1), placed)) {
        return false;
    }
    if (price < m_EXP) {
        m_EXP -= price;
    } else {
        m_EXP = 0;
    }
    // A new soldier starts at level 1, so the count grows by one, which agrees with init adding up
    // saved levels.
    if (countsForLevels(row->getType())) {
        ++m_numOfLevelFeelow;
    }
    return true;
}

// Raises the level first and pays afterwards. The base speed is not recomputed here, so
// updateBaseIncreaseEXPSpeed has to run before the new level earns more.
bool UserDataModel::upgradeSoldier(int id)
{
    UserSoldierModel* soldier = getSoldier(id);
    SoldierModel* row = models()->modelForSoldier(id);
    if (!soldier || !row) {
        return false;
    }
    int level = soldier->getLevel();
    double price = row->getCostUpgradeToLevel(level + 1);
    if (price > m_EXP) {
        return false;
    }
    // upLevel returns the level reached; getting the old one back means nothing was raised.
    if (soldier->upLevel() == level) {
        // At the maximum level: nothing is paid.
        return false;
    }
    if (price < m_EXP) {
        m_EXP -= price;
    } else {
        m_EXP = 0;
    }
    SoldierType type = row->getType();
    if (countsForLevels(type)) {
        increaseFellowLevelCount();
    }
    // The new level changes this soldier's EXP speed, which is what the formation is ordered by.
    if (isPlacedType(type)) {
        sortAttackingFellow();
    }
    return true;
}

// Puts a soldier into a slot, replacing whoever stood there. The slot is only provisional, because
// the sort that follows numbers the formation anew.
bool UserDataModel::setSoldierPosition(int slot, int id)
{
    SoldierModel* row = models()->modelForSoldier(id);
    if (!row || !isPlacedType(row->getType())) {
        return false;
    }
    // A soldier standing in two slots would be summed twice by updateBaseIncreaseEXPSpeed.
    for (const auto& [taken, soldierID] : m_attackingFellow) {
        if (soldierID == id) {
            return false;
        }
    }
    m_attackingFellow[slot] = id;
    sortAttackingFellow();
    return true;
}

// Collects the formation in the order insertToSorted gives, then refills the map from slot 0. Gaps
// close on the way: soldiers in slots 0, 2 and 5 end up in 0, 1 and 2. An id without an owned
// soldier or a table row drops out.
void UserDataModel::sortAttackingFellow()
{
    std::vector<ModelManager::SoldierSpeed> sorted;
    sorted.reserve(m_attackingFellow.size());
    for (const auto& [slot, id] : m_attackingFellow) {
        UserSoldierModel* soldier = getSoldier(id);
        SoldierModel* row = models()->modelForSoldier(id);
        if (soldier && row) {
            ModelManager::insertToSorted(sorted, id, row->getEXPIncreaseAtLevel(soldier->getLevel()));
        }
    }
    m_attackingFellow.clear();
    int slot = 0;
    for (const auto& entry : sorted) {
        m_attackingFellow[slot++] = entry.id;
    }
}

// The return value tells whether the soldier was added, `placed` whether it also got a slot. With
// a full formation, or a kind that takes no slot, the result is true with `placed` false.
bool UserDataModel::addNewSoldier(std::unique_ptr<UserSoldierModel> soldier, bool& placed)
{
    placed = false;
    if (!soldier || m_userFellows.count(soldier->getID())) {
        return false;
    }
    // Read before the move below, which leaves the pointer empty.
    int id = soldier->getID();
    // The soldier has to be owned before it is placed, since sortAttackingFellow drops ids that
    // getSoldier does not find.
    m_userFellows.emplace(id, std::move(soldier));
    if (m_attackingFellow.size() >= kFormationSlots) {
        return true;
    }
    for (int slot = 0; slot < kFormationSlots; ++slot) {
        if (!m_attackingFellow.count(slot)) {
            placed = setSoldierPosition(slot, id);
            break;
        }
    }
    return true;
}

// Lists the owned soldiers that may take a slot, including those already standing in one. Sorting
// changes only the order, not which ids are returned.
std::vector<int> UserDataModel::getListAttackableSoldier(bool sorted) const
{
    std::vector<int> ids;
    std::vector<ModelManager::SoldierSpeed> bySpeed;
    for (const auto& [id, soldier] : m_userFellows) {
        SoldierModel* row = models()->modelForSoldier(id);
        if (!row || !isPlacedType(row->getType())) {
            continue;
        }
        ids.push_back(id);
        if (sorted) {
            ModelManager::insertToSorted(bySpeed, id, row->getEXPIncreaseAtLevel(soldier->getLevel()));
        }
    }
    if (sorted) {
        ids.clear();
        for (const auto& entry : bySpeed) {
            ids.push_back(entry.id);
        }
    }
    return ids;
}

// `missing` is written only for a monster; for other ids it keeps the caller's value. With 30
// levels required and 25 reached it becomes 5.
bool UserDataModel::isUnlockedMonster(int id, int& missing) const
{
    SoldierModel* row = models()->modelForSoldier(id);
    if (!row || row->getType() != SoldierType::Monster) {
        return false;
    }
    int required = row->getUnlockRequirement();
    if (m_numOfLevelFeelow >= required) {
        missing = 0;
        return true;
    }
    missing = required - m_numOfLevelFeelow;
    return false;
}

// Stones are compared before gold, so `shortOfGold` is set only when gold is the one thing
// lacking.
bool UserDataModel::isCanBuyMonster(int id, bool& shortOfGold) const
{
    shortOfGold = false;
    if (getSoldier(id)) {
        return false;
    }
    SoldierModel* row = models()->modelForSoldier(id);
    if (!row || row->getType() != SoldierType::Monster) {
        return false;
    }
    MonsterCost* cost = row->getCostMonster();
    if (!cost) {
        return false;
    }
    if (m_stoneRed < cost->getStoneRed() || m_stoneBlue < cost->getStoneBlue() ||
        m_stoneGreen < cost->getStoneGreen() || m_stoneYellow < cost->getStoneYellow() ||
        m_stoneSpecial < cost->getStoneSpecial()) {
        return false;
    }
    if (m_coin < cost->getCoin()) {
        shortOfGold = true;
        return false;
    }
    return true;
}

bool UserDataModel::unlockMonster(int id, bool& placed)
{
    placed = false;
    bool shortOfGold = false;
    if (!isCanBuyMonster(id, shortOfGold)) {
        return false;
    }
    // isCanBuyMonster has just found both the row and its cost, so neither pointer needs another
    // test.
    MonsterCost* cost = models()->modelForSoldier(id)->getCostMonster();
    m_stoneRed -= cost->getStoneRed();
    m_stoneGreen -= cost->getStoneGreen();
    m_stoneBlue -= cost->getStoneBlue();
    m_stoneYellow -= cost->getStoneYellow();
    m_stoneSpecial -= cost->getStoneSpecial();
    decreaseCoin(cost->getCoin());
    addNewSoldier(UserSoldierModel::create(id, 1), placed);
    // The monster's first level counts like any other and may bring further monsters within reach,
    // so the marks are checked as well.
    increaseFellowLevelCount();
    return true;
}

engine::RefPtr<engine::Array> UserDataModel::getAlchemyList() const
{
    engine::RefPtr<engine::Array> all = models()->getAlchemyMonsterIDArray(m_killedBossLevel);
    // A new array is filled, which leaves the one obtained from the tables unchanged.
    auto list = engine::Array::create();
    for (const auto& element : *all) {
        auto* id = engine::dynamicCast<engine::Integer>(element);
        if (id && !getSoldier(id->getValue())) {
            list->addObject(element);
        }
    }
    return list;
}

bool UserDataModel::isHaveNewMonsterMark() const
{
    if (!m_newMonsterMark) {
        return false;
    }
    for (const auto& [key, value] : *m_newMonsterMark) {
        auto* text = engine::dynamicCast<engine::String>(value);
        if (text && DataTableRow::parseWholeNumber(text->getString()).value_or(0) == 1) {
            return true;
        }
    }
    return false;
}

// Seen marks become "0" instead of being removed, because the remaining key is what keeps
// setHaveNewMonsterMark from announcing the monster again.
void UserDataModel::setHaveNoNewMonsterMark()
{
    if (!m_newMonsterMark) {
        return;
    }
    for (const std::string& key : m_newMonsterMark->allKeys()) {
        auto* text = m_newMonsterMark->objectForKeyAs<engine::String>(key);
        if (text && DataTableRow::parseWholeNumber(text->getString()).value_or(0) == 1) {
            m_newMonsterMark->setObject(engine::String::create("0"), key);
        }
    }
}

void UserDataModel::setHaveNewMonsterMark(int id)
{
    if (!m_newMonsterMark) {
        m_newMonsterMark = engine::Dictionary::create();
    }
    std::string key = std::to_string(id);
    if (m_newMonsterMark->containsKey(key)) {
        // Each monster is announced once per game, seen or not.
        return;
    }
    // The mark is stored before the notification goes out, so an observer asking
    // isHaveNewMonsterMark already finds it.
    m_newMonsterMark->setObject(engine::String::create("1"), key);
    engine::NotificationCenter::getInstance()->postNotification("change_new_monster");
}

void UserDataModel::checkNewMonsterMark(int levelCount)
{
    if (!m_newMonsterMark) {
        m_newMonsterMark = engine::Dictionary::create();
    }
    for (const auto& [id, object] : *models()->getSoldierDictionary()) {
        auto* row = static_cast<SoldierModel*>(object.get());
        if (row->getType() != SoldierType::Monster) {
            continue;
        }
        // Both the beaten boss level and the level count must suffice, and a monster with any
        // mark, "0" or "1", is passed over.
        if (m_killedBossLevel >= row->getRequiredBossLevel() && levelCount >= row->getUnlockRequirement() &&
            !m_newMonsterMark->containsKey(std::to_string(id))) {
            setHaveNewMonsterMark(static_cast<int>(id));
        }
    }
}

void UserDataModel::increaseFellowLevelCount()
{
    ++m_numOfLevelFeelow;
    checkNewMonsterMark(m_numOfLevelFeelow);
}

bool UserDataModel::isCanBuyItem(int id) const
{
    ItemModel* row = models()->modelForItem(id);
    // The sign is tested before the cast: as an unsigned number, -1 would become
    // 18446744073709551615 and pay for anything.
    return !isHaveItem(id) && row && m_coin >= 0 && static_cast<std::uint64_t>(m_coin) >= row->getCostBuy();
}

// Allows one held item of each kind. buyItem checks only the id, so this rule has to be asked for
// separately.
bool UserDataModel::isCanBuyItemType(ItemType kind) const
{
    if (kind == ItemType::None) {
        return false;
    }
    for (const auto& [id, item] : m_userItems) {
        ItemModel* row = models()->modelForItem(id);
        if (row && row->getType() == kind) {
            return false;
        }
    }
    return true;
}

bool UserDataModel::buyItem(int id)
{
    if (!isCanBuyItem(id)) {
        return false;
    }
    ItemModel* row = models()->modelForItem(id);
    m_userItems[id] = UserItemModel::create(row->getID(), nowMilliseconds());
    decreaseCoin(static_cast<std::int64_t>(row->getCostBuy()));
    // The time is added in seconds and getPlayedTimeFromStartTo subtracts it, so an item of 3600
    // seconds raises getRemainingTime by 3600.
    if (row->getType() == ItemType::StopClock) {
        // The five days are stretched by the item's time.
        m_stopCountDownValue += static_cast<std::int32_t>(row->getEffectTimeInSeconds());
    }
    return true;
}

bool UserDataModel::removeItem(int id)
{
    return m_userItems.erase(id) != 0;
}

// The returned pointer still belongs to m_userItems and is invalid once that item is erased.
UserItemModel* UserDataModel::getCurrentItemStopClock() const
{
    for (const auto& [id, item] : m_userItems) {
        ItemModel* row = models()->modelForItem(id);
        if (row && row->getType() == ItemType::StopClock) {
            return item.get();
        }
    }
    return nullptr;
}

bool UserDataModel::isCanUpgradeField() const
{
    FieldModel* next = models()->modelForFieldLevel(m_fieldLevel + 1);
    return next && m_coin >= next->getCost();
}

bool UserDataModel::isMaxLevelField() const
{
    return models()->modelForFieldLevel(m_fieldLevel + 1) == nullptr;
}

bool UserDataModel::upgradeField()
{
    if (!isCanUpgradeField()) {
        return false;
    }
    // The level rises first, so the cost is read from the row just reached, the same row
    // isCanUpgradeField compared with the gold.
    ++m_fieldLevel;
    decreaseCoin(models()->modelForFieldLevel(m_fieldLevel)->getCost());
    return true;
}

bool UserDataModel::isCanUpgradeTrial() const
{
    TrialModel* next = models()->modelForTrial(m_trialLevel + 1);
    return next && m_EXP >= next->getCost();
}

// The price is taken without comparing it with m_EXP, so isCanUpgradeTrial has to be asked
// beforehand. At the last level nothing is paid and the level comes back unchanged.
int UserDataModel::upgradeTrial()
{
    if (TrialModel* next = models()->modelForTrial(m_trialLevel + 1)) {
        m_EXP -= next->getCost();
        ++m_trialLevel;
    }
    return m_trialLevel;
}
