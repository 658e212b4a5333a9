#include "Logic/UserDataModel.h"

#include "Logic/ModelManager.h"
#include "Platform/CommonFunction.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// An item's purchase time, never later than `nowMs`. A purchase in the future means the clock was
// set back: it is mirrored around now, so the item loses as much time as the clock went back
// instead of lasting longer.
double boughtTimeNoLaterThan(UserItemModel& item, double nowMs)
{
    double bought = item.getBoughtTime();
    if (bought > nowMs) {
        bought = nowMs - (bought - nowMs);
        item.setBoughtTime(bought);
    }
    return bought;
}

// Gold level thresholds of the all-time gold, and the treasure delay factor of each level.
constexpr std::int64_t kCoinLevelThresholds[] = {0,     3000,  8000,  15000, 24000, 34000,
                                                 46000, 59000, 74000, 90000, 108000};
constexpr int kTreasureDelayFactors[] = {71, 57, 47, 40, 35, 31, 28, 25, 23, 21, 19};
constexpr int kCoinLevelCount = static_cast<int>(std::size(kCoinLevelThresholds));

// One gold coin every five seconds.
constexpr double kCoinIntervalMs = 5000.0;
// Field and stone counts of a full field (more than this many and no coin is made).
constexpr std::size_t kCoinLoopLimit = 24;
// The home field holds 6 to 8 enemies.
constexpr std::size_t kMinEnemies = 6;
constexpr std::size_t kRefillEnemiesUpTo = 7;
constexpr int kFormationSlots = 6;
constexpr int kStartingCoins = 25;
constexpr std::int64_t kStartingCoinValue = 30;

ModelManager* models()
{
    return ModelManager::sharedManager();
}

bool isPlacedType(SoldierType type)
{
    return type == SoldierType::Fellow || type == SoldierType::Monster;
}

bool countsForLevels(SoldierType type)
{
    return type == SoldierType::Fellow || type == SoldierType::SpecialAttack || type == SoldierType::Monster;
}

double nowMilliseconds()
{
    return engine::Clock::milliseconds();
}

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
    return soldier && soldier->getLevel() >= 1;
}

int UserDataModel::getSoldierIDAtPosition(int slot) const
{
    auto found = m_attackingFellow.find(slot);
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
    m_totalCoinAllTime += amount;
    return m_coin;
}

std::int64_t UserDataModel::decreaseCoin(std::int64_t amount)
{
    if (amount < m_coin) {
        m_coin -= amount;
    } else {
        m_coin = 0;
    }
    return m_coin;
}

std::int64_t UserDataModel::addCoin(std::int64_t value, CoinType kind)
{
    auto found = std::find(m_coinsInScreen.begin(), m_coinsInScreen.end(), CoinStruct(value, kind));
    if (found != m_coinsInScreen.end()) {
        m_coinsInScreen.erase(found);
        if (kind == CoinType::Gold) {
            increaseCoin(value);
        }
    }
    return m_coin;
}

