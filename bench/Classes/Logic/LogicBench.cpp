// Cost of the game clock on a late-game state: 40 soldiers owned, a full formation, 8 enemies, 25
// coins and a stone on the gold field, 4 active items and a rare schedule of 100 times. Measures the
// frame update (with the game clock moved 1/60 s per frame) and the catch-up of five days with the
// app closed, in nanoseconds and as a share of the 16.67 ms frame budget, and counts the heap
// allocations of frames in which no enemy, coin or item changes (global operator new is replaced by a
// counting one). Prints `name: value` lines; times are medians of several rounds.
#include "BenchSmoke.h"
// This benchmark counts its heap allocations: the counting operator new is defined here.
#define QUILLTEST_COUNTING_ALLOCATOR
#include "CountingAllocator.h"
#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Logic/UserDataModel.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double kFrameBudgetNs = 1e9 / 60.0;
constexpr std::int64_t kFrameMicros = 16667;

double medianNs(int rounds, int callsPerRound, const std::function<void()>& call,
                const std::function<void()>& beforeCall = {})
{
    std::vector<double> samples;
    for (int round = 0; round < rounds; ++round) {
        Steady::duration total{};
        for (int i = 0; i < callsPerRound; ++i) {
            if (beforeCall) {
                beforeCall();
            }
            Steady::time_point start = Steady::now();
            call();
            total += Steady::now() - start;
        }
        samples.push_back(
            static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(total).count()) /
            callsPerRound);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void print(const char* name, double value)
{
    std::printf("%s: %.3f\n", name, value);
}
void printCount(const char* name, long long value)
{
    std::printf("%s: %lld\n", name, value);
}

// ---- A late-game data table ---------------------------------------------------------------------

std::string entry(const std::vector<std::pair<std::string, std::string>>& keys, const std::string& extra = {})
{
    std::string text = "<dict>";
    for (const auto& [key, value] : keys) {
        text += "<key>" + key + "</key><string>" + value + "</string>";
    }
    return text + extra + "</dict>\n";
}

std::string plist(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>\n" + entries +
           "</array></plist>\n";
}

std::string upgradeCosts(int levels)
{
    std::string text = "<key>Cost_upgrade</key><array>";
    for (int level = 1; level <= levels; ++level) {
        text += "<string>" + std::to_string(level * 10) + "</string>";
    }
    return text + "</array>";
}

// 30 fellows, 5 special attacks, 2 clickers, the offline booster and 2 monsters: 40 soldiers.
void writeTables(const fs::path& dir)
{
    std::string soldiers;
    soldiers += entry({{"ID", "1001"}, {"Type", "fellow"}, {"EXP_Per_Sec", "1"}}, upgradeCosts(50));
    for (int id = 3; id < 32; ++id) {
        soldiers +=
            entry({{"ID", std::to_string(id)}, {"Type", "fellow"}, {"EXP_Per_Sec", std::to_string(id)}},
                  upgradeCosts(50));
    }
    for (int id = 40; id < 45; ++id) {
        soldiers += entry({{"ID", std::to_string(id)}, {"Type", "special_attack"}, {"EXP_Per_Sec", "100"}},
                          upgradeCosts(50));
    }
    soldiers += entry({{"ID", "50"}, {"Type", "click"}, {"EXP_Per_Sec", "1.1"}}, upgradeCosts(10));
    soldiers += entry({{"ID", "51"}, {"Type", "click"}, {"EXP_Per_Sec", "1.2"}}, upgradeCosts(10));
    soldiers += entry({{"ID", "1002"}, {"Type", "offline"}, {"EXP_Per_Sec", "0.5"}}, upgradeCosts(10));
    for (int id = 60; id < 62; ++id) {
        soldiers +=
            entry({{"ID", std::to_string(id)},
                   {"Type", "monster"},
                   {"EXP_Per_Sec", "500"},
                   {"Boss_lock", "0"},
                   {"Cost_unlock", "0"}},
                  upgradeCosts(10) + "<key>Cost_monster</key><dict><key>R</key><string>0</string></dict>");
    }
    std::string items;
    // Online, click, stop clock and offline, all lasting ten days.
    const char* kinds[] = {"online", "click", "stop_clock", "offline"};
    for (int i = 0; i < 4; ++i) {
        items += entry({{"ID", std::to_string(101 + i)},
                        {"Type", kinds[i]},
                        {"Effect_percent", "50"},
                        {"Effect_time", "864000"},
                        {"Cost", "100"}});
    }
    items += entry({{"ID", "100"}, {"Type", "revival"}, {"Cost", "3000"}});
    std::string fields;
    for (int level = 1; level <= 10; ++level) {
        fields += entry({{"Value", std::to_string(level)}, {"Cost", std::to_string(level * 1000)}});
    }
    std::string trials;
    for (int level = 1; level <= 10; ++level) {
        trials += entry({{"Value", std::to_string(level * 10000)}, {"Cost", std::to_string(level * 1000)}});
    }
    std::ofstream(dir / "fellows.plist") << plist(soldiers);
    std::ofstream(dir / "items.plist") << plist(items);
    std::ofstream(dir / "items_fields.plist") << plist(fields);
    std::ofstream(dir / "trial.plist") << plist(trials);
}

// A game half a day old with everything bought.
engine::RefPtr<UserDataModel> lateGameState()
{
    auto state = UserDataModel::createDefault();
    state->startCalculate(engine::Clock::timeSeconds() - 43200, engine::Clock::milliseconds());
    state->addEXP(1e12);
    state->increaseCoin(1000000);
    bool placed = false;
    for (const auto& [id, row] : *ModelManager::sharedManager()->getSoldierDictionary()) {
        if (static_cast<SoldierModel*>(row.get())->getType() != SoldierType::Monster) {
            state->buySoldier(static_cast<int>(id), placed);
        }
    }
    for (int id : {60, 61}) {
        state->unlockMonster(id, placed);
    }
    for (int id = 101; id <= 104; ++id) {
        state->buyItem(id);
    }
    for (int i = 0; i < 5; ++i) {
        state->upgradeField();
    }
    // The field is full and a stone lies on it, so no coin or stone can appear.
    state->addCoinToScreen(1, CoinType::Red);
    // The waves still to come, a hundred of them.
    engine::Array* times = state->getRareEnemyTime();
    std::int64_t now = engine::Clock::timeSeconds();
    while (!times->empty() && std::stoll(times->objectAtIndexAs<engine::String>(0)->getString()) <= now) {
        times->removeObjectAtIndex(0);
    }
    while (times->count() > 100) {
        times->removeLastObject();
    }
    return state;
}

// Counts what changed on the field, to tell quiet frames from the others.
class ChangeCounter : public GameLogicObserver {
public:
    virtual ~ChangeCounter() = default;
    long long changes = 0;
    void gameLogicDidAppearEnemy(EnemyStruct) override { ++changes; }
    void gameLogicDidDisappearEnemy(EnemyStruct) override { ++changes; }
    void gameLogicDidCreateCoin(std::int64_t) override { ++changes; }
    void gameLogicDidCreateStone(CoinType, std::int64_t) override { ++changes; }
    void gameLogicDidChangeItemInfo(int) override { ++changes; }
    void gameLogicRareTimeBegin() override { ++changes; }
};

} // namespace

