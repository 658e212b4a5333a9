#include "Logic/GameLogicManager.h"

#include "Logic/DataTableRow.h"
#include "Logic/ModelManager.h"
#include "Platform/LocalNotification.h"
#include "Platform/NativeInterface.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kAdvertKey = "showAdSplashDead";
constexpr float kSaveInterval = 10.0f;
constexpr float kAdvertDelay = 5.0f;
// The gold from the platform shell arrives one frame later.
constexpr float kOneFrame = 0.016666668f;
constexpr std::int64_t kSecondsPerDay = 86400;

engine::RefPtr<GameLogicManager>& sharedSlot()
{
    static engine::RefPtr<GameLogicManager> manager;
    return manager;
}

// How long one step of the tap bonus lasts for a tap count: quicker taps decay quicker.
double tapIntervalForCount(int count)
{
    if (count <= 2) {
        return 1000;
    }
    if (count <= 6) {
        return 500;
    }
    if (count <= 14) {
        return 250;
    }
    return 125;
}

// A scheduled rare time: the text as a decimal, truncated to a whole second (0 when it does not parse).
std::int64_t rareTimeSeconds(const engine::String& text)
{
    return static_cast<std::int64_t>(DataTableRow::parseDecimal(text.getString()).value_or(0.0));
}

std::string formatKey(const char* format, long long value)
{
    char key[48];
    std::snprintf(key, sizeof key, format, value);
    return key;
}

} // namespace

GameLogicManager* GameLogicManager::sharedManager()
{
    auto& manager = sharedSlot();
    if (!manager) {
        manager = engine::createAndInit<GameLogicManager>();
    }
    return manager.get();
}

void GameLogicManager::resetForTesting()
{
    auto& manager = sharedSlot();
    if (manager) {
        manager->unscheduleAllSelectors();
        manager->stopAllActions();
        if (manager->isRunning()) {
            manager->onExit();
        }
        manager.reset();
    }
}

GameLogicManager::GameLogicManager()
{
    m_appeared.reserve(16);
    m_disappeared.reserve(16);
    m_expiredItems.reserve(8);
    m_createdCoins.reserve(kMaxTapCount + 8);
}

GameLogicManager::~GameLogicManager() = default;

bool GameLogicManager::init()
{
    if (!Node::init()) {
        return false;
    }
    m_lastTapTime = 0;
    return true;
}

// ---- Observers ----------------------------------------------------------------------------------

void GameLogicManager::addObserver(GameLogicObserver* observer)
{
    if (!observer || std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end()) {
        return;
    }
    m_observers.push_back(observer);
}

void GameLogicManager::removeObserver(GameLogicObserver* observer)
{
    if (!observer) {
        return;
    }
    if (m_notifyDepth > 0) {
        // An event is being delivered: leave a hole that the walk skips and close it afterwards.
        for (auto& entry : m_observers) {
            if (entry == observer) {
                entry = nullptr;
                m_observersNeedCompaction = true;
            }
        }
        return;
    }
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

std::size_t GameLogicManager::getObserverCount() const
{
    return static_cast<std::size_t>(std::count_if(m_observers.begin(), m_observers.end(),
                                                  [](GameLogicObserver* o) { return o != nullptr; }));
}

template <typename Event> void GameLogicManager::notify(Event&& event)
{
    // Observers added while an event is delivered first hear the next one; removed ones hear
    // nothing more.
    ++m_notifyDepth;
    std::size_t count = m_observers.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (GameLogicObserver* observer = m_observers[i]) {
            event(observer);
        }
    }
    if (--m_notifyDepth == 0 && m_observersNeedCompaction) {
        m_observersNeedCompaction = false;
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), nullptr), m_observers.end());
    }
}

