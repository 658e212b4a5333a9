// The one object through which the program reads and changes the game. It owns the player state,
// advances it every frame, saves it every 10 s, catches up the time the app was closed, schedules the
// reminders while the app is away, and tells every registered GameLogicObserver what changed.
// Screens call its operations and redraw in answer to the events; they never change the player
// state themselves.
//
// It is an engine node that is never added to a scene: startGameLogic() runs its enter step itself,
// which brings its per-frame update and its timers to life; stopGameLogic() cancels them all and
// runs its exit step. Main thread only.
//
// Units: milliseconds of wall-clock time as doubles, seconds since 1970 as whole numbers.
#pragma once

#include "Logic/GameLogicObserver.h"
#include "Logic/UserDataModel.h"
#include "engine/base/ListenerList.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the catch-up of the time away found when the game logic started on a running game: the
// welcome-back summary shows it rather than working anything out again.
struct OfflineReport {
    // A catch-up ran (false on a first launch and without a running game).
    bool made = false;
    // Wall-clock milliseconds from the last EXP calculation (the app's last frame or save) to the return.
    double awayMs = 0;
    // EXP credited for the time away, offline items included.
    double expGained = 0;
    // The party was wiped out when the app went away and revived while it was away.
    bool revived = false;
};

class GameLogicManager : public engine::Node {
public:
    // The name of the saved game in the writable folder (the file adds ".bin").
    static constexpr const char* kSaveFileName = "user-data.dat";
    // The exit status of an instance that found another one using its data folder.
    static constexpr int kSecondInstanceExitCode = 3;
    // Taps counted at most.
    static constexpr int kMaxTapCount = 20;

    static GameLogicManager* sharedManager();
    // The shared instance, or null when there is none (before the first sharedManager(), after
    // resetForTesting(), while it is being destroyed); never creates it.
    static GameLogicManager* existingManager();
    // Tests only: stops and drops the shared instance, so the next sharedManager() is a fresh one.
    static void resetForTesting();

    GameLogicManager();
    ~GameLogicManager() override;

    bool init() override;

    // The player state; null before lazyLoadUserData().
    UserDataModel* getUserData() const { return m_userData.get(); }
    // Tests only: uses this state instead of the saved file.
    void setUserDataForTesting(const engine::RefPtr<UserDataModel>& userData) { m_userData = userData; }

    // A null observer and one already registered are ignored.
    void addObserver(GameLogicObserver* observer);
    // Removes every registration of the observer; safe from inside an event.
    void removeObserver(GameLogicObserver* observer);
    std::size_t getObserverCount() const;

    // ---- Lifecycle ----------------------------------------------------------------------------

    // Loads the state if needed, catches up the time away, and starts the frame update and the save
    // timer. Does nothing while already running.
    void startGameLogic();
    // Cancels every timer (update, save, rare escape, advert), closes a boss battle, schedules the
    // reminders and saves in the foreground.
    void stopGameLogic();
    // Ends the game and keeps only what survives a reset (gold, stones); the game then counts as not
    // started until startNewGame().
    void resetGame();
    // Begins a new five days; false when a game is already running.
    bool startNewGame();
    void lazyLoadUserData();
    // The path the saved game was set aside as when it could not be read (nor its previous copy)
    // and a new game began; empty otherwise. Forgotten once taken: the player is told once.
    std::string takeDamagedSaveNotice();
    // The catch-up of the last start of the game logic.
    const OfflineReport& getOfflineReport() const { return m_offlineReport; }
    // The same, forgotten at once: a summary is shown for one return only.
    OfflineReport takeOfflineReport();
    void saveUserData(bool inBackground);
    // The 10 s timer: saves in the background while a game runs.
    void updateSave(float dt);
    // Saves in the background now and restarts the 10 s timer.
    void saveDataImmediately();

    // The frame update (see the .cpp for its stages).
    void update(float dt) override;

    // ---- Player actions -----------------------------------------------------------------------

