// Enemies on the home field, rare waves, the gold coins that appear on the gold field, treasure
// stones and buying stones with gold.
#include "Logic/UserDataModel.h"
#include "Logic/UserDataModelShared.h"
#include "Platform/CommonFunction.h"
#include "engine/base/Random.h"

#include <algorithm>
#include <cstdio>

using userdata::kMinEnemies;
using userdata::kRefillEnemiesUpTo;
using userdata::nowMilliseconds;

namespace {

// Gold level thresholds of the all-time gold, and the treasure delay factor of each level.
constexpr std::int64_t kCoinLevelThresholds[] = {0,     3000,  8000,  15000, 24000, 34000,
                                                 46000, 59000, 74000, 90000, 108000};
// The entry for gold level n sits at index n - 1 and counts steps of five seconds: 71 means 355 s
// between stones at level 1, and 19 means 95 s at level 11. It must stay as long as
// kCoinLevelThresholds, because calculateDelayTreasure() indexes it with a level counted from that
// table.
constexpr int kTreasureDelayFactors[] = {71, 57, 47, 40, 35, 31, 28, 25, 23, 21, 19};
// The highest level getCoinLevel() can answer. isMaxCoinLevel() in the header has its own fixed
// limit of 10, so a longer table needs that limit changed too.
constexpr int kCoinLevelCount = static_cast<int>(std::size(kCoinLevelThresholds));

// One gold coin every five seconds.
constexpr double kCoinIntervalMs = 5000.0;
// Field and stone counts of a full field (more than this many and no coin is made).
constexpr std::size_t kCoinLoopLimit = 24;

} // namespace

// ---- Enemies and rare waves ---------------------------------------------------------------------

double UserDataModel::getEnemyNormalEXP() const
{
    // A speed of 3 EXP per second gives an enemy of 60 EXP; a speed of 0.5 would give 10 and is
    // raised to 20, so an enemy has EXP to lose even when the speed is 0.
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
    // The map key is the soldier id, so owning the soldier is enough; its level plays no part.
    return std::any_of(m_userFellows.begin(), m_userFellows.end(),
                       [](const auto& entry) { return entry.first > 2; });
}

std::uint32_t UserDataModel::nextEnemyID() const
{
    // An id is unique only among the enemies on the field: numbering restarts here once the field
    // is empty, so ids of dead enemies can come back.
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
    // The caller must pass an id above those still on the field, since nothing here checks for a
    // clash. A field that already holds upTo enemies is left as it is.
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
    // The largest id has to be found before the list is cleared. Counting on from it keeps the
    // rare enemies apart from the ones just handed out in `removed`: ids 4 to 9 are followed by 10
    // to 15, and an empty field gets 1 to 6.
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
            // `front` refers into the vector and is invalid after this erase, which is why it is
            // copied to `died` first.
            m_enemyInScreen.erase(m_enemyInScreen.begin());
            // The wave ends with the death of its last rare enemy, even when normal enemies are
            // still on the field.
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
    // This also covers a field that was empty on entry, where no enemy absorbed the EXP: it is
    // filled to the minimum and reported as changed.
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
        // Enemies about to escape count too, so the replacements never share an id with an entry
        // just put into `escaped`.
        largest = std::max(largest, it->id);
        // The comparison is strict: an enemy born at 1,000,000 ms is still there at 1,180,000 ms
        // and escapes after that.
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
    // No time is passed in, so the replacements are born at the current wall clock, whatever the
    // age of the wave.
    refillNormalEnemies(kMinEnemies, largest + 1, nowMilliseconds(), appeared);
    m_havingRareEnemy = false;
    return escaped.size() != escapedBefore || appeared.size() != appearedBefore;
}

void UserDataModel::appendRareEnemySchedule(std::int64_t fromSeconds)
{
    // An existing schedule is kept, and the new times go behind it without sorting.
    if (!m_rareEnemyTime) {
        m_rareEnemyTime = engine::Array::create();
    }
    std::int64_t sum = 0;
    // Gaps of 3000 to about 4000 s are summed until they reach 432000, which makes between 108 and
    // 144 entries per call.
    do {
        // lrand48() yields 0 to 2^31 - 1, so the division gives 0 to about 1000 and the gap starts
        // at 3000 s.
        float draw = static_cast<float>(engine::Random::lrand48()) / 2147483.75f + 3000.0f;
        auto gap = static_cast<std::int64_t>(draw);
        sum += gap;
        char text[32];
        const std::int64_t appearsAt = fromSeconds + sum + gap;
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(appearsAt));
        m_rareEnemyTime->addObject(engine::String::create(text));
    } while (sum < kGameLengthSeconds);
}