std::size_t UserDataModel::addCoinToScreen(std::int64_t value, CoinType kind)
{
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
    m_totalCoinAllTime = 0;
    m_fieldLevel = 1;
    m_expSpeedOnline = 0;
    m_currentIncreaseEXPSpeedWithItem = 0;
    m_EXP = 0;
    m_lastCalculateTime = 0;
    m_startTime = 0;
    m_lastCreateCoinTime = 0;
    m_coinsInScreen.clear();
    m_userItems.clear();
    m_userFellows.clear();
    m_attackingFellow.clear();
    m_isAlive = false;
    m_lastDiedTime = 0;
    m_trialLevel = 1;
    m_enemyInScreen.clear();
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

// ---- EXP economy --------------------------------------------------------------------------------

void UserDataModel::updateBaseIncreaseEXPSpeed()
{
    double sum = 0.1;
    float tapFactor = 1.0f;
    for (const auto& [slot, id] : m_attackingFellow) {
        UserSoldierModel* soldier = getSoldier(id);
        SoldierModel* row = models()->modelForSoldier(id);
        if (soldier && row && isPlacedType(row->getType())) {
            sum += row->getEXPIncreaseAtLevel(soldier->getLevel());
        }
    }
    for (const auto& [id, soldier] : m_userFellows) {
        SoldierModel* row = models()->modelForSoldier(id);
        if (!row) {
            continue;
        }
        SoldierType type = row->getType();
        if (type == SoldierType::SpecialAttack) {
            sum += row->getEXPIncreaseAtLevel(soldier->getLevel());
        } else if (type == SoldierType::Click) {
            tapFactor *=
                powf(static_cast<float>(row->getExpIncreaseBase()), static_cast<float>(soldier->getLevel()));
        }
    }
    m_baseIncreaseEXPSpeed = sum;
    if (FieldModel* field = models()->modelForFieldLevel(m_fieldLevel)) {
        m_baseIncreaseEXPSpeed = sum * field->getEffectValue();
    }
    m_baseTapMultifier = tapFactor;
}

bool UserDataModel::updateIncreaseEXPSpeedWithItemOnline(double creditedMs, std::vector<int>& expired,
                                                         double nowMs)
{
    m_currentIncreaseEXPSpeedWithItem = m_baseIncreaseEXPSpeed;
    m_currentTapMultifier = m_baseTapMultifier;
    bool found = false;
    for (auto it = m_userItems.begin(); it != m_userItems.end();) {
        UserItemModel* item = it->second.get();
        ItemModel* row = models()->modelForItem(it->first);
        if (!row) {
            // Its row has gone from the item table: the item is dropped silently.
            it = m_userItems.erase(it);
            continue;
        }
        ItemType type = row->getType();
        if (type != ItemType::Online && type != ItemType::Click && type != ItemType::StopClock) {
            ++it;
            continue;
        }
        double bought = boughtTimeNoLaterThan(*item, nowMs);
        if (bought + static_cast<double>(row->getEffectTimeInSeconds()) * 1000.0 < nowMs) {
            expired.push_back(it->first);
            it = m_userItems.erase(it);
            continue;
        }
        found = true;
        float share = static_cast<float>(row->getEffectPercent()) / 100.0f;
        if (type == ItemType::Online) {
            m_currentIncreaseEXPSpeedWithItem += share * m_baseIncreaseEXPSpeed;
        } else if (type == ItemType::Click) {
            m_currentTapMultifier *= share + 1.0f;
        }
        if (creditedMs > 0) {
            item->updateUsedTime(item->getUsedTime() + creditedMs);
        }
        ++it;
    }
    return found;
}

double UserDataModel::updateEXPSpeedByTap(int taps, bool /*counted*/, bool rareBoost)
{
    float step = 0.0f;
    double bonus = 0.0;
    for (int i = 1; i <= taps; ++i) {
        step = static_cast<float>((i - 1) / 5 + 1) * m_currentTapMultifier * 0.5f;
        bonus += step;
    }
    if (rareBoost && bonus > 0) {
        bonus *= 10;
        step *= 10;
    }
    m_expSpeedOnline = m_currentIncreaseEXPSpeedWithItem + bonus;
    return step;
}

double UserDataModel::getBaseExpSpeedOffline(bool alive) const
{
    if (!alive) {
        return 0.0;
    }
    double speed = m_baseIncreaseEXPSpeed * 0.005;
    UserSoldierModel* booster = getSoldier(kOfflineBoostSoldierID);
    SoldierModel* row = booster ? models()->modelForSoldier(kOfflineBoostSoldierID) : nullptr;
    if (booster && row) {
        speed *= 1.0 + row->getExpIncreaseBase() * booster->getLevel();
    }
    return speed;
}

double UserDataModel::updateEXPOfflineWithAliveStatus(double toMs, double fromMs, bool alive)
{
    if (fromMs > toMs) {
        fromMs = toMs;
    }
    double stretch = toMs - fromMs;
    double speed = getBaseExpSpeedOffline(alive);
    addEXP(stretch * speed / 1000.0);
    for (auto it = m_userItems.begin(); it != m_userItems.end();) {
        UserItemModel* item = it->second.get();
        ItemModel* row = models()->modelForItem(it->first);
        if (!row) {
            it = m_userItems.erase(it);
            continue;
        }
        if (row->getType() != ItemType::Offline) {
            ++it;
            continue;
        }
        double bought = boughtTimeNoLaterThan(*item, toMs);
        double end = bought + static_cast<double>(row->getEffectTimeInSeconds()) * 1000.0;
        // The bonus covers the part of this stretch during which the item was in effect, and the item
        // is kept while some of its effect is left after the stretch.
        double active = std::min(toMs, end) - std::max(fromMs, bought);
        if (active > 0) {
            double bonusSpeed =
                static_cast<double>(static_cast<float>(row->getEffectPercent()) / 100.0f) * speed;
            addEXP(active * bonusSpeed / 1000.0);
            item->updateUsedTime(item->getUsedTime() + active);
        }
        if (end <= toMs) {
            it = m_userItems.erase(it);
        } else {
            ++it;
        }
    }
    return m_EXP;
}

double UserDataModel::updateEXPOffline(std::int64_t /*now*/, double nowMs)
{
    double from = m_lastCalculateTime < nowMs ? m_lastCalculateTime : nowMs;
    double gameStartMs = static_cast<double>(m_startTime) * 1000.0;
    if (from < gameStartMs) {
        // Nothing was earned before the game began; a last calculation time before the start can
        // only come from a damaged record.
        engine::logWarning("UserDataModel: last EXP calculation %.0f ms lies before the game start; "
                           "crediting from the start",
                           from);
        from = std::min(gameStartMs, nowMs);
    }
    if (m_isAlive) {
        updateEXPOfflineWithAliveStatus(nowMs, from, true);
    } else {
        double died = m_lastDiedTime;
        if (died <= 0 || died > nowMs) {
            died = nowMs;
        }
        if (nowMs - died <= kDeathDurationMs) {
            updateEXPOfflineWithAliveStatus(nowMs, from, false);
        } else {
            double revival = died + kDeathDurationMs;
            updateEXPOfflineWithAliveStatus(revival, from, false);
            revived();
            updateEXPOfflineWithAliveStatus(nowMs, std::max(from, revival), true);
        }
    }
    m_lastCalculateTime = nowMs;
    return m_EXP;
}

double UserDataModel::creditOnlineEXP(double nowMs, double& creditedMs)
{
    creditedMs = 0;
    double speed = getExpSpeedOnline();
    double gained = speed * (nowMs - m_lastCalculateTime) / 1000.0;
    if (gained <= 0) {
        return 0;
    }
    double before = m_EXP;
    addEXP(gained);
    // Worked back from what was really added, so time whose EXP vanished in rounding (a huge EXP
    // total) stays owed instead of being lost.
    creditedMs = (m_EXP - before) * 1000.0 / speed;
    m_lastCalculateTime += creditedMs;
    return gained;
}

// ---- Enemies and rare waves ---------------------------------------------------------------------

double UserDataModel::getEnemyNormalEXP() const
{
    double exp = m_currentIncreaseEXPSpeedWithItem * 20;
    return exp > 20 ? exp : 20;
}

double UserDataModel::getEnemyRareEXP() const
{
    double exp = m_currentIncreaseEXPSpeedWithItem * 200;
    return exp > 200 ? exp : 200;
}

bool UserDataModel::canAppearRareEnemy() const
{
    return std::any_of(m_userFellows.begin(), m_userFellows.end(),
                       [](const auto& entry) { return entry.first > 2; });
}

std::uint32_t UserDataModel::nextEnemyID() const
{
    if (m_enemyInScreen.empty()) {
        return 0;
    }
    std::uint32_t largest = 0;
    for (const EnemyStruct& enemy : m_enemyInScreen) {
        largest = std::max(largest, enemy.id);
    }
    return largest + 1;
}

void UserDataModel::refillNormalEnemies(std::size_t upTo, std::uint32_t firstID, double nowMs,
                                        std::vector<EnemyStruct>& appeared)
{
    std::uint32_t id = firstID;
    while (m_enemyInScreen.size() < upTo) {
        m_enemyInScreen.emplace_back(getEnemyNormalEXP(), EnemyType::Normal, nowMs, id++);
        appeared.push_back(m_enemyInScreen.back());
    }
}

void UserDataModel::appendNormalEnemies(int count, double nowMs)
{
    std::uint32_t id = nextEnemyID();
    for (int i = 0; i < count; ++i) {
        m_enemyInScreen.emplace_back(getEnemyNormalEXP(), EnemyType::Normal, nowMs, id++);
    }
}

std::vector<EnemyStruct> UserDataModel::createRareEnemy(double rareEXP, double nowMs,
                                                        std::vector<EnemyStruct>& removed)
{
    std::uint32_t largest = 0;
    for (const EnemyStruct& enemy : m_enemyInScreen) {
        removed.push_back(enemy);
        largest = std::max(largest, enemy.id);
    }
    m_enemyInScreen.clear();
    for (std::uint32_t k = 1; k <= 6; ++k) {
        m_enemyInScreen.emplace_back(rareEXP, EnemyType::Rare, nowMs, largest + k);
    }
    m_havingRareEnemy = true;
    return m_enemyInScreen;
}

bool UserDataModel::decreaseEXPInEnemy(double gained, std::vector<EnemyStruct>& appeared,
                                       std::vector<EnemyStruct>& died)
{
    bool changed = false;
    std::uint32_t idCounter = 0;
    if (!m_enemyInScreen.empty()) {
        EnemyStruct& front = m_enemyInScreen.front();
        front.currentEXP -= gained;
        if (!front.isAlive()) {
            // What is left of this frame's EXP does not carry over to the next enemy.
            died.push_back(front);
            m_enemyInScreen.erase(m_enemyInScreen.begin());
            if (m_havingRareEnemy &&
                std::none_of(m_enemyInScreen.begin(), m_enemyInScreen.end(),
                             [](const EnemyStruct& enemy) { return enemy.type == EnemyType::Rare; })) {
                m_havingRareEnemy = false;
            }
            if (m_enemyInScreen.size() <= kRefillEnemiesUpTo) {
                std::uint32_t id = nextEnemyID();
                m_enemyInScreen.emplace_back(getEnemyNormalEXP(), EnemyType::Normal, nowMilliseconds(), id);
                appeared.push_back(m_enemyInScreen.back());
                idCounter = id + 1;
                changed = true;
            }
        }
    }
    if (m_enemyInScreen.size() >= kMinEnemies) {
        return changed;
    }
    // New enemies never reuse an id that is still on the field.
    refillNormalEnemies(kMinEnemies, std::max(idCounter, nextEnemyID()), nowMilliseconds(), appeared);
    return true;
}

bool UserDataModel::checkEscapeAllRare(double nowMs, std::vector<EnemyStruct>& escaped,
                                       std::vector<EnemyStruct>& appeared)
{
    std::size_t escapedBefore = escaped.size();
    std::size_t appearedBefore = appeared.size();
    std::uint32_t largest = 0;
    for (auto it = m_enemyInScreen.begin(); it != m_enemyInScreen.end();) {
        largest = std::max(largest, it->id);
        if (it->type == EnemyType::Rare && nowMs > it->timeBorn + kRareWaveSeconds * 1000.0) {
            escaped.push_back(*it);
            it = m_enemyInScreen.erase(it);
        } else {
            ++it;
        }
    }
    refillNormalEnemies(kMinEnemies, largest + 1, nowMs, appeared);
    // A wave still inside its three minutes stays a wave (taps keep counting ten times).
    m_havingRareEnemy = std::any_of(m_enemyInScreen.begin(), m_enemyInScreen.end(),
                                    [](const EnemyStruct& enemy) { return enemy.type == EnemyType::Rare; });
    return escaped.size() != escapedBefore || appeared.size() != appearedBefore;
}

bool UserDataModel::escapeAllRare(std::vector<EnemyStruct>& escaped, std::vector<EnemyStruct>& appeared)
{
    std::size_t escapedBefore = escaped.size();
    std::size_t appearedBefore = appeared.size();
    std::uint32_t largest = 0;
    for (auto it = m_enemyInScreen.begin(); it != m_enemyInScreen.end();) {
        largest = std::max(largest, it->id);
        if (it->type == EnemyType::Rare) {
            escaped.push_back(*it);
            it = m_enemyInScreen.erase(it);
        } else {
            ++it;
        }
    }
    refillNormalEnemies(kMinEnemies, largest + 1, nowMilliseconds(), appeared);
    m_havingRareEnemy = false;
    return escaped.size() != escapedBefore || appeared.size() != appearedBefore;
}

void UserDataModel::appendRareEnemySchedule(std::int64_t fromSeconds)
{
    if (!m_rareEnemyTime) {
        m_rareEnemyTime = engine::Array::create();
    }
    std::int64_t sum = 0;
    do {
        float draw = static_cast<float>(engine::Random::lrand48()) / 2147483.75f + 3000.0f;
        auto gap = static_cast<std::int64_t>(draw);
        sum += gap;
        char text[32];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(fromSeconds + sum + gap));
        m_rareEnemyTime->addObject(engine::String::create(text));
    } while (sum < kGameLengthSeconds);
}