void GameLogicManager::reportNewCoin(std::int64_t coin, std::int64_t change)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeCoin(coin, change); });
}
void GameLogicManager::reportNewEXP(double exp)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeEXP(exp); });
}
void GameLogicManager::reportNewEXPSpeed(double speed)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeEXPIncreaseSpeed(speed); });
}
void GameLogicManager::reportCountDown(int seconds)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeCountDown(seconds); });
}
void GameLogicManager::reportPartyChange()
{
    notify([](GameLogicObserver* o) { o->gameLogicDidChangePartyInfo(); });
}
void GameLogicManager::reportBuyFellow(int id)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidBuySoldier(id); });
}
void GameLogicManager::reportUpgradeFelow(int id, int level)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidUpgradeSoldier(id, level); });
}
void GameLogicManager::reportDidCreateCoin(std::int64_t value)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidCreateCoin(value); });
}
void GameLogicManager::reportAppearEnemy(const EnemyStruct& enemy)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidAppearEnemy(enemy); });
}
void GameLogicManager::reportDisappearEnemy(const EnemyStruct& enemy)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidDisappearEnemy(enemy); });
}
void GameLogicManager::reportChangeItemInfo(int itemID)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeItemInfo(itemID); });
}
void GameLogicManager::reportAliveStatus(bool alive)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeAliveStatus(alive); });
}
void GameLogicManager::reportDiedCountDown(int seconds)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeDeadCountDown(seconds); });
}
void GameLogicManager::reportAppearStone(CoinType kind, std::int64_t value)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidCreateStone(kind, value); });
}
void GameLogicManager::reportDisappearStone(CoinType kind, std::int64_t value)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidDisappearStone(kind, value); });
}
void GameLogicManager::reportEndTime()
{
    notify([](GameLogicObserver* o) { o->gameLogicDidEndGameTime(); });
}
void GameLogicManager::reportRareBegin()
{
    notify([](GameLogicObserver* o) { o->gameLogicRareTimeBegin(); });
}
void GameLogicManager::reportRareEnd()
{
    notify([](GameLogicObserver* o) { o->gameLogicRareTimeEnd(); });
}
void GameLogicManager::reportChangeStone()
{
    notify([](GameLogicObserver* o) { o->gameLogicDidChangeStone(); });
}
void GameLogicManager::reportFieldChange(int level)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidChangeField(level); });
}
void GameLogicManager::reportNewMonster()
{
    notify([](GameLogicObserver* o) { o->gameLogicHaveNewMonster(); });
}
void GameLogicManager::reportAppearCoinFromTreasure(const std::vector<CoinStruct>& coins)
{
    notify([&](GameLogicObserver* o) { o->gameLogicDidCreateCoinFromTreasure(coins); });
}

