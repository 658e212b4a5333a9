// How a scripted player spends: greedily, on what raises its EXP per second most for the price, and
// with the sense to stop buying with EXP and save once buying more would no longer bring the next
// Demon King fight sooner.
//
// The player reckons like a person reading the screens: the "PerSec: +x" of a fellow, the tap
// multiplier, the offline bonus, the field's multiplier, an item's percent and duration. Its
// reckoning is an estimate; every purchase itself goes through GameLogicManager, so the rules
// decide what really happens.
//
// Speeds are in EXP per second averaged over the player's day: open time earns the online speed
// (plus the tap bonus during bursts), closed time the offline speed.
#pragma once

#include "BalanceSimulator.h"

#include <cstdio>
#include <optional>
#include <vector>

class UserDataModel;
class GameLogicManager;

namespace balance {

// EXP the next Demon King fight asks for after `killedBossLevel` wins; none after the final win.
std::optional<double> nextFightEXP(int killedBossLevel);

// Whether paying `price` EXP for `gain` more EXP per second lets a player who holds `held` EXP and
// earns `speed` EXP per second reach `goal` EXP sooner. It does exactly when the purchase pays for
// itself before the goal would have been reached without it: price / gain < (goal − held) / speed.
bool bringsGoalSooner(double price, double gain, double held, double goal, double speed);

// What the player thinks one purchase is worth.
struct Offer {
    enum class Kind { Soldier, Trial, Field, Item, Monster, Revival };
    Kind kind = Kind::Soldier;
    int id = 0;
    // EXP (Soldier, Trial) or gold (the others), stones bought for the summoning included.
    double price = 0;
    // EXP purchases: EXP per second gained. Gold purchases: EXP gained over the rest of the game.
    double gain = 0;
};

class Policy {
public:
    explicit Policy(const Profile& profile);

    // Spends EXP and gold at one look at the game: `now` and `end` are seconds since the game's
    // start (the end of the five days). Keeps the six fastest fellows and monsters in the party.
    void spend(double now, double end);

    // The offers the player weighs right now (for the figures and the tests).
    std::vector<Offer> expOffers(double now) const;
    std::vector<Offer> goldOffers(double now, double end) const;
    // EXP per second averaged over the player's day.
    double effectiveSpeed() const;

    // Every purchase is written here as one line ("day kind id price gain"), when set.
    void setPurchaseLog(std::FILE* log) { m_log = log; }

    int getItemsBought() const { return m_itemsBought; }
    int getStonesBought() const { return m_stonesBought; }
    int getRevivalsByGold() const { return m_revivalsByGold; }

private:
    struct Reading;
    Reading read() const;
    bool spendEXPOnce(double now, double end);
    bool spendGoldOnce(double now, double end);
    bool take(const Offer& offer);
    void arrangeParty();

    const Profile& m_profile;
    std::FILE* m_log = nullptr;
    double m_day = 0;
    int m_itemsBought = 0;
    int m_stonesBought = 0;
    int m_revivalsByGold = 0;
};

} // namespace balance
