// The player state: construction, accessors, the basic accounting of gold, EXP and stones, the
// reset between games and the start of a new game. Its rules live beside it: UserDataModelExp.cpp,
// UserDataModelEnemies.cpp, UserDataModelPurchases.cpp, UserDataModelLife.cpp and, for the saved
// record, UserDataModelRecord.cpp.
#include "Logic/UserDataModel.h"

#include "Logic/UserDataModelShared.h"

#include <algorithm>

using userdata::kRefillEnemiesUpTo;
using userdata::nowMilliseconds;

namespace {

// Together the starting coins are worth 25 x 30 = 750 gold.
constexpr int kStartingCoins = 25;
constexpr std::int64_t kStartingCoinValue = 30;

} // namespace

UserDataModel::UserDataModel()
{
    // Room for a full field, so adding enemies and coins during play does not allocate.
    m_enemyInScreen.reserve(16);
    m_coinsInScreen.reserve(kMaxCoinsInScreen + 2);
}

UserDataModel::~UserDataModel() = default;

engine::RefPtr<UserDataModel> UserDataModel::createDefault()
{
    return engine::createAndInit<UserDataModel>();
}

bool UserDataModel::init()
{
    m_isAlive = true;
    m_EXP = 0;
    m_coin = 0;
    m_totalCoinAllTime = 0;
    m_numOfLevelFeelow = 0;
    updateBaseIncreaseEXPSpeed();
    return true;
}

// ---- Accessors and lookups ----------------------------------------------------------------------

std::map<int, UserItemModel*> UserDataModel::getUserItems() const
{
    // The map is a fresh copy, but the pointers in it are borrowed: they last only as long as the
    // model keeps the items. Changing the map does not change the model.
    std::map<int, UserItemModel*> items;
    for (const auto& [id, item] : m_userItems) {
        items.emplace(id, item.get());
    }
    return items;
}

std::map<int, UserSoldierModel*> UserDataModel::getUserFellows() const
{
    std::map<int, UserSoldierModel*> fellows;
    for (const auto& [id, soldier] : m_userFellows) {
        fellows.emplace(id, soldier.get());
    }
    return fellows;
}

UserSoldierModel* UserDataModel::getSoldier(int id) const
{
    auto found = m_userFellows.find(id);
    return found == m_userFellows.end() ? nullptr : found->second.get();
}

bool UserDataModel::isHaveSoldier(int id) const
{
    UserSoldierModel* soldier = getSoldier(id);
    // A record alone is not ownership: one at level 0 counts as not having the soldier.
    return soldier && soldier->getLevel() >= 1;
}

int UserDataModel::getSoldierIDAtPosition(int slot) const
{
    auto found = m_attackingFellow.find(slot);
    // 0 stands for an empty slot, so it cannot serve as a real soldier id here.
    return found == m_attackingFellow.end() ? 0 : found->second;
}

bool UserDataModel::isHaveItem(int id) const
{
    return m_userItems.count(id) != 0;
}

UserItemModel* UserDataModel::getItem(int id) const
{
    auto found = m_userItems.find(id);
    return found == m_userItems.end() ? nullptr : found->second.get();
}

// ---- Gold, EXP and stones -----------------------------------------------------------------------

std::int64_t UserDataModel::increaseCoin(std::int64_t amount)
{
    m_coin += amount;
    // The running total grows with every gain and is not lowered by decreaseCoin(), so it can
    // exceed the gold held.
    m_totalCoinAllTime += amount;
    return m_coin;
}

std::int64_t UserDataModel::decreaseCoin(std::int64_t amount)
{
    // Gold stops at 0 when the amount is too large: spending 80 out of 50 leaves 0. The result
    // does not tell a shortfall from an exact payment, so a caller that cares must compare first.
    if (amount < m_coin) {
        m_coin -= amount;
    } else {
        m_coin = 0;
    }
    return m_coin;
}

std::int64_t UserDataModel::addCoin(std::int64_t value, CoinType kind)
{
    // Collecting needs an equal coin on the field, and only the first match is removed. Of two
    // equal coins one stays, and a request for a coin already gone changes nothing and returns the
    // current gold.
    auto found = std::find(m_coinsInScreen.begin(), m_coinsInScreen.end(), CoinStruct(value, kind));
    if (found != m_coinsInScreen.end()) {
        m_coinsInScreen.erase(found);
        // Only gold is credited here. A stone just leaves the field, and its count has to be
        // raised through addStone().
        if (kind == CoinType::Gold) {
            increaseCoin(value);
        }
    }
    return m_coin;
}

std::size_t UserDataModel::addCoinToScreen(std::int64_t value, CoinType kind)
{
    // Coins without a positive value are ignored. The size returned is then unchanged, and no
    // upper limit on the field is applied here.
    if (value > 0) {
        m_coinsInScreen.emplace_back(value, kind);
    }
    return m_coinsInScreen.size();
}

