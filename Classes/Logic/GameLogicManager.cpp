// GameLogicManager: the shared instance, the lifecycle (start, stop, reset, saving), the frame
// update and the player's actions. Its observers and events live in GameLogicManagerEvents.cpp, its
// reminders in GameLogicManagerReminders.cpp.
#include "Logic/GameLogicManager.h"

#include "Logic/GameLogicManagerShared.h"
#include "Logic/ModelManager.h"
#include "Platform/NativeInterface.h"
#include "Storage/SavedGameStore.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

#include <algorithm>
#include <cstdlib>

using gamelogic::kSecondsPerDay;
using gamelogic::rareTimeSeconds;

namespace {

constexpr const char* kAdvertKey = "showAdSplashDead";
constexpr float kSaveInterval = 10.0f;
constexpr float kAdvertDelay = 5.0f;
// The gold from the platform shell arrives one frame later.
constexpr float kOneFrame = 0.016666668f;

engine::RefPtr<GameLogicManager>& sharedSlot()
{
    static engine::RefPtr<GameLogicManager> manager;
    return manager;
}

// The shared instance while it lives. A plain pointer, unlike the slot above, stays readable
// through the whole of the program's exit, so an observer destroyed after the slot finds null
// here rather than a destroyed holder.
GameLogicManager* g_liveManager = nullptr;

// How long one step of the tap bonus lasts for a tap count: quicker taps decay quicker.
double tapIntervalForCount(int count)
{
    // Two taps or fewer give a step of 1000 ms, fifteen or more 125 ms. handleUserTap picks the
    // step when a tap raises the count; decayTaps lowers the count without picking a new one.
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

} // namespace

// Creates the instance on the first call but neither loads the save nor starts the frames;
// startGameLogic does both.
GameLogicManager* GameLogicManager::sharedManager()
{
    auto& manager = sharedSlot();
    if (!manager) {
        manager = engine::createAndInit<GameLogicManager>();
        g_liveManager = manager.get();
    }
    return manager.get();
}

// Never creates an instance: null before the first sharedManager call and again once the
// destructor has run.
GameLogicManager* GameLogicManager::existingManager()
{
    return g_liveManager;
}

// Does not go through stopGameLogic, so nothing is saved here. Timers and actions stop before the
// instance is released, and the next sharedManager call builds a new one.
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

GameLogicManager::~GameLogicManager()
{
    // From here on observers that go away have nobody to unregister from.
    if (g_liveManager == this) {
        g_liveManager = nullptr;
    }
}

bool GameLogicManager::init()
{
    if (!Node::init()) {
        return false;
    }
    m_lastTapTime = 0;
    return true;
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void GameLogicManager::lazyLoadUserData()
{
    // Loads once only; a second load would replace the progress in memory with what the file
    // holds.
    if (m_userData) {
        return;
    }
    std::string message;
    if (!UserDataModel::claimSaveFolder(kSaveFileName, message)) {
        // Two instances on one folder would overwrite each other's progress.
        engine::logError("%s; this instance exits rather than play on the same files", message.c_str());
        std::exit(kSecondInstanceExitCode);
    }
    // Reached only after the folder is claimed. The call can leave a text in m_damagedSaveKeptAs
    // for takeDamagedSaveNotice, and a null result falls back to a default record.
    m_userData = UserDataModel::createFromFile(kSaveFileName, &m_damagedSaveKeptAs);
    if (!m_userData) {
        m_userData = UserDataModel::createDefault();
    }
}

std::string GameLogicManager::takeDamagedSaveNotice()
{
    std::string keptAs;
    // The swap empties the member, so the notice is handed out once and a second call returns an
    // empty text.
    keptAs.swap(m_damagedSaveKeptAs);
    return keptAs;
}

// Runs the online items over the credited time and reports each one that ran out. Callers with no
// play time to account for pass 0. The expired ids stay in m_expiredItems, which update reads
// afterwards to see whether the speed has to be worked out again.
void GameLogicManager::runItemPass(double creditedMs, double nowMs)
{
    m_expiredItems.clear();
    m_userData->updateIncreaseEXPSpeedWithItemOnline(creditedMs, m_expiredItems, nowMs);
    for (int id : m_expiredItems) {
        reportChangeItemInfo(id);
    }
}

// Redoes the base speed, then the items, then the tap bonus with the current tap count. It reports
// no speed itself, so callers send reportNewEXPSpeed afterwards.
void GameLogicManager::refreshSpeeds(double nowMs)
{
    m_userData->updateBaseIncreaseEXPSpeed();
    runItemPass(0, nowMs);
    m_userData->updateEXPSpeedByTap(m_tapCount, true, false);
}

void GameLogicManager::startGameLogic()
{
    // A second start while running would repeat the offline catch-up and the scheduling below.
    if (isRunning()) {
        return;
    }
    // The manager enters its running state by its own call; stopGameLogic pairs it with onExit.
    onEnter();
    lazyLoadUserData();
    double nowMs = engine::Clock::milliseconds();
    // Frame time counts from here, so the first update does not take the time away as play;
    // updateEXPOffline handles that time below.
    m_frameMonotonicMs = engine::Clock::monotonicMilliseconds();
    m_offlineReport = OfflineReport();
    if (m_userData->isGameStarted()) {
        std::int64_t now = engine::Clock::timeSeconds();
        m_userData->updateBaseIncreaseEXPSpeed();
        // Measured around the one catch-up, so the summary reports exactly what was credited.
        const double gameStartMs = static_cast<double>(m_userData->getStartTime()) * 1000.0;
        // The start time is in seconds and the last calculation in milliseconds, hence the factor.
        // Taking the later one keeps a last calculation of 0 from making the absence reach back
        // before the game began.
        const double leftAtMs = std::max(m_userData->getLastCalculateTime(), gameStartMs);
        const double expBefore = m_userData->getEXP();
        const bool deadBefore = !m_userData->getIsAlive();
        m_userData->updateEXPOffline(now, nowMs);
        m_offlineReport.made = true;
        m_offlineReport.awayMs = std::max(nowMs - leftAtMs, 0.0);
        m_offlineReport.expGained = m_userData->getEXP() - expBefore;
        m_offlineReport.revived = deadBefore && m_userData->getIsAlive();
        runItemPass(0, nowMs);
        // Taps do not outlive a stop: play resumes with no tap bonus.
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
        // The latest birth among the rare enemies dates the wave. With three minutes to live, a
        // wave born 50 seconds ago gets a timer of 130 seconds; an overdue one gets 0.
        for (const EnemyStruct& enemy : m_userData->getEnemyInScreen()) {
            if (enemy.type == EnemyType::Rare) {
                youngest = std::max(youngest, enemy.timeBorn);
            }
        }
        double left = (youngest + UserDataModel::kRareWaveSeconds * 1000.0 - nowMs) / 1000.0;
        scheduleOnce(&GameLogicManager::rareEnemyMustEscape, static_cast<float>(std::max(left, 0.0)));
    }
    reportAliveStatus(m_userData->getIsAlive());
    // A battle still marked as open in the loaded record has to end here, or update would return
    // early on every frame.
    endBattleWithBoss();
    scheduleUpdate();
    schedule(&GameLogicManager::updateSave, kSaveInterval);
}

OfflineReport GameLogicManager::takeOfflineReport()
{
    // Read once: the stored report is cleared, so a later call gets an empty one until the next
    // start fills it.
    OfflineReport report = m_offlineReport;
    m_offlineReport = OfflineReport();
    return report;
}

void GameLogicManager::stopGameLogic()
{
    // This also drops the rare wave's escape timer; startGameLogic sets it again from the enemies'
    // birth times.
    unscheduleAllSelectors();
    // What the shell credited in the last frame goes into this save, not into a frame that may
    // never come.
    const bool credited = m_userData && applyShellCredits();
    if (m_userData) {
        // Ends the battle before the save, so the time it gives back is in the file.
        endBattleWithBoss();
        if (m_userData->isGameStarted()) {
            checkScheduleNotification(engine::Clock::timeSeconds(), 1);
            checkScheduleSpecialNotification();
            saveUserData(false);
        } else if (credited) {
            // A game that has not begun is otherwise not saved here, but gold just credited must
            // reach the file.
            saveUserData(false);
        }
    }
    // Going to the background or quitting: a save still on the saving thread lands first.
    SavedGameStore::waitForSaves();
    if (isRunning()) {
        // From here isRunning is false, and creditFromShell applies and saves a credit at once
        // instead of waiting for a frame.
        onExit();
    }
}

void GameLogicManager::resetGame()
{
    // Stopping first also leaves the running state; otherwise startGameLogic at the end would
    // return at its first check and no timers would be set.
    stopGameLogic();
    if (m_userData) {
        unscheduleAllSelectors();
        m_userData->resetData();
        saveUserData(false);
        // The remembered countdown values are cleared so that one left from the old game cannot
        // suppress the new game's first report.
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
    // The record must count as started before startGameLogic runs, since that skips its catch-up
    // for a game that has not begun.
    m_userData->startCalculate(engine::Clock::timeSeconds(), engine::Clock::milliseconds());
    // Set here too because startGameLogic returns at once when the frames already run. Without it
    // the first frame would count the wait before the new game as elapsed play.
    m_frameMonotonicMs = engine::Clock::monotonicMilliseconds();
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
    // The timer also runs before a game has begun; nothing is written then.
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
    // The time that passed since EXP was last accounted for, whatever the wall clock was set to
    // meanwhile (a boss battle's time is accounted for after it, as the wall clock's is).
    double monotonicMs = engine::Clock::monotonicMilliseconds();
    // The mark moves only further down, past the early returns, so a frame that leaves early keeps
    // its time for a later one. The result is never negative.
    double elapsedMs = std::max(monotonicMs - m_frameMonotonicMs, 0.0);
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
    // The end is reported before stopGameLogic saves and stops the timers; the return keeps this
    // frame from crediting anything after that save.
    if (played > UserDataModel::kGameLengthSeconds) {
        reportEndTime();
        stopGameLogic();
        return;
    }

    // The countdown stands still while a stop-clock item lasts.
    std::int64_t left = UserDataModel::kGameLengthSeconds - played;
    // The countdown is read at the moment the item ends, which does not move from frame to frame,
    // so it shows one fixed value. The bought time is in milliseconds: bought at 5000000 with an
    // effect of 600 seconds, it reads second 5600.
    if (UserItemModel* stopClock = user->getCurrentItemStopClock()) {
        ItemModel* row = ModelManager::sharedManager()->modelForItem(stopClock->getID());
        std::int64_t effect = row ? row->getEffectTimeInSeconds() : 0;
        auto bought = static_cast<std::int64_t>(stopClock->getBoughtTime() / 1000.0);
        left = UserDataModel::kGameLengthSeconds - user->getPlayedTimeFromStartTo(bought + effect);
    }
    // Frames within the same second report nothing; observers hear only a changed value.
    if (static_cast<int>(left) != m_lastCountDown) {
        m_lastCountDown = static_cast<int>(left);
        reportCountDown(m_lastCountDown);
    }

    m_secondAccumulator += static_cast<double>(dt);
    // Subtracting one second keeps the remainder: 1.25 becomes 0.25, so uneven frames do not make
    // the rare enemy check drift.
    if (m_secondAccumulator >= 1.0) {
        m_secondAccumulator -= 1.0;
        checkRareEnemyTime(now, nowMs);
    }

    // Time up to this frame is now taken: a living party gets it through creditOnlineEXP, a dead
    // one earns nothing for it.
    m_frameMonotonicMs = monotonicMs;
    if (user->getIsAlive()) {
        double creditedMs = 0;
        double before = user->getEXP();
        // Returns the EXP earned by play and fills creditedMs, the time the item pass below uses
        // in place of the frame's length.
        double gained = user->creditOnlineEXP(nowMs, elapsedMs, creditedMs);
        if (gained <= 0 && user->getEXP() != before) {
            // Only time away was credited (the clock was put forward).
            reportNewEXP(user->getEXP());
        }
        if (gained > 0) {
            reportNewEXP(user->getEXP());
            m_appeared.clear();
            m_disappeared.clear();
            // Enemies are worn down by the play gain only; the branch above, for time away, passes
            // nothing to them.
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
        // The party revives 30 minutes after its death, which may lie before this frame when
        // frames were missed.
        double revival = user->getLastDiedTime() + UserDataModel::kDeathDurationMs;
        if (nowMs >= revival) {
            user->revived();
            // Play resumes at the moment of revival: the dead time before it earns nothing.
            user->setLastCalculateTime(std::max(user->getLastCalculateTime(), revival));
            // The time since the revival has passed too; it is credited at the next frame.
            m_frameMonotonicMs -= std::max(nowMs - user->getLastCalculateTime(), 0.0);
            reportAliveStatus(true);
            reportNewEXPSpeed(user->getExpSpeedOnline());
        } else {
            // A dead party earns nothing, so no EXP is owed for this time after a revival (a clock
            // set back leaves the last calculation where it was).
            user->setLastCalculateTime(std::max(user->getLastCalculateTime(), nowMs));
            // Cut to whole seconds, so 1500 ms left shows 1, and reported only when that number
            // changes.
            int deadLeft = static_cast<int>((revival - nowMs) / 1000.0);
            if (deadLeft != m_lastDeadCountDown) {
                m_lastDeadCountDown = deadLeft;
                reportDiedCountDown(deadLeft);
            }
        }
    }

    m_createdCoins.clear();
    // Called outside the alive check, so the field is updated for a dead party too.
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
    // Nothing decays before the first tap, or while the clock, set back, reads earlier than the
    // last one.
    if (!(nowMs > m_lastTapTime) || m_lastTapTime <= 0) {
        return;
    }
    double gap = nowMs - m_lastTapTime;
    // Takes off one tap for each full step and moves the last tap time along, so the rest carries
    // over. With 7 taps, a step of 250 ms and a gap of 600 ms, the count falls to 5 and 100 ms
    // remain towards the next step.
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
    // The new list is the return value and the removed enemies come back through the argument, so
    // both are ready for the single report that follows.
    m_appeared = m_userData->createRareEnemy(m_userData->getEnemyRareEXP(), nowMs, m_disappeared);
    reportEnemyChanges();
    scheduleOnce(&GameLogicManager::rareEnemyMustEscape, escapeDelay);
    reportRareBegin();
}

void GameLogicManager::checkRareEnemyTime(std::int64_t now, double nowMs)
{
    engine::Array* times = m_userData->getRareEnemyTime();
    // Works from the front and stops at the first time still to come, so the list has to be in
    // ascending order. After a long pause several due times are used up in one call.
    while (times && !times->empty()) {
        auto* text = times->objectAtIndexAs<engine::String>(0);
        if (!text) {
            // An entry that is no text is dropped; left in place, it would keep the loop from ever
            // ending.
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
        // A due time is used up even when no wave could begin, so it is not tried again later. Its
        // reminder is cancelled as well, since the moment has passed with the game open.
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
    // A timer that finds no rare enemy left to send away stays silent, so no end of wave is
    // announced.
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
    // A soldier that does not count as attacking leaves the speed alone, so nothing is worked out
    // again for it.
    if (m_userData->isSoldierAttacking(id)) {
        refreshSpeeds(engine::Clock::milliseconds());
        reportNewEXP(m_userData->getEXP());
        reportNewEXPSpeed(m_userData->getExpSpeedOnline());
    }
    reportBuyFellow(id);
    // Set by the purchase itself; only then has the formation changed and need its observers hear
    // of it.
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
    // The gold price is looked up before the unlock so the coin report can carry the amount spent.
    // A missing row or cost counts as 0 and sends no coin report.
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
    // A refused move returns before any speed is worked out or reported, so observers never hear
    // of a formation that was not set.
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
    // Only the item and tap parts are redone; the base speed is left as it is, unlike in
    // refreshSpeeds.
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
    // Read after the upgrade: a row's cost is the price of reaching its level, so the new level's
    // row holds the gold just paid.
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
    // For gold the value is the amount. For a stone it is the kind's number, so one stone is added
    // however large the value; kinds outside the two ranges are ignored.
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
    // The stone must still lie on the field, matched by value and kind. Otherwise nothing is
    // credited and no disappearance is reported.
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
    // Stored as a whole day number, by the same division isAlreadySharedTwitterToday uses, so the
    // two agree until the day number changes.
    m_userData->setLastShareTwitterDay(
        static_cast<std::int32_t>(engine::Clock::timeSeconds() / kSecondsPerDay));
    increaseCoin(amount);
}

bool GameLogicManager::isAlreadySharedTwitterToday() const
{
    return m_userData &&
           m_userData->getLastShareTwitterDay() == engine::Clock::timeSeconds() / kSecondsPerDay;
}

void GameLogicManager::creditFromShell(std::function<void()> credit)
{
    if (!credit) {
        return;
    }
    // The credit sits in the queue, not in the delayed action, so stopGameLogic can still apply it
    // if that frame never comes. An action that finds the queue already empty does nothing, so no
    // credit runs twice.
    m_shellCredits.push_back(std::move(credit));
    if (isRunning()) {
        runAction(engine::Sequence::create({engine::DelayTime::create(kOneFrame),
                                            engine::CallFunc::create([this] { applyShellCredits(); })}));
        return;
    }
    // No frame is coming (the app is away or closing, and its last save may already be written):
    // the credit and its save happen now.
    engine::logInfo(
        "GameLogicManager: a credit from the shell while the game is stopped; applied and saved now");
    // The record must be loaded first, because increaseCoin drops the gold when there is none.
    lazyLoadUserData();
    applyShellCredits();
    saveUserData(false);
}

bool GameLogicManager::applyShellCredits()
{
    if (m_shellCredits.empty()) {
        return false;
    }
    // A credit may report another one; those wait for the next call.
    std::vector<std::function<void()>> credits;
    // Emptying the queue first also protects the loop: a credit that adds another would otherwise
    // grow the vector being walked.
    credits.swap(m_shellCredits);
    for (const std::function<void()>& credit : credits) {
        credit();
    }
    // Tells stopGameLogic that there is something to save.
    return true;
}

void GameLogicManager::increaseCoinForAndroid(std::int64_t amount)
{
    auto grant = static_cast<std::int32_t>(amount);
    creditFromShell([this, grant] { increaseCoin(grant); });
}

// Returns the speed step the tap brought, or 0 when the tap does not count: game stopped or not
// begun, time up, or party dead.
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
    // At the limit further taps add nothing to the count, but they still renew the last tap time
    // below, which holds off the decay.
    if (m_tapCount < kMaxTapCount) {
        ++m_tapCount;
        m_tapInterval = tapIntervalForCount(m_tapCount);
    }
    double step = m_userData->updateEXPSpeedByTap(m_tapCount, true, m_userData->getHavingRareEnemy());
    // The limit is the float epsilon: a smaller step counts as no change and is not reported.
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
    // The prize is read before the draw, so the win below pays the reward as it stood when the
    // gamble was made.
    double prize = m_userData->getTrialReward();
    // lrand48 gives 0 up to 2^31 - 1 and the factor is 2^-31, so the draw lies between 0 and 1.
    float draw = static_cast<float>(engine::Random::lrand48()) * 4.6566128730773926e-10f;
    engine::logDebug("Prob : %f", static_cast<double>(draw));
    // A draw equal to the chance loses: with a chance of 0.25, 0.24 wins and 0.25 does not.
    if (draw >= m_userData->getChangeToWinTrial()) {
        scheduleOnce([this](float dt) { showAdSplashDead(dt); }, kAdvertKey, kAdvertDelay);
        m_userData->dieNow();
        reportAliveStatus(false);
        reportNewEXPSpeed(m_userData->getExpSpeedOnline());
        // The death is saved now instead of at the next ten-second save.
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
    // Out-of-range levels go to the nearest boss: 0 becomes 1 and 7 becomes 2.
    level = std::clamp(level, 1, 2);
    double needed = level == 1 ? UserDataModel::kBossOneEXP : UserDataModel::kBossTwoEXP;
    // EXP alone decides the battle, and exactly the needed amount wins. Both outcomes are saved at
    // once.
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
    // For whole gold this means at least the price: having exactly the price is enough.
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

// The start is kept in seconds, and any value above 0 makes update return early until
// endBattleWithBoss clears it.
void GameLogicManager::beginBattleWithBoss()
{
    if (m_userData) {
        m_userData->setLastBossBeginTime(engine::Clock::timeSeconds());
    }
}

void GameLogicManager::endBattleWithBoss()
{
    // May be called with no battle open, as the start and stop of the game do; it then changes
    // nothing.
    if (!m_userData || m_userData->getLastBossBeginTime() <= 0) {
        return;
    }
    std::int64_t duration = engine::Clock::timeSeconds() - m_userData->getLastBossBeginTime();
    // A battle of 40 seconds moves a start time of 1000 to 1040, so the played time comes out 40
    // seconds shorter. If the clock was set back the start stays put, but the mark is still
    // cleared so the frames go on.
    if (duration > 0) {
        // The battle does not count against the five days.
        m_userData->setStartTime(m_userData->getStartTime() + duration);
    }
    m_userData->setLastBossBeginTime(0);
}

std::int64_t GameLogicManager::getGameRemainingTime() const
{
    // Before a record is loaded the full length of the game is given.
    return m_userData ? m_userData->getRemainingTime() : UserDataModel::kGameLengthSeconds;
}
