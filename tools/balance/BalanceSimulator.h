// The balance simulator: plays whole five-day games with scripted players against the real game
// rules (GameLogicManager and UserDataModel, driven frame by frame under a settable clock and seeded
// random generators) and reports when each player first holds the EXP of each Demon King fight.
//
// A player profile says when the app is open (the same sessions every day), how often the player
// looks at the game while it is open (each look: pick up coins and stones, fight the Demon King when
// the EXP is there, spend, maybe try the trial cave, then a burst of taps), and how fast it taps.
// While the app is closed the game logic is stopped and the clock jumps to the next session, so the
// game's own offline catch-up credits the time away.
//
// Units: seconds of game time (wall clock since the game's start) unless a name says otherwise.
#pragma once

#include "Logic/ModelManager.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace balance {

// One opening of the app within a day.
struct Session {
    // Seconds after the start of the day (the game starts at the start of day 0).
    double start = 0;
    double length = 0;
};

struct Profile {
    std::string name;
    // The app's openings, the same every day, in order. The game begins with the first opening, so
    // the first session starts at 0.
    std::vector<Session> day;
    // Seconds between two looks at the game while it is open.
    double lookInterval = 240;
    // Seconds of tapping at the start of each look.
    double burstSeconds = 15;
    // Seconds between two taps of a burst.
    double tapSpacing = 0.125;
    // Least seconds between two tries of the trial cave.
    double trialInterval = 3600;
    // The trial cave is tried only at this winning chance or better.
    float trialChance = 0.5f;

    // Share of a day during which the app is open.
    double openShare() const;
    // Share of the open time spent with the tap bonus at its height.
    double tapShare() const;
    // Tries of the trial cave per day when every look may try.
    double trialsPerDay() const;
    // Seconds the app is open between two moments of the game (seconds since the game's start).
    double openSecondsBetween(double from, double to) const;
};

// kept-open, check-ins and idle.
std::vector<Profile> standardProfiles();
// The profile of that name, or null.
const Profile* findProfile(const std::vector<Profile>& profiles, const std::string& name);

struct RunOptions {
    // Length of the run in days (the game itself lasts five).
    double days = 5;
    // Seed of both random generators.
    long seed = 1;
    // EXP is sampled for the plot this often while the app is open (and at every return).
    double sampleSeconds = 600;
    // The data tables.
    ModelManager::TableFiles tables;
    // Every purchase is written here as one line, when set.
    std::FILE* purchaseLog = nullptr;
};

struct Sample {
    double day = 0;
    double exp = 0;
    // Base EXP per second (party and field) and gold at that moment.
    double baseSpeed = 0;
    double gold = 0;
    // EXP per second while the app is closed.
    double offlineSpeed = 0;
    // Levels of fellows, special attacks and monsters.
    int levelCount = 0;
};

struct RunResult {
    std::string profile;
    // Day (decimal, since the game's start) at which the player first held the EXP of each fight.
    std::optional<double> bossDay[2];
    // Day at which each fight was won.
    std::optional<double> wonDay[2];
    std::vector<Sample> samples;
    // Soldier ids bought or summoned, in the order of purchase, with the day of purchase.
    std::vector<int> bought;
    std::vector<double> boughtDay;
    double finalEXP = 0;
    double finalBaseSpeed = 0;
    std::int64_t finalGold = 0;
    std::int64_t goldEarned = 0;
    int fieldLevel = 1;
    int trialLevel = 1;
    int trialsWon = 0;
    int trialsLost = 0;
    int revivalsByGold = 0;
    int itemsBought = 0;
    int stonesBought = 0;
    // Stones held at the end: red, green, blue, yellow, crystal.
    int stonesHeld[5] = {0, 0, 0, 0, 0};
    // Levels of fellows, special attacks and monsters (what unlocks monsters).
    int levelCount = 0;
    long long taps = 0;
};

// Plays one profile from a fresh game. Installs and removes its own clock, generators, writable
// folder and platform backends.
RunResult runProfile(const Profile& profile, const RunOptions& options);

// "kept-open boss1=1.62 boss2=4.51" (days with two decimals, or "never").
std::string bossLine(const RunResult& result);
// "kept-open bought=1,2,3,..." (ids ascending).
std::string boughtLine(const RunResult& result);
// Everything else of the result on one line, for pinning a shortened run.
std::string detailLine(const RunResult& result);
// "kept-open first=1@0.00,1001@0.01,..." (each soldier with the day it was first bought).
std::string firstBoughtLine(const RunResult& result);

// Fellows, special attacks and monsters of the tables that no run bought, ascending.
std::vector<int> unboughtSoldiers(const std::vector<RunResult>& results,
                                  const ModelManager::TableFiles& tables);

// What the program prints: the boss line of each run, the bought line of each run, "unbought=..."
// ("none" when every fellow, special attack and monster was bought by some run), and with `details`
// the detail and first-bought lines of each run.
std::string report(const std::vector<RunResult>& results, const ModelManager::TableFiles& tables,
                   bool details);

// The data tables in a folder: "fellows.plist", "items.plist", "items_fields.plist", "trial.plist".
ModelManager::TableFiles tablesIn(const std::string& folder);

} // namespace balance