    bool buyFellow(int id);
    bool upgradeFellow(int id);
    bool unlockMonster(int id);
    bool setFormation(int slot, int id);
    bool buyItem(int id);
    bool upgradeFieldItem();
    bool upgradeTrial();
    bool buyStone(CoinType kind);
    // Picks up a gold coin or stone the player touched on the gold field.
    void collectCoin(std::int64_t value, CoinType kind);
    // Picks up a stone lying on the gold field; false when it is not there.
    bool collectTreasure(CoinStruct coin);
    void increaseCoin(std::int64_t amount);
    void increaseCoinByShareTwitter(std::int64_t amount);
    bool isAlreadySharedTwitterToday() const;
    // What the platform shell credits (a purchase, reward points, a post to the sharing service):
    // `credit` runs on the next frame, as every result from the shell is applied, and never later
    // than the next save of the state. Going to the background or quitting applies what still
    // waits before its save; a credit that arrives while the logic is stopped (the app away or
    // closing) is applied and saved at once, so a paid purchase is never lost. A purchase's gold,
    // counters and analytics event are one credit, applied together.
    void creditFromShell(std::function<void()> credit);
    // Applies every credit from the shell still waiting, in the order reported; answers whether
    // there was one.
    bool applyShellCredits();
    std::size_t getWaitingShellCredits() const { return m_shellCredits.size(); }
    // Reward points from the shell: creditFromShell of that much gold (32 bits, as the shell's int).
    void increaseCoinForAndroid(std::int64_t amount);
    // A tap on the home field; answers the EXP speed step it added (0 when it did not count).
    double handleUserTap();
    // The trial cave: `reward` receives the EXP won (0 on a loss). Answers whether the party won.
    bool playGamble(double& reward);
    // The Demon King fight of `level` (1 or 2): won when the EXP held is enough; a loss kills.
    bool playWithBoss(int level);
    bool reviveByGold();
    bool reviveByItem();
    bool isCanReviveByGold() const;
    bool isCanReviveByItem() const;
    // Whole seconds until the party revives by itself; 0 while alive.
    int getDeadRemainingTime() const;
    // The boss battle screen calls these when it enters and leaves: the world stands still between.
    void beginBattleWithBoss();
    void endBattleWithBoss();
    // Seconds left of the five days.
    std::int64_t getGameRemainingTime() const;
    static std::int64_t valueOfCoinCreateAt(std::int64_t at, std::int64_t start)
    {
        return UserDataModel::valueOfCoinCreateAt(at, start);
    }
    int upgradeItem(int /*id*/) { return 0; }

    // The scheduled end of a rare wave.
    void rareEnemyMustEscape(float dt);

    // ---- Reminders ----------------------------------------------------------------------------

    void scheduleNotificationAt(std::int64_t t, std::int64_t delay);
    void cancelNotificationAt(std::int64_t t);
    // Schedules the next `count` rare-wave reminders, dropping times already past.
    void checkScheduleNotification(std::int64_t now, int count);
    void checkScheduleNotification();
    // The countdown reminders: each remaining day, then 12 hours, 1 hour and 30 minutes before the end.
    void checkScheduleSpecialNotification();
    // On return: cancels the reminders and starts a rare wave that came less than three minutes ago.
    void checkCleanNotification(std::int64_t now, double nowMs);

    // ---- Events -------------------------------------------------------------------------------

    void reportNewCoin(std::int64_t coin, std::int64_t change);
    void reportNewEXP(double exp);
    void reportNewEXPSpeed(double speed);
    void reportCountDown(int seconds);
    void reportPartyChange();
    void reportBuyFellow(int id);
    void reportUpgradeFelow(int id, int level);
    void reportDidCreateCoin(std::int64_t value);
    void reportAppearEnemy(const EnemyStruct& enemy);
    void reportDisappearEnemy(const EnemyStruct& enemy);
    void reportChangeItemInfo(int itemID);
    void reportAliveStatus(bool alive);
    void reportDiedCountDown(int seconds);
    void reportAppearStone(CoinType kind, std::int64_t value);
    void reportDisappearStone(CoinType kind, std::int64_t value);
    void reportEndTime();
    void reportRareBegin();
    void reportRareEnd();
    void reportChangeStone();
    void reportFieldChange(int level);
    void reportNewMonster();
    void reportAppearCoinFromTreasure(const std::vector<CoinStruct>& coins);

    // Tap counters (the HUD and tests read them).
    int getTapCount() const { return m_tapCount; }
    double getTapInterval() const { return m_tapInterval; }
    double getLastTapTime() const { return m_lastTapTime; }

private:
    template <typename Event> void notify(Event&& event);
    // Base speed, the online item pass (announcing expired items) and the tap bonus for the current
    // count without the rare boost.
    void refreshSpeeds(double nowMs);
    // The online item pass with no play time credited; announces each item that ran out.
    void runItemPass(double creditedMs, double nowMs);
    // A rare wave replaces the enemies; its escape comes `escapeDelay` seconds later.
    void beginRareWave(double nowMs, float escapeDelay);
    void reportEnemyChanges();
    void checkRareEnemyTime(std::int64_t now, double nowMs);
    void decayTaps(double nowMs);
    void showAdSplashDead(float dt);

    engine::RefPtr<UserDataModel> m_userData;
    OfflineReport m_offlineReport;
    std::string m_damagedSaveKeptAs;
    double m_lastTapTime = 0;
    int m_lastCountDown = 0;
    int m_lastDeadCountDown = 0;
    double m_tapInterval = 9223372036854775808.0;
    double m_secondAccumulator = 0;
    // The monotonic clock when EXP was last accounted for (a frame outside a boss battle, or the start
    // of the game logic), in milliseconds.
    double m_frameMonotonicMs = 0;
    int m_tapCount = 0;

    // In registration order; an observer removed during an event hears nothing more, one added
    // during an event first hears the next.
    engine::ListenerList<GameLogicObserver*> m_observers;

    // Scratch lists reused every frame, so a frame in which nothing appears allocates nothing.
    std::vector<EnemyStruct> m_appeared;
    std::vector<EnemyStruct> m_disappeared;
    std::vector<int> m_expiredItems;
    std::vector<CoinStruct> m_createdCoins;
    // Credits from the shell not yet applied (see creditFromShell).
    std::vector<std::function<void()>> m_shellCredits;
};
