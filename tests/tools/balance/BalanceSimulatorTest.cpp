// The balance simulator: its schedules, its rule for saving up for a fight, and a shortened seeded run
// of the game's own tables against the real rules, pinned so that neither the tables, the rules nor
// the simulator can change the figures unnoticed.
#include "BalanceSimulator.h"

#include "BalancePolicy.h"
#include "Logic/ModelManager.h"
#include "Logic/UserDataModel.h"
#include "TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kDay = 86400.0;

ModelManager::TableFiles gameTables()
{
    return balance::tablesIn((quilltest::sourceDir() / "assets" / "data").string());
}

const balance::Profile& profile(const std::string& name)
{
    static const std::vector<balance::Profile> profiles = balance::standardProfiles();
    const balance::Profile* found = balance::findProfile(profiles, name);
    EXPECT_NE(found, nullptr) << name;
    return found ? *found : profiles.front();
}

TEST(BalanceProfiles, OpenTimeFollowsTheDailySessions)
{
    struct Case {
        const char* profile;
        double from;
        double to;
        double open;
    };
    const Case cases[] = {
        {"kept-open", 0, kDay, 43200},
        {"kept-open", 43000, 44000, 200},              // the evening close
        {"kept-open", 1.5 * kDay, 2.25 * kDay, 21600}, // a night, then the next morning
        {"kept-open", 5 * kDay, 4 * kDay, 0},          // an empty stretch
        {"check-ins", 0, 7200, 600},
        {"check-ins", 500, 7300, 200}, // the end of one visit and the start of the next
        {"check-ins", 0, kDay, 4800},
        {"check-ins", 15 * 3600, kDay, 0}, // after the last visit of the day
        {"idle", 0, 3 * kDay, 180},
        {"idle", 30, kDay + 30, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + std::to_string(c.from) + ".." + std::to_string(c.to));
        EXPECT_DOUBLE_EQ(profile(c.profile).openSecondsBetween(c.from, c.to), c.open);
    }
    EXPECT_DOUBLE_EQ(profile("kept-open").openShare(), 0.5);
    EXPECT_DOUBLE_EQ(profile("check-ins").openShare(), 4800 / kDay);
    // kept-open looks every 4 minutes and taps for 15 s; idle's one look taps 15 s of its minute.
    EXPECT_DOUBLE_EQ(profile("kept-open").tapShare(), 15.0 / 240.0);
    EXPECT_DOUBLE_EQ(profile("check-ins").tapShare(), 45.0 / 600.0);
    EXPECT_DOUBLE_EQ(profile("idle").tapShare(), 15.0 / 60.0);
    EXPECT_DOUBLE_EQ(profile("kept-open").trialsPerDay(), 12);
    EXPECT_DOUBLE_EQ(profile("check-ins").trialsPerDay(), 8);
    EXPECT_DOUBLE_EQ(profile("idle").trialsPerDay(), 1);
}

TEST(BalancePolicy, TheNextFightAsksForItsEXP)
{
    EXPECT_EQ(balance::nextFightEXP(0), UserDataModel::kBossOneEXP);
    EXPECT_EQ(balance::nextFightEXP(1), UserDataModel::kBossTwoEXP);
    EXPECT_FALSE(balance::nextFightEXP(2).has_value());
}

TEST(BalancePolicy, BuysOnlyWhatBringsTheFightSooner)
{
    struct Case {
        double price, gain, held, goal, speed;
        bool buy;
    };
    const Case cases[] = {
        {100, 1, 500, 1000, 1, true},   // pays for itself in 100 s; the fight is 500 s away
        {400, 1, 500, 600, 1, false},   // pays in 400 s; the fight is 100 s away: save instead
        {600, 1, 500, 5000, 1, false},  // not affordable
        {500, 1, 500, 5000, 1, true},   // exactly affordable
        {100, 1, 1000, 1000, 1, false}, // the fight can be fought now
        {100, 0, 500, 1000, 1, false},  // brings nothing
        {100, 1, 500, 1000, 0, true},   // nothing comes in without it
        {450, 1, 500, 1000, 1, true},   // 450 s against 500 s
        {500, 1, 500, 1000, 1, false},  // a tie does not bring the fight sooner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " for +" + std::to_string(c.gain) + " holding " +
                     std::to_string(c.held));
        EXPECT_EQ(balance::bringsGoalSooner(c.price, c.gain, c.held, c.goal, c.speed), c.buy);
    }

    // Against the times themselves: with the purchase the goal is reached after
    // (goal − held + price) / (speed + gain), without it after (goal − held) / speed.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.01, 1.0);
    for (int i = 0; i < 2000; ++i) {
        double goal = 1e6 * unit(random);
        double held = goal * unit(random) * 0.99;
        double price = held * unit(random);
        double speed = 100 * unit(random);
        double gain = 100 * unit(random);
        double with = (goal - held + price) / (speed + gain);
        double without = (goal - held) / speed;
        if (std::abs(with - without) < 1e-9 * without) {
            continue;
        }
        EXPECT_EQ(balance::bringsGoalSooner(price, gain, held, goal, speed), with < without)
            << price << " " << gain << " " << held << " " << goal << " " << speed;
    }
}

