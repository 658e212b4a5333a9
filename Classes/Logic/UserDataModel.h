// Everything that belongs to one player's game: gold, EXP, stones, owned soldiers and items, the
// formation, the enemies and coins on the field, the clocks of the five-day game, death, treasure and
// boss state, and every rule that changes them. Owned by GameLogicManager, which runs the rules from
// its frame update and tells the screens what changed; screens never change it directly.
//
// Units: wall-clock times in milliseconds are doubles (EXP crediting, deaths, enemies, items, coins,
// treasure); times in whole seconds since 1970 (game start, boss battle, rare waves) are integers.
// EXP is a double, gold a signed 64-bit number.
#pragma once

#include "Logic/CoinStruct.h"
#include "Logic/EnemyStruct.h"
#include "Logic/GameKinds.h"
#include "Logic/SavedRecordCache.h"
#include "Logic/UserItemModel.h"
#include "Logic/UserSoldierModel.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class UserDataModel : public engine::Ref {
public:
    // The five days of the game, in seconds.
    static constexpr std::int64_t kGameLengthSeconds = 432000;
    // How long a wiped-out party waits before it revives by itself, in milliseconds.
    static constexpr double kDeathDurationMs = 1800000.0;
    static constexpr std::int64_t kRevivalPriceGold = 10000;
    // The item that revives the party at once.
    static constexpr int kRevivalItemID = 100;
    // The soldier whose level raises the EXP earned while the app is closed.
    static constexpr int kOfflineBoostSoldierID = 1002;
    // EXP needed to win the first and the second Demon King fight.
    static constexpr double kBossOneEXP = 3000000000.0;
    static constexpr double kBossTwoEXP = 2000000000000000.0;
    // At most this many coins and stones lie on the gold field.
    static constexpr std::size_t kMaxCoinsInScreen = 25;
    // A rare wave escapes this long after it came, in seconds.
    static constexpr std::int64_t kRareWaveSeconds = 180;

    UserDataModel();
    ~UserDataModel() override;
    UserDataModel(const UserDataModel&) = delete;
    UserDataModel& operator=(const UserDataModel&) = delete;

    // ---- Creation -----------------------------------------------------------------------------

    // A fresh state: alive, no game running, field and trial level 1, nothing owned.
    static engine::RefPtr<UserDataModel> createDefault();
    // Reads the saved file (writable path + name + ".bin"); null when there is none or it is unusable.
    // `keptAs` (when given) receives the path an unusable save was set aside as (see
    // SavedGameStore::load), empty when there was nothing damaged.
    static engine::RefPtr<UserDataModel> createFromFile(const std::string& name,
                                                        std::string* keptAs = nullptr);

    // Fills a freshly constructed state from a saved record; false when it is null or lacks a
    // required key.
    virtual bool init(engine::Dictionary* dictionary);
    // Alive, no EXP, no gold; computes the base speed. Answers true.
    virtual bool init();

    // ---- Saved record -------------------------------------------------------------------------

    // The saved record of the whole state.
    engine::RefPtr<engine::Dictionary> toDictionary() const;
    // The record; for a save it may share records kept from the previous save (never to be changed).
    engine::RefPtr<engine::Dictionary> buildRecord(bool forSaving) const;
    // Writes the saved file. In the background: hands the record to the saving thread and answers
    // true (a failure there is logged). In the foreground: writes at once and answers whether the
    // file now holds it (a failure is logged).
    bool saveToFile(const std::string& name, bool inBackground);
    // Writes one save under the save lock, as the saving thread does; takes a heap copy of the save
    // (a SavedGameStore::Save*: text, path and place in the order of saves) and frees it.
    static void* saveToFileThread(void* textCopy);
    // Takes the lock of the folder of the saved file `name` for this process; false, with a sentence
    // naming the other process in `message`, when another instance holds it.
    static bool claimSaveFolder(const std::string& name, std::string& message);
    // The one process-wide lock held by every write of the saved file and by resetData().
    static std::mutex& saveMutex();

    // ---- Accessors ----------------------------------------------------------------------------

    virtual std::int64_t getTotalCoinAllTime() const { return m_totalCoinAllTime; }
    virtual int getStoneRed() const { return m_stoneRed; }
    virtual int getStoneBlue() const { return m_stoneBlue; }
    virtual int getStoneGreen() const { return m_stoneGreen; }
    virtual int getStoneYellow() const { return m_stoneYellow; }
    virtual int getStoneSpecial() const { return m_stoneSpecial; }
    virtual int getFieldLevel() const { return m_fieldLevel; }
    virtual double getCurrentIncreaseEXPSpeedWithItem() const { return m_currentIncreaseEXPSpeedWithItem; }
    virtual double getBaseIncreaseEXPSpeed() const { return m_baseIncreaseEXPSpeed; }
    virtual float getBaseTapMultifier() const { return m_baseTapMultifier; }
    virtual double getEXP() const { return m_EXP; }
    virtual std::int64_t getCoin() const { return m_coin; }
    virtual double getLastCalculateTime() const { return m_lastCalculateTime; }
    // Seconds since the epoch, kept in 64 bits (the record's text holds the same number).
    virtual std::int64_t getStartTime() const { return m_startTime; }
    virtual double getLastCreateCoinTime() const { return m_lastCreateCoinTime; }
    // Copies of the containers; the soldier and item pointers are lent.
    virtual std::vector<CoinStruct> getCoinsInScreenValue() const { return m_coinsInScreen; }
    virtual std::map<int, UserItemModel*> getUserItems() const;
    virtual std::map<int, UserSoldierModel*> getUserFellows() const;
    // Formation slot (0 to 5) → soldier id.
    virtual std::map<int, int> getAttackingFellow() const { return m_attackingFellow; }
    virtual bool getIsAlive() const { return m_isAlive; }
    virtual double getLastDiedTime() const { return m_lastDiedTime; }
    virtual int getTrialLevel() const { return m_trialLevel; }
    // Front first.
    virtual std::vector<EnemyStruct> getEnemyInScreen() const { return m_enemyInScreen; }
    // The scheduled rare-wave times (decimal texts of seconds since 1970, ascending), or null.
    virtual engine::Array* getRareEnemyTime() const { return m_rareEnemyTime.get(); }
    virtual bool getHavingRareEnemy() const { return m_havingRareEnemy; }
    virtual double getLastTreasureTime() const { return m_lastTreasureTime; }
    virtual double getNextTreasureTime() const { return m_nextTreasureTime; }
    virtual int getKilledBossLevel() const { return m_killedBossLevel; }
    virtual std::int64_t getLastBossBeginTime() const { return m_lastBossBeginTime; }
    virtual int getNumOfStoneAppear() const { return m_numOfStoneAppear; }
    virtual int getNumOfLevelFeelow() const { return m_numOfLevelFeelow; }
    virtual std::int32_t getLastShareTwitterDay() const { return m_lastShareTwitterDay; }
    virtual void setLastShareTwitterDay(std::int32_t day) { m_lastShareTwitterDay = day; }

    // Seconds added to the five days by stop-clock items.
    std::int32_t getStopCountDownValue() const { return m_stopCountDownValue; }
    float getCurrentTapMultifier() const { return m_currentTapMultifier; }
    bool getFullFillCoin() const { return m_fullFillCoin; }
    // Monster id as "%d" → "1" (new, not yet seen) or "0" (seen); null until the first mark.
    engine::Dictionary* getNewMonsterMark() const { return m_newMonsterMark.get(); }
    // Number of coins and stones on the gold field.
    std::size_t getCoinsInScreenCount() const { return m_coinsInScreen.size(); }
    std::size_t getEnemyCount() const { return m_enemyInScreen.size(); }

    // Boss battle bookkeeping (GameLogicManager opens and closes the battle).
    void setLastBossBeginTime(std::int64_t seconds) { m_lastBossBeginTime = seconds; }
    void setStartTime(std::int64_t seconds) { m_startTime = seconds; }
    void setKilledBossLevel(int level) { m_killedBossLevel = level; }
    // Time (wall-clock ms) up to which EXP has been credited; the frame moves it while dead.
    void setLastCalculateTime(double ms)
    {
        m_lastCalculateTime = ms;
        m_onlineOwedMs = 0;
    }

    // ---- Lookups ------------------------------------------------------------------------------

    // The owned soldier, or null.
    UserSoldierModel* getSoldier(int id) const;
    // Owned with level ≥ 1.
    bool isHaveSoldier(int id) const;
    // The soldier id in that formation slot, or 0.
    int getSoldierIDAtPosition(int slot) const;
    bool isHaveItem(int id) const;
    // The held item, or null.
    UserItemModel* getItem(int id) const;
    // A five-day game is running (startTime is not 0).
    bool isGameStarted() const { return m_startTime != 0; }
    // The online EXP speed while alive, 0 while dead (EXP per second).
    double getExpSpeedOnline() const { return m_isAlive ? m_expSpeedOnline : 0.0; }

    // ---- Gold, EXP and stones -----------------------------------------------------------------

    // Adds to the gold and to the all-time total; answers the gold now.
    std::int64_t increaseCoin(std::int64_t amount);
    // Spends gold, leaving 0 when the amount is all the gold or more; answers the gold now.
    std::int64_t decreaseCoin(std::int64_t amount);
    // Picks up the first coin on the field equal to (value, kind): removes it and, for gold, adds its
    // value. A coin that is not on the field adds nothing. Answers the gold now.
    std::int64_t addCoin(std::int64_t value, CoinType kind);
    // Puts a coin on the field when value is above 0; answers the number of coins there.
    std::size_t addCoinToScreen(std::int64_t value, CoinType kind);
    // The coins' saved forms, in field order.
    engine::RefPtr<engine::Array> getCoinsInScreenArray() const;
    double addEXP(double amount);
    // Adds n stones of a coloured kind; false (nothing changes) for gold or an unknown kind.
    bool addStone(CoinType kind, int n);
    // Stones held of a kind (0 for gold).
    int getStoneCount(CoinType kind) const;

    // ---- Reset --------------------------------------------------------------------------------

    // Back to "no game running" under the save lock. Gold, stones, tap factors, base speed and the
    // last share day survive.
    void resetData();

    // ---- EXP economy --------------------------------------------------------------------------

    // Base speed from the formation, the special attacks and the field, and the base tap factor.
    void updateBaseIncreaseEXPSpeed();
    // The online item pass: applies active online and click items, charges them `creditedMs` of use,
    // and drops the ones that ran out (their ids go to `expired`). Answers whether an active item of a
    // counted kind was found.
    bool updateIncreaseEXPSpeedWithItemOnline(double creditedMs, std::vector<int>& expired, double nowMs);
    // The tap bonus for `taps` counted taps (×10 during a rare wave when rareBoost); answers the speed
    // step of the last tap. `counted` has no effect.
    double updateEXPSpeedByTap(int taps, bool counted, bool rareBoost);
    // EXP per second while the app is closed.
    double getBaseExpSpeedOffline(bool alive) const;
    // Credits the time since the last calculation as offline time, reviving the party on the way when
    // its 30 minutes ran out meanwhile; answers the EXP now.
    double updateEXPOffline(std::int64_t now, double nowMs);
    // Credits one offline stretch [fromMs, toMs]; answers the EXP now.
    double updateEXPOfflineWithAliveStatus(double toMs, double fromMs, bool alive);
    // The frame's EXP step. `elapsedMs` is the time that passed since the previous frame (from the
    // monotonic clock), `nowMs` the wall clock. While the wall clock agrees with the time that passed
    // (within kClockChangeToleranceMs), the online speed is credited from the last calculation up to
    // nowMs. When the clock was changed, only the time that passed is credited online; whatever more
    // the wall clock moved on counts as time away, at the offline speed, within the game's five days;
    // a clock set back credits nothing more (the last calculation stays ahead of it). Answers the EXP
    // gained online (0 when none); `creditedMs` receives the play time that gain accounts for.
    double creditOnlineEXP(double nowMs, double elapsedMs, double& creditedMs);
    static constexpr double kClockChangeToleranceMs = 1000.0;

    // ---- Enemies, rare waves, coins, treasure, stones -----------------------------------------

    // EXP of a new normal enemy: 20 × the speed with items, at least 20.
    double getEnemyNormalEXP() const;
    // EXP of a new rare enemy: 200 × the speed with items, at least 200.
    double getEnemyRareEXP() const;
    // Rare waves come once some owned soldier has an id above 2.
    bool canAppearRareEnemy() const;
    // Replaces every enemy (moved to `removed`) with six rare ones; answers the new list.
    std::vector<EnemyStruct> createRareEnemy(double rareEXP, double nowMs, std::vector<EnemyStruct>& removed);
    // The front enemy absorbs `gained` EXP; a killed enemy goes to `died` and the field is refilled
    // (new ones in `appeared`). Answers whether the list changed.
    bool decreaseEXPInEnemy(double gained, std::vector<EnemyStruct>& appeared,
                            std::vector<EnemyStruct>& died);
    // On return: rare enemies older than the wave's 180 s escape and normal ones refill the field.
    bool checkEscapeAllRare(double nowMs, std::vector<EnemyStruct>& escaped,
                            std::vector<EnemyStruct>& appeared);
    // End of a rare wave: every rare enemy escapes and normal ones refill the field to 6.
    bool escapeAllRare(std::vector<EnemyStruct>& escaped, std::vector<EnemyStruct>& appeared);
    // Appends `count` normal enemies, numbered on from the largest id in the list (from 0 when empty).
    void appendNormalEnemies(int count, double nowMs);
    // Appends a fresh rare-wave schedule for five days from `fromSeconds` (creating the array).
    void appendRareEnemySchedule(std::int64_t fromSeconds);

    // The gold level from the all-time gold, 1 to 11.
    int getCoinLevel() const;
    static bool isMaxCoinLevel(int level) { return level > 10; }
    // Time from one stone to the next at the current gold level, milliseconds.
    double calculateDelayTreasure() const;
    void reCalculateTreasureTime(double nowMs);
    // Puts a stone on the field unless one lies there already; `kind` receives its kind.
    bool createTreasure(double nowMs, CoinType& kind);
    // The kind of the next treasure stone: the first four in a fixed order, then weighted towards the
    // colour held least.
    static CoinType randomStone(int red, int green, int blue, int yellow, int appeared);
    static int weightByNumOfStone(int count, int least);
    // The five-second gold coin loop with the treasure timer, up to nowMs. Every coin and stone made
    // is appended to `created` in the order it was made.
    void updateCoinsOnField(double nowMs, std::vector<CoinStruct>& created);

    // Value of a gold coin made at second `at` of a game started at second `start`: 30, and one more
    // every 6171 s of the game.
    static std::int64_t valueOfCoinCreateAt(std::int64_t at, std::int64_t start)
    {
        return 30 + (at - start) / 6171;
    }

    // Gold price of one stone of a kind (0 for gold: it cannot be bought).
    static std::int64_t getStonePrice(CoinType kind);
    bool isCanBuyStone(CoinType kind, int n) const;
    bool buyStone(CoinType kind, int n);

    // Sets up a new five-day game starting now.
    void startCalculate(std::int64_t now, double nowMs);

    // ---- Purchases, upgrades, formation, summoning --------------------------------------------

    // In the formation, or a special attack, offline or click soldier (they always take part).
    bool isSoldierAttacking(int id) const;
    bool isCanBuySoldier(int id) const;
    // Buys a soldier for EXP; `placed` tells whether it entered the formation.
    bool buySoldier(int id, bool& placed);
    bool upgradeSoldier(int id);
    bool upgradeMonster(int id) { return upgradeSoldier(id); }
    // Puts a fellow or monster into a slot (replacing who stood there), then reorders the formation.
    bool setSoldierPosition(int slot, int id);
    // Renumbers the formation 0, 1, … by ascending EXP speed, equal speeds keeping their order.
    void sortAttackingFellow();
    // Takes a new soldier and puts it into the first free slot when the formation has room.
    bool addNewSoldier(std::unique_ptr<UserSoldierModel> soldier, bool& placed);
    // Ids of owned fellows and monsters, ascending; when sorted, by ascending EXP speed.
    std::vector<int> getListAttackableSoldier(bool sorted) const;

    // Enough fellow levels for the monster; otherwise `missing` receives how many are lacking.
    bool isUnlockedMonster(int id, int& missing) const;
    // Enough stones and gold for the monster (not owned yet); `shortOfGold` tells a lack of gold only.
    bool isCanBuyMonster(int id, bool& shortOfGold) const;
    bool unlockMonster(int id, bool& placed);
    // Monsters the Demon King wins allow, not yet owned, in table order (engine Integers).
    engine::RefPtr<engine::Array> getAlchemyList() const;
    bool isHaveNewMonsterMark() const;
    void setHaveNoNewMonsterMark();
    void setHaveNewMonsterMark(int id);
    void checkNewMonsterMark(int levelCount);
    void increaseFellowLevelCount();

    bool isCanBuyItem(int id) const;
    // One item of each kind at a time.
    bool isCanBuyItemType(ItemType kind) const;
    bool buyItem(int id);
    bool removeItem(int id);
    // The first held stop-clock item (ascending id), or null.
    UserItemModel* getCurrentItemStopClock() const;

    bool isCanUpgradeField() const;
    bool isMaxLevelField() const;
    bool upgradeField();
    bool isCanUpgradeTrial() const;
    // Answers the trial level afterwards; the caller checks isCanUpgradeTrial() first.
    int upgradeTrial();

    // ---- Life, five days, boss, trial ---------------------------------------------------------

    // Seconds played from the start up to t (stop-clock seconds not counted); 0 when no game runs.
    std::int64_t getPlayedTimeFromStartTo(std::int64_t t) const;
    // Seconds left of the five days (may be negative); 432000 when no game runs.
    std::int64_t getRemainingTime() const;
    std::int64_t getRemainingTimeCurrentlyInBoss() const;
    void dieNow();
    // Alive again, with the revival jingle.
    void revived();
    bool reviveByGold();
    bool revivedByItem();
    bool isKillFinalBoss() const { return m_killedBossLevel > 1; }
    // The winning chance of the trial cave for a level and a base speed.
    float getChangeToWinTrial(int level, double baseSpeed) const;
    float getChangeToWinTrial() const { return getChangeToWinTrial(m_trialLevel, m_baseIncreaseEXPSpeed); }
    // EXP reward of the trial at the current level (100 when the table has no row for it).
    double getTrialReward() const;