// ---- Gold coins, treasure and stones ------------------------------------------------------------

int UserDataModel::getCoinLevel() const
{
    int level = 0;
    for (std::int64_t threshold : kCoinLevelThresholds) {
        if (threshold <= m_totalCoinAllTime) {
            ++level;
        }
    }
    // A negative all-time total (gold taken back) still counts as the first level.
    return std::clamp(level, 1, kCoinLevelCount);
}

double UserDataModel::calculateDelayTreasure() const
{
    return static_cast<double>(kTreasureDelayFactors[getCoinLevel() - 1]) * 5.0 * 1000.0;
}

void UserDataModel::reCalculateTreasureTime(double nowMs)
{
    if (m_lastTreasureTime == 0) {
        m_lastTreasureTime = nowMs;
    } else if (m_lastTreasureTime > nowMs) {
        return;
    } else {
        m_lastTreasureTime = m_nextTreasureTime <= nowMs ? nowMs : m_nextTreasureTime;
    }
    m_nextTreasureTime = m_lastTreasureTime + calculateDelayTreasure();
}

bool UserDataModel::createTreasure(double /*nowMs*/, CoinType& kind)
{
    bool stoneOnField = std::any_of(m_coinsInScreen.begin(), m_coinsInScreen.end(),
                                    [](const CoinStruct& coin) { return coin.isStone(); });
    if (stoneOnField) {
        return false;
    }
    kind = randomStone(m_stoneRed, m_stoneGreen, m_stoneBlue, m_stoneYellow, m_numOfStoneAppear);
    ++m_numOfStoneAppear;
    addCoinToScreen(static_cast<std::int64_t>(kind), kind);
    return true;
}