void GameLogicManager::reportEnemyChanges()
{
    for (const EnemyStruct& enemy : m_disappeared) {
        reportDisappearEnemy(enemy);
    }
    for (const EnemyStruct& enemy : m_appeared) {
        reportAppearEnemy(enemy);
    }
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void GameLogicManager::lazyLoadUserData()
{
    if (m_userData) {
        return;
    }
    m_userData = UserDataModel::createFromFile(kSaveFileName);
    if (!m_userData) {
        m_userData = UserDataModel::createDefault();
    }
}

void GameLogicManager::runItemPass(double creditedMs, double nowMs)
{
    m_expiredItems.clear();
    m_userData->updateIncreaseEXPSpeedWithItemOnline(creditedMs, m_expiredItems, nowMs);
    for (int id : m_expiredItems) {
        reportChangeItemInfo(id);
    }
}

void GameLogicManager::refreshSpeeds(double nowMs)
{
    m_userData->updateBaseIncreaseEXPSpeed();
    runItemPass(0, nowMs);
    m_userData->updateEXPSpeedByTap(m_tapCount, true, false);
}

void GameLogicManager::startGameLogic()
{
    if (isRunning()) {
        return;
    }
    onEnter();
    lazyLoadUserData();
    double nowMs = engine::Clock::milliseconds();
    if (m_userData->isGameStarted()) {
        std::int64_t now = engine::Clock::timeSeconds();
        m_userData->updateBaseIncreaseEXPSpeed();
        m_userData->updateEXPOffline(now, nowMs);
        runItemPass(0, nowMs);
        m_tapCount = 0;
        m_userData->updateEXPSpeedByTap(0, true, false);
        checkCleanNotification(now, nowMs);
    }
    m_disappeared.clear();
    m_appeared.clear();
    // Without a running game the field is empty and stays so until the new game fills it (with ids
    // from 0); refilling it here would announce enemies and a wave's end that never were.
    if (m_userData->isGameStarted() && m_userData->checkEscapeAllRare(nowMs, m_disappeared, m_appeared)) {
        reportEnemyChanges();
        reportRareEnd();
    }
    if (m_userData->getHavingRareEnemy() && !isScheduled(&GameLogicManager::rareEnemyMustEscape)) {
        // A wave still inside its three minutes (the app was away only briefly) escapes when its time
        // is up, as it would have with the app open.
        double youngest = 0;
        for (const EnemyStruct& enemy : m_userData->getEnemyInScreen()) {
            if (enemy.type == EnemyType::Rare) {
                youngest = std::max(youngest, enemy.timeBorn);
            }
        }
        double left = (youngest + UserDataModel::kRareWaveSeconds * 1000.0 - nowMs) / 1000.0;
        scheduleOnce(&GameLogicManager::rareEnemyMustEscape, static_cast<float>(std::max(left, 0.0)));
    }
    reportAliveStatus(m_userData->getIsAlive());
    endBattleWithBoss();
    scheduleUpdate();
    schedule(&GameLogicManager::updateSave, kSaveInterval);
}

void GameLogicManager::stopGameLogic()
{
    unscheduleAllSelectors();
    if (m_userData) {
        endBattleWithBoss();
        if (m_userData->isGameStarted()) {
            checkScheduleNotification(engine::Clock::timeSeconds(), 1);
            checkScheduleSpecialNotification();
            saveUserData(false);
        }
    }
    if (isRunning()) {
        onExit();
    }
}

void GameLogicManager::resetGame()
{
    stopGameLogic();
    if (m_userData) {
        unscheduleAllSelectors();
        m_userData->resetData();
        saveUserData(false);
        m_lastCountDown = 0;
        m_lastDeadCountDown = 0;
        m_lastTapTime = 0;
        m_tapInterval = 0;
        m_tapCount = 0;
    }
    startGameLogic();
}

bool GameLogicManager::startNewGame()
{
    lazyLoadUserData();
    if (m_userData->isGameStarted()) {
        return false;
    }
    m_userData->startCalculate(engine::Clock::timeSeconds(), engine::Clock::milliseconds());
    reportNewCoin(m_userData->getCoin(), 0);
    reportNewEXP(m_userData->getEXP());
    reportNewEXPSpeed(m_userData->getExpSpeedOnline());
    startGameLogic();
    return true;
}

void GameLogicManager::saveUserData(bool inBackground)
{
    if (m_userData) {
        m_userData->saveToFile(kSaveFileName, inBackground);
    }
}

void GameLogicManager::updateSave(float /*dt*/)
{
    if (m_userData && m_userData->isGameStarted()) {
        saveUserData(true);
    }
}

void GameLogicManager::saveDataImmediately()
{
    saveUserData(true);
    schedule(&GameLogicManager::updateSave, kSaveInterval);
}

// ---- The frame ----------------------------------------------------------------------------------

void GameLogicManager::update(float dt)
{
    UserDataModel* user = m_userData.get();
    if (!user || !user->isGameStarted()) {
        return;
    }
    double nowMs = engine::Clock::milliseconds();
    std::int64_t now = engine::Clock::timeSeconds();
    std::int64_t played = user->getPlayedTimeFromStartTo(now);

    // A boss battle freezes the world; its time is given back when it ends.
    if (user->getLastBossBeginTime() > 0) {
        return;
    }
    if (played > UserDataModel::kGameLengthSeconds) {
        reportEndTime();
        stopGameLogic();
        return;
    }

    // The countdown stands still while a stop-clock item lasts.
    std::int64_t left = UserDataModel::kGameLengthSeconds - played;
    if (UserItemModel* stopClock = user->getCurrentItemStopClock()) {
        ItemModel* row = ModelManager::sharedManager()->modelForItem(stopClock->getID());
        std::int64_t effect = row ? row->getEffectTimeInSeconds() : 0;
        auto bought = static_cast<std::int64_t>(stopClock->getBoughtTime() / 1000.0);
        left = UserDataModel::kGameLengthSeconds - user->getPlayedTimeFromStartTo(bought + effect);
    }
    if (static_cast<int>(left) != m_lastCountDown) {
        m_lastCountDown = static_cast<int>(left);
        reportCountDown(m_lastCountDown);
    }

    m_secondAccumulator += dt;
    if (m_secondAccumulator >= 1.0) {
        m_secondAccumulator -= 1.0;
        checkRareEnemyTime(now, nowMs);
    }

    if (user->getIsAlive()) {
        double creditedMs = 0;
        double gained = user->creditOnlineEXP(nowMs, creditedMs);
        if (gained > 0) {
            reportNewEXP(user->getEXP());
            m_appeared.clear();
            m_disappeared.clear();
            if (user->decreaseEXPInEnemy(gained, m_appeared, m_disappeared)) {
                reportEnemyChanges();
            }
            runItemPass(creditedMs, nowMs);
            if (!m_expiredItems.empty()) {
                // The speed must drop as soon as a boost runs out, not at the next tap.
                user->updateEXPSpeedByTap(m_tapCount, true, false);
                reportNewEXPSpeed(user->getExpSpeedOnline());
            }
            decayTaps(nowMs);
        }
    } else {
        double revival = user->getLastDiedTime() + UserDataModel::kDeathDurationMs;
        if (nowMs >= revival) {
            user->revived();
            // Play resumes at the moment of revival: the dead time before it earns nothing.
            user->setLastCalculateTime(std::max(user->getLastCalculateTime(), revival));
            reportAliveStatus(true);
            reportNewEXPSpeed(user->getExpSpeedOnline());
        } else {
            // A dead party earns nothing, so no EXP is owed for this time after a revival.
            user->setLastCalculateTime(nowMs);
            int deadLeft = static_cast<int>((revival - nowMs) / 1000.0);
            if (deadLeft != m_lastDeadCountDown) {
                m_lastDeadCountDown = deadLeft;
                reportDiedCountDown(deadLeft);
            }
        }
    }

    m_createdCoins.clear();
    user->updateCoinsOnField(nowMs, m_createdCoins);
    for (const CoinStruct& coin : m_createdCoins) {
        if (coin.type == CoinType::Gold) {
            reportDidCreateCoin(coin.value);
        } else {
            reportAppearStone(coin.type, coin.value);
        }
    }
}

void GameLogicManager::decayTaps(double nowMs)
{
    if (!(nowMs > m_lastTapTime) || m_lastTapTime <= 0) {
        return;
    }
    double gap = nowMs - m_lastTapTime;
    while (m_tapCount > 0 && gap > m_tapInterval) {
        --m_tapCount;
        gap -= m_tapInterval;
        m_lastTapTime += m_tapInterval;
        m_userData->updateEXPSpeedByTap(m_tapCount, true, false);
        reportNewEXPSpeed(m_userData->getExpSpeedOnline());
    }
}

void GameLogicManager::beginRareWave(double nowMs, float escapeDelay)
{
    m_disappeared.clear();
    m_appeared = m_userData->createRareEnemy(m_userData->getEnemyRareEXP(), nowMs, m_disappeared);
    reportEnemyChanges();
    scheduleOnce(&GameLogicManager::rareEnemyMustEscape, escapeDelay);
    reportRareBegin();
}

void GameLogicManager::checkRareEnemyTime(std::int64_t now, double nowMs)
{
    engine::Array* times = m_userData->getRareEnemyTime();
    while (times && !times->empty()) {
        auto* text = times->objectAtIndexAs<engine::String>(0);
        if (!text) {
            times->removeObjectAtIndex(0);
            continue;
        }
        std::int64_t t = rareTimeSeconds(*text);
        if (t > now) {
            break;
        }
        if (m_userData->canAppearRareEnemy()) {
            beginRareWave(nowMs, static_cast<float>(UserDataModel::kRareWaveSeconds));
        }
        times->removeObjectAtIndex(0);
        cancelNotificationAt(t);
    }
}

void GameLogicManager::rareEnemyMustEscape(float /*dt*/)
{
    if (!m_userData) {
        return;
    }
    m_disappeared.clear();
    m_appeared.clear();
    if (m_userData->escapeAllRare(m_disappeared, m_appeared)) {
        reportEnemyChanges();
        reportRareEnd();
    }
}

// ---- Player actions -----------------------------------------------------------------------------

bool GameLogicManager::buyFellow(int id)
{
    if (!m_userData) {
        return false;
    }
    bool placed = false;
    if (!m_userData->buySoldier(id, placed)) {
        return false;
    }
    if (m_userData->isSoldierAttacking(id)) {
        refreshSpeeds(engine::Clock::milliseconds());
        reportNewEXP(m_userData->getEXP());
        reportNewEXPSpeed(m_userData->getExpSpeedOnline());
    }
    reportBuyFellow(id);
    if (placed) {
        reportPartyChange();
    }
    if (m_userData->isHaveNewMonsterMark()) {
        reportNewMonster();
    }
    return true;
}

bool GameLogicManager::upgradeFellow(int id)
{
    if (!m_userData || !m_userData->upgradeSoldier(id)) {
        return false;
    }
    if (m_userData->isSoldierAttacking(id)) {
        refreshSpeeds(engine::Clock::milliseconds());
        reportNewEXPSpeed(m_userData->getExpSpeedOnline());
    }
    reportNewEXP(m_userData->getEXP());
    UserSoldierModel* soldier = m_userData->getSoldier(id);
    reportUpgradeFelow(id, soldier ? soldier->getLevel() : 0);
    if (m_userData->isHaveNewMonsterMark()) {
        reportNewMonster();
    }
    return true;
}

bool GameLogicManager::unlockMonster(int id)
{
    if (!m_userData) {
        return false;
    }
    SoldierModel* row = ModelManager::sharedManager()->modelForSoldier(id);
    MonsterCost* cost = row ? row->getCostMonster() : nullptr;
    std::int64_t goldCost = cost ? cost->getCoin() : 0;
    bool placed = false;
    if (!m_userData->unlockMonster(id, placed)) {
        return false;
    }
    if (goldCost > 0) {
        reportNewCoin(m_userData->getCoin(), -goldCost);
    }
    reportChangeStone();
    refreshSpeeds(engine::Clock::milliseconds());
    reportNewEXPSpeed(m_userData->getExpSpeedOnline());
    reportBuyFellow(id);
    if (placed) {
        reportPartyChange();
    }
    if (m_userData->isHaveNewMonsterMark()) {
        reportNewMonster();
    }
    return true;
}

bool GameLogicManager::setFormation(int slot, int id)
{
    if (!m_userData || !m_userData->setSoldierPosition(slot, id)) {
        return false;
    }
    refreshSpeeds(engine::Clock::milliseconds());
    reportNewEXPSpeed(m_userData->getExpSpeedOnline());
    reportPartyChange();
    return true;
}

bool GameLogicManager::buyItem(int id)
{
    if (!m_userData || !m_userData->buyItem(id)) {
        return false;
    }
    ItemModel* row = ModelManager::sharedManager()->modelForItem(id);
    auto price = static_cast<std::int64_t>(row->getCostBuy());
    runItemPass(0, engine::Clock::milliseconds());
    m_userData->updateEXPSpeedByTap(m_tapCount, true, false);
    reportNewEXPSpeed(m_userData->getExpSpeedOnline());
    reportNewCoin(m_userData->getCoin(), -price);
    reportChangeItemInfo(id);
    return true;
}

bool GameLogicManager::upgradeFieldItem()
{
    if (!m_userData || !m_userData->upgradeField()) {
        return false;
    }
    int level = m_userData->getFieldLevel();
    FieldModel* row = ModelManager::sharedManager()->modelForFieldLevel(level);
    reportFieldChange(level);
    reportNewCoin(m_userData->getCoin(), -(row ? row->getCost() : 0));
    refreshSpeeds(engine::Clock::milliseconds());
    reportNewEXP(m_userData->getEXP());
    reportNewEXPSpeed(m_userData->getExpSpeedOnline());
    return true;
}

bool GameLogicManager::upgradeTrial()
{
    if (!m_userData || !m_userData->isCanUpgradeTrial()) {
        return false;
    }
    int before = m_userData->getTrialLevel();
    if (m_userData->upgradeTrial() != before) {
        reportNewEXP(m_userData->getEXP());
    }
    return true;
}

bool GameLogicManager::buyStone(CoinType kind)
{
    if (!m_userData || !m_userData->buyStone(kind, 1)) {
        return false;
    }
    reportChangeStone();
    reportNewCoin(m_userData->getCoin(), -UserDataModel::getStonePrice(kind));
    return true;
}

void GameLogicManager::collectCoin(std::int64_t value, CoinType kind)
{
    if (!m_userData) {
        return;
    }
    if (kind == CoinType::Gold) {
        m_userData->addCoin(value, CoinType::Gold);
        reportNewCoin(m_userData->getCoin(), value);
    } else if (kind >= CoinType::Red && kind <= CoinType::Special) {
        m_userData->addStone(kind, 1);
        m_userData->addCoin(value, kind);
        reportChangeStone();
    }
}

bool GameLogicManager::collectTreasure(CoinStruct coin)
{
    if (!m_userData || !coin.isStone()) {
        return false;
    }
    std::vector<CoinStruct> coins = m_userData->getCoinsInScreenValue();
    if (std::find(coins.begin(), coins.end(), coin) == coins.end()) {
        return false;
    }
    collectCoin(coin.value, coin.type);
    reportDisappearStone(coin.type, coin.value);
    return true;
}

void GameLogicManager::increaseCoin(std::int64_t amount)
{
    if (!m_userData) {
        return;
    }
    m_userData->increaseCoin(amount);
    reportNewCoin(m_userData->getCoin(), amount);
}

void GameLogicManager::increaseCoinByShareTwitter(std::int64_t amount)
{
    if (!m_userData) {
        return;
    }
    m_userData->setLastShareTwitterDay(
        static_cast<std::int32_t>(engine::Clock::timeSeconds() / kSecondsPerDay));
    increaseCoin(amount);
}

bool GameLogicManager::isAlreadySharedTwitterToday() const
{
    return m_userData &&
           m_userData->getLastShareTwitterDay() == engine::Clock::timeSeconds() / kSecondsPerDay;
}

void GameLogicManager::increaseCoinForAndroid(std::int64_t amount)
{
    auto grant = static_cast<std::int32_t>(amount);
    runAction(engine::Sequence::create({engine::DelayTime::create(kOneFrame),
                                        engine::CallFunc::create([this, grant] { increaseCoin(grant); })}));
}

double GameLogicManager::handleUserTap()
{
    if (!isRunning() || !m_userData || !m_userData->isGameStarted()) {
        return 0;
    }
    if (m_userData->getRemainingTime() <= 0) {
        reportEndTime();
        return 0;
    }
    if (!m_userData->getIsAlive()) {
        return 0;
    }
    if (m_tapCount < kMaxTapCount) {
        ++m_tapCount;
        m_tapInterval = tapIntervalForCount(m_tapCount);
    }
    double step = m_userData->updateEXPSpeedByTap(m_tapCount, true, m_userData->getHavingRareEnemy());
    if (static_cast<float>(step) > 1.1920929e-07f) {
        reportNewEXPSpeed(m_userData->getExpSpeedOnline());
    }
    m_lastTapTime = engine::Clock::milliseconds();
    return step;
}

bool GameLogicManager::playGamble(double& reward)
{
    reward = 0;
    if (!m_userData) {
        return false;
    }
    double prize = m_userData->getTrialReward();
    float draw = static_cast<float>(engine::Random::lrand48()) * 4.6566128730773926e-10f;
    engine::logDebug("Prob : %f", draw);
    if (draw >= m_userData->getChangeToWinTrial()) {
        scheduleOnce([this](float dt) { showAdSplashDead(dt); }, kAdvertKey, kAdvertDelay);
        m_userData->dieNow();
        reportAliveStatus(false);
        reportNewEXPSpeed(m_userData->getExpSpeedOnline());
        saveDataImmediately();
        return false;
    }
    reward = prize;
    m_userData->addEXP(prize);
    reportNewEXP(m_userData->getEXP());
    return true;
}

void GameLogicManager::showAdSplashDead(float /*dt*/)
{
    EngineExt::NativeInterface::showAdSplashDead();
}

bool GameLogicManager::playWithBoss(int level)
{
    if (!m_userData) {
        return false;
    }
    level = std::clamp(level, 1, 2);
    double needed = level == 1 ? UserDataModel::kBossOneEXP : UserDataModel::kBossTwoEXP;
    if (m_userData->getEXP() >= needed) {
        m_userData->setKilledBossLevel(level);
        saveDataImmediately();
        return true;
    }
    m_userData->dieNow();
    reportAliveStatus(false);
    reportNewEXPSpeed(0);
    saveDataImmediately();
    return false;
}

bool GameLogicManager::reviveByGold()
{
    if (!m_userData || !m_userData->reviveByGold()) {
        return false;
    }
    reportNewCoin(m_userData->getCoin(), -UserDataModel::kRevivalPriceGold);
    reportAliveStatus(true);
    reportNewEXPSpeed(m_userData->getExpSpeedOnline());
    return true;
}

bool GameLogicManager::reviveByItem()
{
    if (!m_userData || !m_userData->revivedByItem()) {
        return false;
    }
    reportAliveStatus(true);
    return true;
}

bool GameLogicManager::isCanReviveByGold() const
{
    return m_userData && m_userData->getCoin() > UserDataModel::kRevivalPriceGold - 1;
}

bool GameLogicManager::isCanReviveByItem() const
{
    return m_userData && m_userData->isHaveItem(UserDataModel::kRevivalItemID);
}

int GameLogicManager::getDeadRemainingTime() const
{
    if (!m_userData || m_userData->getIsAlive()) {
        return 0;
    }
    double left =
        UserDataModel::kDeathDurationMs - (engine::Clock::milliseconds() - m_userData->getLastDiedTime());
    // Past the 30 minutes the party is about to revive: never a negative countdown.
    return std::max(0, static_cast<int>(left / 1000.0));
}

void GameLogicManager::beginBattleWithBoss()
{
    if (m_userData) {
        m_userData->setLastBossBeginTime(static_cast<std::int32_t>(engine::Clock::timeSeconds()));
    }
}

void GameLogicManager::endBattleWithBoss()
{
    if (!m_userData || m_userData->getLastBossBeginTime() <= 0) {
        return;
    }
    std::int64_t duration = engine::Clock::timeSeconds() - m_userData->getLastBossBeginTime();
    if (duration > 0) {
        // The battle does not count against the five days.
        m_userData->setStartTime(static_cast<std::int32_t>(m_userData->getStartTime() + duration));
    }
    m_userData->setLastBossBeginTime(0);
}

std::int64_t GameLogicManager::getGameRemainingTime() const
{
    return m_userData ? m_userData->getRemainingTime() : UserDataModel::kGameLengthSeconds;
}

// ---- Reminders ----------------------------------------------------------------------------------

void GameLogicManager::scheduleNotificationAt(std::int64_t t, std::int64_t delay)
{
    LocalNotification::showFelloLocalNotification("レアモンスターが出現しました。", static_cast<int>(delay),
                                                  formatKey("rare_%lld", t));
}

void GameLogicManager::cancelNotificationAt(std::int64_t t)
{
    LocalNotification::cancelFelloLocalNotification(formatKey("rare_%lld", t));
}

void GameLogicManager::checkScheduleNotification()
{
    checkScheduleNotification(engine::Clock::timeSeconds(), 1);
}

void GameLogicManager::checkScheduleNotification(std::int64_t now, int count)
{
    if (!m_userData || !m_userData->canAppearRareEnemy() ||
        PrivateUserDefault::getBossType() == BossType::Egg) {
        return;
    }
    engine::Array* times = m_userData->getRareEnemyTime();
    if (!times) {
        return;
    }
    int scheduled = 0;
    std::size_t i = 0;
    while (i < times->count() && scheduled < count) {
        auto* text = times->objectAtIndexAs<engine::String>(i);
        if (!text) {
            times->removeObjectAtIndex(i);
            continue;
        }
        std::int64_t t = rareTimeSeconds(*text);
        if (t < now) {
            times->removeObjectAtIndex(i);
            cancelNotificationAt(t);
            continue;
        }
        scheduleNotificationAt(t, t - now);
        ++scheduled;
        ++i;
    }
}

void GameLogicManager::checkScheduleSpecialNotification()
{
    for (int i = 1; i <= 4; ++i) {
        LocalNotification::cancelFelloLocalNotification(formatKey("day_%lld", i));
    }
    LocalNotification::cancelFelloLocalNotification("lastday_12");
    LocalNotification::cancelFelloLocalNotification("lastday_1");
    LocalNotification::cancelFelloLocalNotification("lastday_0.5");
    if (!m_userData || !m_userData->isGameStarted()) {
        return;
    }
    std::int64_t now = engine::Clock::timeSeconds();
    std::int64_t start = now - m_userData->getPlayedTimeFromStartTo(now);
    for (int i = 1; i <= 4; ++i) {
        std::int64_t at = start + kSecondsPerDay * i;
        if (at > now) {
            char message[96];
            std::snprintf(message, sizeof message, "魔王の世界征服まであと%d日！", 5 - i);
            LocalNotification::showFelloLocalNotification(message, static_cast<int>(at - now),
                                                          formatKey("day_%lld", i));
        }
    }
    struct LastReminder {
        std::int64_t offset;
        const char* message;
        const char* key;
    };
    static constexpr LastReminder kLastReminders[] = {
        {388800, "魔王の世界征服まであと１２時間！", "lastday_12"},
        {428400, "魔王の世界征服まであと１時間！", "lastday_1"},
        {430200, "魔王の世界征服まであと３０分！", "lastday_0.5"},
    };
    for (const LastReminder& reminder : kLastReminders) {
        std::int64_t at = start + reminder.offset;
        if (at > now) {
            LocalNotification::showFelloLocalNotification(reminder.message, static_cast<int>(at - now),
                                                          reminder.key);
        }
    }
}

void GameLogicManager::checkCleanNotification(std::int64_t now, double nowMs)
{
    if (!m_userData) {
        return;
    }
    engine::Array* times = m_userData->getRareEnemyTime();
    while (times && !times->empty()) {
        auto* text = times->objectAtIndexAs<engine::String>(0);
        if (!text) {
            times->removeObjectAtIndex(0);
            continue;
        }
        std::int64_t t = rareTimeSeconds(*text);
        if (t >= now) {
            cancelNotificationAt(t);
            break;
        }
        times->removeObjectAtIndex(0);
        cancelNotificationAt(t);
        if (t + UserDataModel::kRareWaveSeconds - 1 >= now && m_userData->canAppearRareEnemy()) {
            // It came while the app was away, less than three minutes ago: it is still on.
            beginRareWave(nowMs, static_cast<float>(t + UserDataModel::kRareWaveSeconds - now));
        }
    }
}