private:
    std::uint32_t nextEnemyID() const;
    void refillNormalEnemies(std::size_t upTo, std::uint32_t firstID, double nowMs,
                             std::vector<EnemyStruct>& appeared);

    // The fields of the player state, in their record order. The saved-record code (toDictionary,
    // init(dictionary)) reads and fills them directly.
    engine::RefPtr<engine::Dictionary> m_newMonsterMark;
    std::int32_t m_stopCountDownValue = 0;
    std::int64_t m_totalCoinAllTime = 0;
    int m_stoneRed = 0;
    int m_stoneBlue = 0;
    int m_stoneGreen = 0;
    int m_stoneYellow = 0;
    int m_stoneSpecial = 0;
    int m_fieldLevel = 1;
    double m_expSpeedOnline = 0;
    double m_currentIncreaseEXPSpeedWithItem = 0;
    double m_baseIncreaseEXPSpeed = 0;
    float m_currentTapMultifier = 1.0f;
    float m_baseTapMultifier = 1.0f;
    double m_EXP = 0;
    std::int64_t m_coin = 0;
    double m_lastCalculateTime = 0;
    // Play time that passed online but is not credited yet (a gain lost in rounding); not saved.
    double m_onlineOwedMs = 0;
    std::int64_t m_startTime = 0;
    double m_lastCreateCoinTime = 0;
    std::vector<CoinStruct> m_coinsInScreen;
    std::map<int, std::unique_ptr<UserItemModel>> m_userItems;
    std::map<int, std::unique_ptr<UserSoldierModel>> m_userFellows;
    std::map<int, int> m_attackingFellow;
    bool m_isAlive = false;
    double m_lastDiedTime = 0;
    int m_trialLevel = 1;
    std::vector<EnemyStruct> m_enemyInScreen;
    engine::RefPtr<engine::Array> m_rareEnemyTime;
    bool m_havingRareEnemy = false;
    double m_lastTreasureTime = 0;
    double m_nextTreasureTime = 0;
    int m_killedBossLevel = 0;
    std::int64_t m_lastBossBeginTime = 0;
    int m_numOfStoneAppear = 0;
    bool m_fullFillCoin = false;
    int m_numOfLevelFeelow = 0;
    std::int32_t m_lastShareTwitterDay = 0;

    // Nested records of the previous save (soldiers by id and level, coins, enemies), reused by the
    // next save wherever they are unchanged.
    mutable SavedRecordCache<std::pair<int, int>> m_savedSoldierRecords;
    mutable SavedRecordCache<CoinStruct> m_savedCoinRecords;
    mutable SavedRecordCache<EnemyStruct> m_savedEnemyRecords;
};