// ---- Gold coins, treasure and stones ------------------------------------------------------------

int UserDataModel::getCoinLevel() const
{
    // The level is the number of thresholds reached: a total of 7999 passes 0 and 3000 and gives
    // level 2, while 8000 gives level 3.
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
    // Zero means the timer has never run; the first stone is then due one full delay from now.
    if (m_lastTreasureTime == 0) {
        m_lastTreasureTime = nowMs;
    } else if (m_lastTreasureTime > nowMs) {
        return;
    } else {
        // An overdue stone restarts the timer from now, so stones missed during an absence are not
        // made up one by one.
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
    // `kind` is written only when a stone is really made. The counter is read before it goes up,
    // so the very first stone sees 0 and comes out red.
    kind = randomStone(m_stoneRed, m_stoneGreen, m_stoneBlue, m_stoneYellow, m_numOfStoneAppear);
    ++m_numOfStoneAppear;
    // A stone carries the number of its kind as its value. addCoinToScreen() takes only values
    // above 0, so a stone kind must not be numbered 0.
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
    // From the fifth stone on, or with a negative count, the weights decide.
    if (appeared >= 0 && appeared < 4) {
        return kOrder[appeared];
    }
    int least = std::min({red, green, blue, yellow});
    // The weights must follow the order of kOrder, because the drawn index is looked up there.
    // Holding red 3, green 1, blue 2 and yellow 1 makes the least 1 and the weights 2, 10, 5 and
    // 10.
    int weights[4] = {weightByNumOfStone(red, least), weightByNumOfStone(green, least),
                      weightByNumOfStone(blue, least), weightByNumOfStone(yellow, least)};
    int index = CommonFunction::getRandomByWeight(weights, 4);
    return kOrder[std::clamp(index, 0, 3)];
}

void UserDataModel::updateCoinsOnField(double nowMs, std::vector<CoinStruct>& created)
{
    // The first call only starts the clock: nothing is owed yet, so the loop does not run.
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
        // The treasure timer is looked at only when a coin is due, and before the check for a full
        // field, so a stone can still appear when there is no room for gold.
        if (m_nextTreasureTime <= nowMs) {
            CoinType kind = CoinType::Gold;
            if (createTreasure(nowMs, kind)) {
                created.emplace_back(static_cast<std::int64_t>(kind), kind);
            }
            // The timer restarts even if createTreasure() refused because a stone already lies
            // there; otherwise the stone would stay due on every pass.
            reCalculateTreasureTime(nowMs);
        }
        if (count > kCoinLoopLimit) {
            // The field is full: the owed coins come once coins are picked up.
            break;
        }
        // The value follows the moment the coin was due, not the present: a coin due 12342 s into
        // the game is worth 32, however late it is made.
        std::int64_t value = valueOfCoinCreateAt(static_cast<std::int64_t>(cursor / 1000.0), m_startTime);
        count = addCoinToScreen(value, CoinType::Gold);
        cursor += kCoinIntervalMs;
        left -= kCoinIntervalMs;
        m_lastCreateCoinTime = cursor;
        created.emplace_back(value, CoinType::Gold);
    }
    // With 12 s owed, two coins are made and the last 2 s are lost. When no coin was made the
    // stored time must stay, or frames shorter than five seconds would never add up to a coin.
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
    // A price of 0 marks a kind that is not for sale; without this test any amount of it would
    // count as affordable.
    return price != 0 && m_coin >= price * n;
}

bool UserDataModel::buyStone(CoinType kind, int n)
{
    // decreaseCoin() stops at 0 instead of refusing, so without this check a player short of gold
    // would still get the stones.
    if (!isCanBuyStone(kind, n)) {
        return false;
    }
    decreaseCoin(getStonePrice(kind) * n);
    return addStone(kind, n);
}
