#include "BalancePolicy.h"

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Logic/UserDataModel.h"

#include <algorithm>
#include <limits>
#include <set>

namespace balance {

namespace {

// The tap bonus with the gauge full (20 quick taps): 25 × the tap factor, as the HUD shows it.
constexpr double kFullTapBonus = 25.0;
constexpr std::size_t kPartySize = 6;
constexpr int kMaxPurchasesPerLook = 100000;
constexpr double kSecondsPerDay = 86400.0;
// Trial levels the player looks ahead when weighing the next one.
constexpr int kTrialLookAhead = 40;

GameLogicManager* logic()
{
    return GameLogicManager::sharedManager();
}
ModelManager* tables()
{
    return ModelManager::sharedManager();
}

// EXP per second of an owned fellow or monster at its level (before the field's multiplier).
double soldierSpeed(UserDataModel* user, int id)
{
    UserSoldierModel* soldier = user->getSoldier(id);
    SoldierModel* row = tables()->modelForSoldier(id);
    return soldier && row ? row->getEXPIncreaseAtLevel(soldier->getLevel()) : 0.0;
}

} // namespace

std::optional<double> nextFightEXP(int killedBossLevel)
{
    if (killedBossLevel <= 0) {
        return UserDataModel::kBossOneEXP;
    }
    if (killedBossLevel == 1) {
        return UserDataModel::kBossTwoEXP;
    }
    return std::nullopt;
}

bool bringsGoalSooner(double price, double gain, double held, double goal, double speed)
{
    if (gain <= 0 || price > held) {
        return false;
    }
    if (held >= goal) {
        return false;
    }
    if (speed <= 0) {
        // Nothing comes in without it: any gain brings the goal nearer.
        return true;
    }
    return price / gain < (goal - held) / speed;
}

// What the player reads off the screens at one look.
struct Policy::Reading {
    UserDataModel* user = nullptr;
    double exp = 0;
    double gold = 0;
    // EXP per second of the party and the field, online, without items or taps.
    double base = 0;
    // The current field's multiplier of the party's speed.
    double field = 1;
    double tapFactor = 1;
    // EXP per second while the app is closed.
    double offline = 0;
    std::set<int> party;
    // EXP per second (before the field) of the slowest party member; 0 while the party has room.
    double slowest = 0;
    double openShare = 0;
    double tapShare = 0;