engine::RefPtr<engine::Array> UserDataModel::getCoinsInScreenArray() const
{
    auto coins = engine::Array::createWithCapacity(m_coinsInScreen.size());
    for (const CoinStruct& coin : m_coinsInScreen) {
        coins->addObject(coin.toDictionary());
    }
    return coins;
}

double UserDataModel::addEXP(double amount)
{
    m_EXP += amount;
    return m_EXP;
}

bool UserDataModel::addStone(CoinType kind, int n)
{
    switch (kind) {
    case CoinType::Red: m_stoneRed += n; return true;
    case CoinType::Green: m_stoneGreen += n; return true;
    case CoinType::Blue: m_stoneBlue += n; return true;
    case CoinType::Yellow: m_stoneYellow += n; return true;
    case CoinType::Special: m_stoneSpecial += n; return true;
    // Gold is not a stone: false tells the caller that no count was changed.
    default: return false;
    }
}

int UserDataModel::getStoneCount(CoinType kind) const
{
    switch (kind) {
    case CoinType::Red: return m_stoneRed;
    case CoinType::Green: return m_stoneGreen;
    case CoinType::Blue: return m_stoneBlue;
    case CoinType::Yellow: return m_stoneYellow;
    case CoinType::Special: return m_stoneSpecial;
    default: return 0;
    }
}

// ---- Reset --------------------------------------------------------------------------------------

void UserDataModel::resetData()
{
    // A background save must never write while the state is being taken apart.
    std::lock_guard<std::mutex> lock(saveMutex());
    m_newMonsterMark.reset();
    m_stopCountDownValue = 0;
    // Clears the running total only; the gold held and the stone counts are not touched by this
    // reset.
    m_totalCoinAllTime = 0;
    // Field and trial levels restart at 1 because their tables are keyed from 1.
    m_fieldLevel = 1;
    m_expSpeedOnline = 0;
    m_currentIncreaseEXPSpeedWithItem = 0;
    m_EXP = 0;
    m_lastCalculateTime = 0;
    m_onlineOwedMs = 0;
    m_startTime = 0;
    m_lastCreateCoinTime = 0;
    m_coinsInScreen.clear();
    m_userItems.clear();
    m_userFellows.clear();
    m_attackingFellow.clear();
    // The party stays not alive between games, until startCalculate() sets it alive again.
    m_isAlive = false;
    m_lastDiedTime = 0;
    m_trialLevel = 1;
    m_enemyInScreen.clear();
    // The schedule may not exist yet. If it does, it is emptied in place, so the same object is
    // filled again later.
    if (m_rareEnemyTime) {
        m_rareEnemyTime->removeAllObjects();
    }
    m_havingRareEnemy = false;
    m_lastTreasureTime = 0;
    m_nextTreasureTime = 0;
    m_killedBossLevel = 0;
    m_lastBossBeginTime = 0;
    m_numOfStoneAppear = 0;
    // The 25 starting coins are a once-per-player gift: the mark survives the reset so that the
    // next game does not hand them out again.
    m_numOfLevelFeelow = 0;
}

// ---- A new game ---------------------------------------------------------------------------------

void UserDataModel::startCalculate(std::int64_t now, double nowMs)
{
    m_startTime = now;
    // The EXP and coin clocks start from the same moment with nothing owed, so no time before the
    // start can earn anything.
    m_lastCalculateTime = nowMs;
    m_onlineOwedMs = 0;
    m_lastCreateCoinTime = nowMs;
    m_isAlive = true;
    m_trialLevel = 1;
    m_lastDiedTime = 0;

    // The reset left the speeds at 0, so they are worked out again before play, the base speed
    // first.
    updateBaseIncreaseEXPSpeed();
    // The call needs a list for expired items; its contents are not used here.
    std::vector<int> expired;
    updateIncreaseEXPSpeedWithItemOnline(0, expired, nowMs);
    updateEXPSpeedByTap(0, false, false);

    appendRareEnemySchedule(m_startTime);

    // Asked for once, then counted up locally, so the new enemies get consecutive ids.
    std::uint32_t id = nextEnemyID();
    // The test is "up to and including", so the field ends with one enemy more than the constant:
    // a constant of 9 would give 10. A field already above it gets none.
    while (m_enemyInScreen.size() <= kRefillEnemiesUpTo) {
        m_enemyInScreen.emplace_back(getEnemyNormalEXP(), EnemyType::Normal, nowMs, id++);
    }

    if (!m_fullFillCoin) {
        for (int i = 0; i < kStartingCoins; ++i) {
            // The coins are only laid on the field; their gold is credited one by one as addCoin()
            // collects them.
            addCoinToScreen(kStartingCoinValue, CoinType::Gold);
        }
        // Reads the clock again instead of using nowMs, so the wait for the next coin runs from
        // the moment the field was filled.
        m_lastCreateCoinTime = nowMilliseconds();
        m_fullFillCoin = true;
    }
}