int UserDataModel::weightByNumOfStone(int count, int least)
{
    if (count == least) {
        return 10;
    }
    if (count == least + 1) {
        return 5;
    }
    if (count == least + 2) {
        return 2;
    }
    return 1;
}

CoinType UserDataModel::randomStone(int red, int green, int blue, int yellow, int appeared)
{
    static constexpr CoinType kOrder[] = {CoinType::Red, CoinType::Green, CoinType::Blue, CoinType::Yellow};
    if (appeared >= 0 && appeared < 4) {
        return kOrder[appeared];
    }
    int least = std::min({red, green, blue, yellow});
    int weights[4] = {weightByNumOfStone(red, least), weightByNumOfStone(green, least),
                      weightByNumOfStone(blue, least), weightByNumOfStone(yellow, least)};
    int index = CommonFunction::getRandomByWeight(weights, 4);
    return kOrder[std::clamp(index, 0, 3)];
}

void UserDataModel::updateCoinsOnField(double nowMs, std::vector<CoinStruct>& created)
{
    if (m_lastCreateCoinTime <= 0) {
        m_lastCreateCoinTime = nowMs;
    }
    double start = m_lastCreateCoinTime;
    double cursor = start;
    double left = nowMs - start;
    std::size_t count = m_coinsInScreen.size();
    while (left >= kCoinIntervalMs) {
        if (m_lastTreasureTime >= nowMs) {
            reCalculateTreasureTime(nowMs);
        }
        if (m_nextTreasureTime <= nowMs) {
            CoinType kind = CoinType::Gold;
            if (createTreasure(nowMs, kind)) {
                created.emplace_back(static_cast<std::int64_t>(kind), kind);
            }
            reCalculateTreasureTime(nowMs);
        }
        if (count > kCoinLoopLimit) {
            // The field is full: the owed coins come once coins are picked up.
            break;
        }
        std::int64_t value = valueOfCoinCreateAt(static_cast<std::int64_t>(cursor / 1000.0), m_startTime);
        count = addCoinToScreen(value, CoinType::Gold);
        cursor += kCoinIntervalMs;
        left -= kCoinIntervalMs;
        m_lastCreateCoinTime = cursor;
        created.emplace_back(value, CoinType::Gold);
    }
    if (cursor > start) {
        // Time owed beyond the coins made in one frame is dropped.
        m_lastCreateCoinTime = nowMs;
    }
}