int main()
{
    engine::ManualClock clock(1'700'000'000);
    engine::Clock::setSource(&clock);
    engine::Random::srand48(1);
    engine::Random::seedArc4random(1);
    engine::setLogSink([](engine::LogLevel, const std::string&) {});

    fs::path dir = fs::temp_directory_path() / ("quill-logic-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    writeTables(dir);
    engine::FileUtils::getInstance()->setWritablePath(dir.string() + "/");
    ModelManager::TableFiles files;
    files.soldiers = (dir / "fellows.plist").string();
    files.items = (dir / "items.plist").string();
    files.fields = (dir / "items_fields.plist").string();
    files.trials = (dir / "trial.plist").string();
    ModelManager::loadFromFiles(files);

    engine::RefPtr<UserDataModel> state = lateGameState();
    GameLogicManager* manager = GameLogicManager::sharedManager();
    manager->setUserDataForTesting(state);
    ChangeCounter counter;
    manager->addObserver(&counter);
    manager->startGameLogic();

    printCount("state_soldiers_owned", static_cast<long long>(state->getUserFellows().size()));
    printCount("state_formation", static_cast<long long>(state->getAttackingFellow().size()));
    printCount("state_enemies", static_cast<long long>(state->getEnemyCount()));
    printCount("state_coins_and_stones_on_field", static_cast<long long>(state->getCoinsInScreenCount()));
    printCount("state_items", static_cast<long long>(state->getUserItems().size()));
    printCount("state_rare_times", static_cast<long long>(state->getRareEnemyTime()->count()));

    // The frame update, the clock moving one frame each time.
    auto frame = [&] { manager->update(1.0f / 60); };
    auto tick = [&] { clock.advanceMicroseconds(kFrameMicros); };
    const int rounds = bench::count(9, 1);
    double frameNs = medianNs(rounds, bench::count(20000, 20), frame, tick);
    print("frame_update_ns", frameNs);
    print("frame_update_budget_percent", frameNs / kFrameBudgetNs * 100);

    // Heap allocations per frame, quiet frames apart from the others.
    long long quietFrames = 0;
    long long quietAllocations = 0;
    long long busyFrames = 0;
    long long busyAllocations = 0;
    for (int i = 0; i < bench::count(60 * 600, 60); ++i) {
        tick();
        long long changesBefore = counter.changes;
        long long allocationsBefore = quilltest::heapAllocations();
        frame();
        long long allocations = quilltest::heapAllocations() - allocationsBefore;
        if (counter.changes == changesBefore) {
            ++quietFrames;
            quietAllocations += allocations;
        } else {
            ++busyFrames;
            busyAllocations += allocations;
        }
    }
    printCount("frames_counted", quietFrames + busyFrames);
    printCount("quiet_frames", quietFrames);
    printCount("heap_allocations_in_quiet_frames", quietAllocations);
    printCount("frames_with_enemy_coin_or_item_changes", busyFrames);
    printCount("heap_allocations_in_those_frames", busyAllocations);

    // Five days closed, then the catch-up the game runs when it starts: base speed, offline EXP, the
    // online item pass and the tap bonus.
    std::vector<int> expired;
    auto catchUp = [&] {
        double nowMs = engine::Clock::milliseconds();
        state->updateBaseIncreaseEXPSpeed();
        state->updateEXPOffline(engine::Clock::timeSeconds(), nowMs);
        expired.clear();
        state->updateIncreaseEXPSpeedWithItemOnline(0, expired, nowMs);
        state->updateEXPSpeedByTap(0, true, false);
    };
    auto closeFiveDays = [&] {
        state->setLastCalculateTime(engine::Clock::milliseconds());
        clock.setMicroseconds(clock.nowMicroseconds() + 432000LL * 1'000'000);
    };
    double catchUpNs = medianNs(rounds, bench::count(200, 2), catchUp, closeFiveDays);
    print("offline_catchup_5_days_ns", catchUpNs);
    print("offline_catchup_5_days_budget_percent", catchUpNs / kFrameBudgetNs * 100);

    // The same after a death at the moment of closing: a dead stretch, the revival, an alive stretch.
    double deadNs = medianNs(rounds, bench::count(200, 2), catchUp, [&] {
        state->setLastCalculateTime(engine::Clock::milliseconds());
        state->dieNow();
        clock.setMicroseconds(clock.nowMicroseconds() + 432000LL * 1'000'000);
    });
    print("offline_catchup_5_days_across_death_ns", deadNs);

    manager->removeObserver(&counter);
    GameLogicManager::resetForTesting();
    ModelManager::purgeManager();
    engine::Clock::setSource(nullptr);
    std::error_code error;
    fs::remove_all(dir, error);
    return 0;
}