// One day of each profile, seed 7: the program's report of
//   quillstone77-balance --days 1 --seed 7 --details --no-plot
// After a deliberate change of the tables, the rules or the simulator, write that output to
// tests/tools/balance/shortened_run.txt (and look at what changed).
TEST(BalanceRun, AShortenedSeededRunGivesThePinnedReport)
{
    balance::RunOptions options;
    options.days = 1;
    options.seed = 7;
    options.tables = gameTables();
    std::vector<balance::RunResult> results;
    for (const balance::Profile& p : balance::standardProfiles()) {
        results.push_back(balance::runProfile(p, options));
    }
    std::string pinned =
        quilltest::readFile(quilltest::fixturePath("tools/balance/shortened_run.txt").string());
    ASSERT_FALSE(pinned.empty());
    EXPECT_EQ(balance::report(results, options.tables, true), pinned)
        << "after a deliberate change: quillstone77-balance --days 1 --seed 7 --details --no-plot > "
           "tests/tools/balance/shortened_run.txt";
}

TEST(BalanceRun, ARunDependsOnlyOnItsSeed)
{
    balance::RunOptions options;
    options.days = 0.5;
    options.tables = gameTables();
    options.seed = 3;
    balance::RunResult first = balance::runProfile(profile("check-ins"), options);
    // Another profile in between must leave nothing behind in the shared rules.
    balance::runProfile(profile("kept-open"), options);
    balance::RunResult again = balance::runProfile(profile("check-ins"), options);
    EXPECT_EQ(balance::detailLine(again), balance::detailLine(first));
    EXPECT_EQ(balance::firstBoughtLine(again), balance::firstBoughtLine(first));
    ASSERT_FALSE(first.samples.empty());
    EXPECT_GT(first.finalEXP + first.bought.size(), 0u) << "the run played nothing";
}

TEST(BalanceRun, TheDemonKingIsFoughtAtTheFirstLookWithEnoughEXP)
{
    balance::RunOptions options;
    options.tables = gameTables();
    options.seed = 11;
    const balance::Profile& keptOpen = profile("kept-open");
    balance::RunResult result = balance::runProfile(keptOpen, options);
    ASSERT_TRUE(result.bossDay[0].has_value()) << "the tables let kept-open reach the first fight";
    for (int fight = 0; fight < 2; ++fight) {
        SCOPED_TRACE(fight);
        if (!result.bossDay[fight]) {
            EXPECT_FALSE(result.wonDay[fight].has_value());
            continue;
        }
        ASSERT_TRUE(result.wonDay[fight].has_value());
        double held = *result.bossDay[fight] * kDay;
        double won = *result.wonDay[fight] * kDay;
        EXPECT_GE(won, held - 1);
        // Within one look while open (a closed stretch is credited when the app opens, at a look).
        EXPECT_LE(keptOpen.openSecondsBetween(held, won), keptOpen.lookInterval + 1);
    }

    // What a win opens is bought after that win and not before; and the first win's content is bought.
    ModelManager::loadFromFiles(options.tables);
    int lockedBought = 0;
    for (std::size_t i = 0; i < result.bought.size(); ++i) {
        SoldierModel* row = ModelManager::sharedManager()->modelForSoldier(result.bought[i]);
        ASSERT_NE(row, nullptr) << result.bought[i];
        int lock = row->getRequiredBossLevel();
        if (lock > 0) {
            ++lockedBought;
            ASSERT_TRUE(result.wonDay[lock - 1].has_value()) << result.bought[i];
            EXPECT_GE(result.boughtDay[i], *result.wonDay[lock - 1]) << result.bought[i];
        }
    }
    ModelManager::purgeManager();
    EXPECT_GT(lockedBought, 0);
}

} // namespace