std::int64_t UserDataModel::getStonePrice(CoinType kind)
{
    switch (kind) {
    case CoinType::Red:
    case CoinType::Green:
    case CoinType::Blue:
    case CoinType::Yellow: return 5000;
    case CoinType::Special: return 50000;
    default: return 0;
    }
}

bool UserDataModel::isCanBuyStone(CoinType kind, int n) const
{
    std::int64_t price = getStonePrice(kind);
    return price != 0 && m_coin >= price * n;
}

bool UserDataModel::buyStone(CoinType kind, int n)
{
    if (!isCanBuyStone(kind, n)) {
        return false;
    }
    decreaseCoin(getStonePrice(kind) * n);
    return addStone(kind, n);
}

void UserDataModel::startCalculate(std::int64_t now, double nowMs)
{
    m_startTime = static_cast<std::int32_t>(now);
    m_lastCalculateTime = nowMs;
    m_lastCreateCoinTime = nowMs;
    m_isAlive = true;
    m_trialLevel = 1;
    m_lastDiedTime = 0;

    updateBaseIncreaseEXPSpeed();
    std::vector<int> expired;
    updateIncreaseEXPSpeedWithItemOnline(0, expired, nowMs);
    updateEXPSpeedByTap(0, false, false);

    appendRareEnemySchedule(m_startTime);

    std::uint32_t id = nextEnemyID();
    while (m_enemyInScreen.size() <= kRefillEnemiesUpTo) {
        m_enemyInScreen.emplace_back(getEnemyNormalEXP(), EnemyType::Normal, nowMs, id++);
    }

    if (!m_fullFillCoin) {
        for (int i = 0; i < kStartingCoins; ++i) {
            addCoinToScreen(kStartingCoinValue, CoinType::Gold);
        }
        m_lastCreateCoinTime = nowMilliseconds();
        m_fullFillCoin = true;
    }
}