    // EXP per second while open, taps averaged in.
    double openSpeed() const { return base + tapShare * kFullTapBonus * tapFactor; }
    // EXP per second of the day gained per EXP per second of base speed.
    double perBase() const { return openShare + (1.0 - openShare) * (base > 0 ? offline / base : 0.0); }
    double effective() const { return openShare * openSpeed() + (1.0 - openShare) * offline; }
    // Extra EXP per second (before the field) that a fellow or monster going from `before` to `after`
    // EXP per second brings, given who stands in the party.
    double partyGain(int id, double before, double after) const
    {
        if (party.count(id) != 0) {
            return after - before;
        }
        if (party.size() < kPartySize) {
            return after;
        }
        return std::max(0.0, after - slowest);
    }
};

Policy::Policy(const Profile& profile) : m_profile(profile) {}

Policy::Reading Policy::read() const
{
    Reading r;
    UserDataModel* user = logic()->getUserData();
    r.user = user;
    r.exp = user->getEXP();
    r.gold = static_cast<double>(user->getCoin());
    r.base = user->getBaseIncreaseEXPSpeed();
    if (FieldModel* field = tables()->modelForFieldLevel(user->getFieldLevel())) {
        r.field = field->getEffectValue();
    }
    r.tapFactor = user->getBaseTapMultifier();
    r.offline = user->getBaseExpSpeedOffline(true);
    std::map<int, int> party = user->getAttackingFellow();
    for (const auto& [slot, id] : party) {
        r.party.insert(id);
    }
    if (party.size() >= kPartySize) {
        // The party is kept in ascending order of speed: slot 0 holds the slowest.
        r.slowest = soldierSpeed(user, party.begin()->second);
    }
    r.openShare = m_profile.openShare();
    r.tapShare = m_profile.tapShare();
    return r;
}

double Policy::effectiveSpeed() const
{
    return read().effective();
}

std::vector<Offer> Policy::expOffers(double now) const
{
    Reading r = read();
    UserDataModel* user = r.user;
    int wins = user->getKilledBossLevel();
    std::vector<Offer> offers;
    for (const auto& [key, object] : *tables()->getSoldierDictionary()) {
        auto* row = dynamic_cast<SoldierModel*>(object.get());
        int id = static_cast<int>(key);
        if (!row || row->getRequiredBossLevel() > wins) {
            continue;
        }
        SoldierType type = row->getType();
        UserSoldierModel* owned = user->getSoldier(id);
        if (type == SoldierType::None || (type == SoldierType::Monster && !owned)) {
            // Monsters join by summoning (a gold offer); once there, they are levelled with EXP.
            continue;
        }
        if (owned && owned->isMaxLevel()) {
            continue;
        }
        int level = owned ? owned->getLevel() : 0;
        double price = owned ? row->getCostUpgradeToLevel(level + 1) : row->getCostBuy();
        if (price >= SoldierModel::kUnpayableEXP) {
            continue;
        }
        double b = row->getExpIncreaseBase();
        double gain = 0;
        switch (type) {
        case SoldierType::Fellow:
        case SoldierType::Monster:
            gain = r.partyGain(id, b * level, b * (level + 1)) * r.field * r.perBase();
            break;
        case SoldierType::SpecialAttack: gain = b * r.field * r.perBase(); break;
        case SoldierType::Click:
            // The tap factor is multiplied by b once more.
            gain = r.openShare * r.tapShare * kFullTapBonus * r.tapFactor * (b - 1.0);
            break;
        case SoldierType::Offline:
            // The offline speed is (offline speed without it) × (1 + b × level).
            gain = (1.0 - r.openShare) * r.offline / (1.0 + b * level) * b;
            break;
        case SoldierType::None: break;
        }
        offers.push_back({Offer::Kind::Soldier, id, price, gain});
    }

    // The trial cave: the player looks a few levels ahead, since each level on its own may be worth
    // little while the reward has fallen far behind the party's speed, and weighs the climb to the
    // best of them (bought one level at a time).
    int trialLevel = user->getTrialLevel();
    // A wiped-out party earns nothing for half an hour: online EXP while the app stays open, offline
    // EXP after it closes.
    double deathSeconds = UserDataModel::kDeathDurationMs / 1000.0;
    double deadOpen = m_profile.openSecondsBetween(now, now + deathSeconds);
    double deathCost = deadOpen * r.openSpeed() + (deathSeconds - deadOpen) * r.offline;
    auto worth = [&](int level, double reward) {
        double chance = user->getChangeToWinTrial(level, r.base);
        if (chance < static_cast<double>(m_profile.trialChance)) {
            return 0.0;
        }
        return chance * reward - (1.0 - chance) * deathCost;
    };
    double perSecond = m_profile.trialsPerDay() / kSecondsPerDay;
    double current = worth(trialLevel, user->getTrialReward());
    double climb = 0;
    std::optional<Offer> trial;
    for (int level = trialLevel + 1; level <= trialLevel + kTrialLookAhead; ++level) {
        TrialModel* row = tables()->modelForTrial(level);
        if (!row) {
            break;
        }
        climb += row->getCost();
        double gain = perSecond * (worth(level, row->getRewardQuantity()) - current);
        if (gain > 0 && (!trial || climb / gain < trial->price / trial->gain)) {
            trial = Offer{Offer::Kind::Trial, trialLevel + 1, climb, gain};
        }
    }
    if (trial) {
        offers.push_back(*trial);
    }
    return offers;
}

std::vector<Offer> Policy::goldOffers(double now, double end) const
{
    Reading r = read();
    UserDataModel* user = r.user;
    int wins = user->getKilledBossLevel();
    double left = std::max(0.0, end - now);
    std::vector<Offer> offers;

    if (FieldModel* next = tables()->modelForFieldLevel(user->getFieldLevel() + 1)) {
        double ratio = r.field > 0 ? static_cast<double>(next->getEffectValue()) / r.field : 0.0;
        double gain = (ratio - 1.0) * (r.openShare * r.base + (1.0 - r.openShare) * r.offline) * left;
        offers.push_back({Offer::Kind::Field, next->getLevel(), static_cast<double>(next->getCost()), gain});
    }

    for (const auto& [key, object] : *tables()->getItemsDictionary()) {
        auto* row = dynamic_cast<ItemModel*>(object.get());
        int id = static_cast<int>(key);
        // The revival item is left to players who fear the cave; this one revives with gold when it
        // pays.
        if (!row || id == UserDataModel::kRevivalItemID || row->getRequiredKilledBoss() > wins ||
            user->isHaveItem(id) || !user->isCanBuyItemType(row->getType())) {
            continue;
        }
        double lasts = std::min(static_cast<double>(row->getEffectTimeInSeconds()), left);
        double open = m_profile.openSecondsBetween(now, now + lasts);
        double share = row->getEffectPercent() / 100.0;
        double gain = 0;
        switch (row->getType()) {
        case ItemType::Online: gain = r.base * share * open; break;
        case ItemType::Click: gain = kFullTapBonus * r.tapFactor * share * r.tapShare * open; break;
        case ItemType::Offline: gain = r.offline * share * (lasts - open); break;
        case ItemType::StopClock:
            // The five days last that much longer.
            gain = r.effective() * static_cast<double>(row->getEffectTimeInSeconds());
            break;
        case ItemType::None: break;
        }
        offers.push_back({Offer::Kind::Item, id, static_cast<double>(row->getCostBuy()), gain});
    }

    engine::RefPtr<engine::Array> summonable = user->getAlchemyList();
    for (std::size_t i = 0; summonable && i < summonable->count(); ++i) {
        auto* number = summonable->objectAtIndexAs<engine::Integer>(i);
        SoldierModel* row = number ? tables()->modelForSoldier(number->getValue()) : nullptr;
        MonsterCost* cost = row ? row->getCostMonster() : nullptr;
        int missing = 0;
        if (!cost || !user->isUnlockedMonster(row->getID(), missing)) {
            continue;
        }
        // Coloured stones drop on the gold field, so the player waits for them; crystals never drop and
        // are bought with gold.
        if (user->getStoneRed() < cost->getStoneRed() || user->getStoneGreen() < cost->getStoneGreen() ||
            user->getStoneBlue() < cost->getStoneBlue() || user->getStoneYellow() < cost->getStoneYellow()) {
            continue;
        }
        int crystals = std::max(0, cost->getStoneSpecial() - user->getStoneSpecial());
        double price = static_cast<double>(cost->getCoin()) +
                       crystals * static_cast<double>(UserDataModel::getStonePrice(CoinType::Special));
        double gain =
            r.partyGain(row->getID(), 0.0, row->getExpIncreaseBase()) * r.field * r.perBase() * left;
        offers.push_back({Offer::Kind::Monster, row->getID(), price, gain});
    }

    if (!user->getIsAlive()) {
        double dead = std::min(static_cast<double>(logic()->getDeadRemainingTime()), left);
        double open = m_profile.openSecondsBetween(now, now + dead);
        double gain = r.openSpeed() * open + r.offline * (dead - open);
        offers.push_back(
            {Offer::Kind::Revival, 0, static_cast<double>(UserDataModel::kRevivalPriceGold), gain});
    }
    return offers;
}

bool Policy::spendEXPOnce(double now, double end)
{
    Reading r = read();
    std::optional<double> goal = nextFightEXP(r.user->getKilledBossLevel());
    if (goal && r.exp >= *goal) {
        // Enough for the fight: the fight comes first.
        return false;
    }
    double speed = r.effective();
    const Offer* best = nullptr;
    double bestScore = std::numeric_limits<double>::infinity();
    std::vector<Offer> offers = expOffers(now);
    for (const Offer& offer : offers) {
        if (offer.gain <= 0) {
            continue;
        }
        // Time for the purchase to pay for itself, plus the time to save for it.
        double score = offer.price / offer.gain + std::max(0.0, offer.price - r.exp) / speed;
        if (score < bestScore) {
            bestScore = score;
            best = &offer;
        }
    }
    if (!best || best->price > r.exp) {
        return false;
    }
    double left = end - now;
    if (best->price / best->gain >= left) {
        // It would not pay for itself before the five days are over.
        return false;
    }
    if (goal && !bringsGoalSooner(best->price, best->gain, r.exp, *goal, speed)) {
        return false;
    }
    return take(*best);
}

bool Policy::spendGoldOnce(double now, double end)
{
    Reading r = read();
    const Offer* best = nullptr;
    std::vector<Offer> offers = goldOffers(now, end);
    for (const Offer& offer : offers) {
        if (offer.gain <= 0 || offer.price <= 0) {
            continue;
        }
        if (!best || offer.gain / offer.price > best->gain / best->price) {
            best = &offer;
        }
    }
    if (!best || best->price > r.gold) {
        // Saving for the best one.
        return false;
    }
    return take(*best);
}

bool Policy::take(const Offer& offer)
{
    GameLogicManager* m = logic();
    UserDataModel* user = m->getUserData();
    bool done = false;
    switch (offer.kind) {
    case Offer::Kind::Soldier:
        done = user->getSoldier(offer.id) ? m->upgradeFellow(offer.id) : m->buyFellow(offer.id);
        break;
    case Offer::Kind::Trial: done = m->upgradeTrial(); break;
    case Offer::Kind::Field: done = m->upgradeFieldItem(); break;
    case Offer::Kind::Item:
        done = m->buyItem(offer.id);
        m_itemsBought += done ? 1 : 0;
        break;
    case Offer::Kind::Monster: {
        SoldierModel* row = tables()->modelForSoldier(offer.id);
        MonsterCost* cost = row ? row->getCostMonster() : nullptr;
        if (!cost) {
            break;
        }
        const std::pair<CoinType, int> stones[] = {{CoinType::Red, cost->getStoneRed()},
                                                   {CoinType::Green, cost->getStoneGreen()},
                                                   {CoinType::Blue, cost->getStoneBlue()},
                                                   {CoinType::Yellow, cost->getStoneYellow()},
                                                   {CoinType::Special, cost->getStoneSpecial()}};
        for (const auto& [kind, needed] : stones) {
            while (user->getStoneCount(kind) < needed && m->buyStone(kind)) {
                ++m_stonesBought;
            }
        }
        done = m->unlockMonster(offer.id);
        break;
    }
    case Offer::Kind::Revival:
        done = m->reviveByGold();
        m_revivalsByGold += done ? 1 : 0;
        break;
    }
    if (done) {
        arrangeParty();
        if (m_log) {
            static const char* const kKinds[] = {"soldier", "trial", "field", "item", "monster", "revival"};
            std::fprintf(m_log, "buy %s %.3f %s %d price=%.3g gain=%.3g\n", m_profile.name.c_str(), m_day,
                         kKinds[static_cast<int>(offer.kind)], offer.id, offer.price, offer.gain);
        }
    }
    return done;
}

void Policy::arrangeParty()
{
    GameLogicManager* m = logic();
    UserDataModel* user = m->getUserData();
    for (std::size_t guard = 0; guard < 64; ++guard) {
        std::map<int, int> party = user->getAttackingFellow();
        std::set<int> placed;
        for (const auto& [slot, id] : party) {
            placed.insert(id);
        }
        std::optional<int> outside;
        std::vector<int> bySpeed = user->getListAttackableSoldier(true);
        for (auto it = bySpeed.rbegin(); it != bySpeed.rend(); ++it) {
            if (placed.count(*it) == 0) {
                outside = *it;
                break;
            }
        }
        if (!outside) {
            return;
        }
        int fastestOutside = *outside;
        if (party.size() < kPartySize) {
            m->setFormation(static_cast<int>(party.size()), fastestOutside);
            continue;
        }
        int slowest = party.begin()->second;
        if (soldierSpeed(user, fastestOutside) <= soldierSpeed(user, slowest) ||
            !m->setFormation(party.begin()->first, fastestOutside)) {
            return;
        }
    }
}

void Policy::spend(double now, double end)
{
    m_day = now / kSecondsPerDay;
    arrangeParty();
    for (int round = 0; round < kMaxPurchasesPerLook; ++round) {
        bool bought = spendEXPOnce(now, end);
        bought = spendGoldOnce(now, end) || bought;
        if (!bought) {
            return;
        }
    }
}

} // namespace balance
