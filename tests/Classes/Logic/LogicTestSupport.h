// What the rule tests share: a settable clock, seeded generators, the small data tables of
// fixtures/rules/, a fresh GameLogicManager, and recorders for its events and for the platform calls.
#pragma once

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Platform/LocalNotification.h"
#include "Platform/NativeInterface.h"
#include "Platform/RecordingNativeInterface.h"
#include "TestSupport.h"
#include "engine/base/Clock.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace logictest {

// Every event, with its arguments, as one line of text ("Coin 970 -30"), in the order heard.
class RecordingObserver : public GameLogicObserver {
public:
    std::vector<std::string> events;

    void clear() { events.clear(); }
    // Only the events whose line starts with `name` (the name followed by a space or the end).
    std::vector<std::string> only(const std::string& name) const;
    std::size_t count(const std::string& name) const { return only(name).size(); }

    void gameLogicDidChangeCoin(std::int64_t coin, std::int64_t change) override;
    void gameLogicDidChangeEXP(double exp) override;
    void gameLogicDidChangeEXPIncreaseSpeed(double speed) override;
    void gameLogicDidChangePartyInfo() override { add("Party"); }
    void gameLogicDidBuySoldier(int id) override { add("Buy " + std::to_string(id)); }
    void gameLogicDidUpgradeSoldier(int id, int level) override;
    void gameLogicDidChangeItemInfo(int id) override { add("Item " + std::to_string(id)); }
    void gameLogicDidChangeCountDown(int seconds) override { add("CountDown " + std::to_string(seconds)); }
    void gameLogicDidCreateCoin(std::int64_t value) override { add("CreateCoin " + std::to_string(value)); }
    void gameLogicDidCreateStone(CoinType kind, std::int64_t value) override;
    void gameLogicDidDisappearStone(CoinType kind, std::int64_t value) override;
    void gameLogicDidAppearEnemy(EnemyStruct enemy) override;
    void gameLogicDidDisappearEnemy(EnemyStruct enemy) override;
    void gameLogicDidChangeAliveStatus(bool alive) override { add(alive ? "Alive 1" : "Alive 0"); }
    void gameLogicDidChangeDeadCountDown(int seconds) override
    {
        add("DeadCountDown " + std::to_string(seconds));
    }
    void gameLogicDidEndGameTime() override { add("EndGame"); }
    void gameLogicRareTimeBegin() override { add("RareBegin"); }
    void gameLogicRareTimeEnd() override { add("RareEnd"); }
    void gameLogicDidChangeStone() override { add("Stone"); }
    void gameLogicDidChangeField(int level) override { add("Field " + std::to_string(level)); }
    void gameLogicHaveNewMonster() override { add("NewMonster"); }

private:
    void add(std::string line) { events.push_back(std::move(line)); }
};

// Reminders scheduled and cancelled, as "show <key> <delay> <message>" and "cancel <key>".
class RecordingNotifications : public LocalNotificationBackend {
public:
    std::vector<std::string> calls;
    void show(const std::string& message, int delaySeconds, const std::string& key) override
    {
        calls.push_back("show " + key + " " + std::to_string(delaySeconds) + " " + message);
    }
    void cancel(const std::string& key) override { calls.push_back("cancel " + key); }
    std::vector<std::string> shown() const;
};

// Counts the adverts shown after a wiped-out party.
class RecordingNativeInterface : public EngineExt::RecordingNativeInterface {
public:
    int adverts() const { return static_cast<int>(count("showAdSplashDead")); }
};

// A fresh world for each test: the clock stands at kStartSeconds, both generators are seeded, the
// data tables are the fixtures, and the saved game lives in a temporary folder.
class LogicTest : public ::testing::Test {
public:
    static constexpr std::int64_t kStartSeconds = 1'700'000'000;

protected:
    void SetUp() override;
    void TearDown() override;

    // The data tables of fixtures/rules/, with one of them replaced by `file` when asked.
    static ModelManager::TableFiles fixtureTables();

    GameLogicManager* manager() { return GameLogicManager::sharedManager(); }
    UserDataModel* user() { return GameLogicManager::sharedManager()->getUserData(); }
    double nowMs() const { return engine::Clock::milliseconds(); }
    std::int64_t nowSeconds() const { return engine::Clock::timeSeconds(); }

    // Starts the game logic on a fresh state and a new game, with the observer registered.
    void startFreshGame();
    // `count` frames of `dt` seconds each: the clock moves, then the engine steps a frame.
    void frames(int count, float dt);
    // One frame after the clock jumped `seconds` ahead (a long gap).
    void jumpFrame(double seconds);
    // Waits until every save started so far has been written (or failed).
    static void waitForPendingSaves();

    engine::ManualClock m_clock{kStartSeconds};
    RecordingObserver m_observer;
    RecordingNotifications m_notifications;
    RecordingNativeInterface m_native;
    quilltest::TempDir m_writable;
};

} // namespace logictest