// ---- Purchases, upgrades, formation, summoning --------------------------------------------------

bool UserDataModel::isSoldierAttacking(int id) const
{
    for (const auto& [slot, soldierID] : m_attackingFellow) {
        if (soldierID == id) {
            return true;
        }
    }
    SoldierModel* row = models()->modelForSoldier(id);
    if (!row) {
        return false;
    }
    SoldierType type = row->getType();
    return type == SoldierType::SpecialAttack || type == SoldierType::Offline || type == SoldierType::Click;
}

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
    if (!addNewSoldier(UserSoldierModel::create(id, 1), placed)) {
        return false;
    }
    if (price < m_EXP) {
        m_EXP -= price;
    } else {
        m_EXP = 0;
    }
    if (countsForLevels(row->getType())) {
        ++m_numOfLevelFeelow;
    }
    return true;
}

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
    if (isPlacedType(type)) {
        sortAttackingFellow();
    }
    return true;
}

bool UserDataModel::setSoldierPosition(int slot, int id)
{
    SoldierModel* row = models()->modelForSoldier(id);
    if (!row || !isPlacedType(row->getType())) {
        return false;
    }
    for (const auto& [taken, soldierID] : m_attackingFellow) {
        if (soldierID == id) {
            return false;
        }
    }
    m_attackingFellow[slot] = id;
    sortAttackingFellow();
    return true;
}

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

bool UserDataModel::addNewSoldier(std::unique_ptr<UserSoldierModel> soldier, bool& placed)
{
    placed = false;
    if (!soldier || m_userFellows.count(soldier->getID())) {
        return false;
    }
    int id = soldier->getID();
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
    MonsterCost* cost = models()->modelForSoldier(id)->getCostMonster();
    m_stoneRed -= cost->getStoneRed();
    m_stoneGreen -= cost->getStoneGreen();
    m_stoneBlue -= cost->getStoneBlue();
    m_stoneYellow -= cost->getStoneYellow();
    m_stoneSpecial -= cost->getStoneSpecial();
    decreaseCoin(cost->getCoin());
    addNewSoldier(UserSoldierModel::create(id, 1), placed);
    increaseFellowLevelCount();
    return true;
}

engine::RefPtr<engine::Array> UserDataModel::getAlchemyList() const
{
    engine::RefPtr<engine::Array> all = models()->getAlchemyMonsterIDArray(m_killedBossLevel);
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
    return !isHaveItem(id) && row && m_coin >= 0 && static_cast<std::uint64_t>(m_coin) >= row->getCostBuy();
}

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
    ++m_fieldLevel;
    decreaseCoin(models()->modelForFieldLevel(m_fieldLevel)->getCost());
    return true;
}

bool UserDataModel::isCanUpgradeTrial() const
{
    TrialModel* next = models()->modelForTrial(m_trialLevel + 1);
    return next && m_EXP >= next->getCost();
}

int UserDataModel::upgradeTrial()
{
    if (TrialModel* next = models()->modelForTrial(m_trialLevel + 1)) {
        m_EXP -= next->getCost();
        ++m_trialLevel;
    }
    return m_trialLevel;
}

// ---- Life, five days, boss, trial ---------------------------------------------------------------

std::int64_t UserDataModel::getPlayedTimeFromStartTo(std::int64_t t) const
{
    if (!isGameStarted()) {
        return 0;
    }
    return t - m_startTime - m_stopCountDownValue;
}

std::int64_t UserDataModel::getRemainingTime() const
{
    if (!isGameStarted()) {
        return kGameLengthSeconds;
    }
    return kGameLengthSeconds - getPlayedTimeFromStartTo(engine::Clock::timeSeconds());
}

std::int64_t UserDataModel::getRemainingTimeCurrentlyInBoss() const
{
    if (!isGameStarted()) {
        return kGameLengthSeconds;
    }
    std::int64_t t = m_lastBossBeginTime > 0 ? m_lastBossBeginTime : engine::Clock::timeSeconds();
    std::int64_t left = m_startTime + kGameLengthSeconds - t;
    return left > 0 ? left : 0;
}

void UserDataModel::dieNow()
{
    m_isAlive = false;
    m_lastDiedTime = nowMilliseconds();
}

void UserDataModel::revived()
{
    m_isAlive = true;
    m_lastDiedTime = 0;
    CommonFunction::myEffectPlayWithFile("Jingle_Revival.mp3");
}

bool UserDataModel::reviveByGold()
{
    if (m_coin < kRevivalPriceGold) {
        return false;
    }
    decreaseCoin(kRevivalPriceGold);
    revived();
    // The time spent dead up to now earns nothing.
    m_lastCalculateTime = std::max(m_lastCalculateTime, nowMilliseconds());
    return true;
}

bool UserDataModel::revivedByItem()
{
    if (!isHaveItem(kRevivalItemID)) {
        return false;
    }
    revived();
    removeItem(kRevivalItemID);
    m_lastCalculateTime = std::max(m_lastCalculateTime, nowMilliseconds());
    return true;
}

float UserDataModel::getChangeToWinTrial(int level, double baseSpeed) const
{
    double x = baseSpeed * 1800;
    double high = 10 * x;
    double low = 0.1 * x;
    TrialModel* row = models()->modelForTrial(level);
    double reward = row ? row->getRewardQuantity() : 0.0;
    if (reward > high) {
        return 0.2f;
    }
    if (reward < low) {
        return 0.7f;
    }
    if (!(high > low)) {
        // No base speed at all: nothing to compare the reward with, so the easiest chance applies
        // instead of a division by zero.
        return 0.7f;
    }
    float t = static_cast<float>(0.5 - (reward - (low + high) * 0.5) / (high - low));
    return static_cast<float>(t * (0.7 - 0.2) + 0.2);
}

double UserDataModel::getTrialReward() const
{
    TrialModel* row = models()->modelForTrial(m_trialLevel);
    return row ? row->getRewardQuantity() : 100.0;
}
