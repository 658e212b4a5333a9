// The EXP economy of the player state: the base speed from the formation and the field, the items'
// effects on speed and taps, the tap bonus, online crediting and the catch-up of the time the app
// was closed.
#include "Logic/UserDataModel.h"
#include "Logic/UserDataModelShared.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

using userdata::isPlacedType;
using userdata::models;

namespace {

// An item's purchase time, never later than `nowMs`. A purchase in the future means the clock was
// set back: it is mirrored around now, so the item loses as much time as the clock went back
// instead of lasting longer.
double boughtTimeNoLaterThan(UserItemModel& item, double nowMs)
{
    double bought = item.getBoughtTime();
    if (bought > nowMs) {
        bought = nowMs - (bought - nowMs);
        item.setBoughtTime(bought);
    }
    return bought;
}

} // namespace

// ---- EXP economy --------------------------------------------------------------------------------

void UserDataModel::updateBaseIncreaseEXPSpeed()
{
    double sum = 0.1;
    float tapFactor = 1.0f;
    for (const auto& [slot, id] : m_attackingFellow) {
        UserSoldierModel* soldier = getSoldier(id);
        SoldierModel* row = models()->modelForSoldier(id);
        if (soldier && row && isPlacedType(row->getType())) {
            sum += row->getEXPIncreaseAtLevel(soldier->getLevel());
        }
    }
    for (const auto& [id, soldier] : m_userFellows) {
        SoldierModel* row = models()->modelForSoldier(id);
        if (!row) {
            continue;
        }
        SoldierType type = row->getType();
        if (type == SoldierType::SpecialAttack) {
            sum += row->getEXPIncreaseAtLevel(soldier->getLevel());
        } else if (type == SoldierType::Click) {
            tapFactor *=
                powf(static_cast<float>(row->getExpIncreaseBase()), static_cast<float>(soldier->getLevel()));
        }
    }
    m_baseIncreaseEXPSpeed = sum;
    if (FieldModel* field = models()->modelForFieldLevel(m_fieldLevel)) {
        m_baseIncreaseEXPSpeed = sum * static_cast<double>(field->getEffectValue());
    }
    m_baseTapMultifier = tapFactor;
}

bool UserDataModel::updateIncreaseEXPSpeedWithItemOnline(double creditedMs, std::vector<int>& expired,
                                                         double nowMs)
{
    m_currentIncreaseEXPSpeedWithItem = m_baseIncreaseEXPSpeed;
    m_currentTapMultifier = m_baseTapMultifier;
    bool found = false;
    for (auto it = m_userItems.begin(); it != m_userItems.end();) {
        UserItemModel* item = it->second.get();
        ItemModel* row = models()->modelForItem(it->first);
        if (!row) {
            // Its row has gone from the item table: the item is dropped silently.
            it = m_userItems.erase(it);
            continue;
        }
        ItemType type = row->getType();
        if (type == ItemType::Offline) {
            // Its effect is the offline pass's; a clock set back meanwhile costs it the same time.
            boughtTimeNoLaterThan(*item, nowMs);
            ++it;
            continue;
        }
        if (type != ItemType::Online && type != ItemType::Click && type != ItemType::StopClock) {
            ++it;
            continue;
        }
        double bought = boughtTimeNoLaterThan(*item, nowMs);
        if (bought + static_cast<double>(row->getEffectTimeInSeconds()) * 1000.0 < nowMs) {
            expired.push_back(it->first);
            it = m_userItems.erase(it);
            continue;
        }
        found = true;
        float share = static_cast<float>(row->getEffectPercent()) / 100.0f;
        if (type == ItemType::Online) {
            m_currentIncreaseEXPSpeedWithItem += static_cast<double>(share) * m_baseIncreaseEXPSpeed;
        } else if (type == ItemType::Click) {
            m_currentTapMultifier *= share + 1.0f;
        }
        if (creditedMs > 0) {
            item->updateUsedTime(item->getUsedTime() + creditedMs);
        }
        ++it;
    }
    return found;
}

double UserDataModel::updateEXPSpeedByTap(int taps, bool /*counted*/, bool rareBoost)
{
    float step = 0.0f;
    double bonus = 0.0;
    for (int i = 1; i <= taps; ++i) {
        // Every five taps the step grows by one half: whole groups of five, on purpose.
        const int group = (i - 1) / 5;
        step = static_cast<float>(group + 1) * m_currentTapMultifier * 0.5f;
        bonus += static_cast<double>(step);
    }
    if (rareBoost && bonus > 0) {
        bonus *= 10;
        step *= 10;
    }
    m_expSpeedOnline = m_currentIncreaseEXPSpeedWithItem + bonus;
    return static_cast<double>(step);
}

double UserDataModel::getBaseExpSpeedOffline(bool alive) const
{
    if (!alive) {
        return 0.0;
    }
    double speed = m_baseIncreaseEXPSpeed * 0.005;
    UserSoldierModel* booster = getSoldier(kOfflineBoostSoldierID);
    SoldierModel* row = booster ? models()->modelForSoldier(kOfflineBoostSoldierID) : nullptr;
    if (booster && row) {
        speed *= 1.0 + row->getExpIncreaseBase() * booster->getLevel();
    }
    return speed;
}

double UserDataModel::updateEXPOfflineWithAliveStatus(double toMs, double fromMs, bool alive)
{
    if (fromMs > toMs) {
        fromMs = toMs;
    }
    double stretch = toMs - fromMs;
    double speed = getBaseExpSpeedOffline(alive);
    addEXP(stretch * speed / 1000.0);
    for (auto it = m_userItems.begin(); it != m_userItems.end();) {
        UserItemModel* item = it->second.get();
        ItemModel* row = models()->modelForItem(it->first);
        if (!row) {
            it = m_userItems.erase(it);
            continue;
        }
        if (row->getType() != ItemType::Offline) {
            ++it;
            continue;
        }
        double bought = boughtTimeNoLaterThan(*item, toMs);
        double end = bought + static_cast<double>(row->getEffectTimeInSeconds()) * 1000.0;
        // The bonus covers the part of this stretch during which the item was in effect, and the item
        // is kept while some of its effect is left after the stretch.
        double active = std::min(toMs, end) - std::max(fromMs, bought);
        if (active > 0) {
            double bonusSpeed =
                static_cast<double>(static_cast<float>(row->getEffectPercent()) / 100.0f) * speed;
            addEXP(active * bonusSpeed / 1000.0);
            item->updateUsedTime(item->getUsedTime() + active);
        }
        if (end <= toMs) {
            it = m_userItems.erase(it);
        } else {
            ++it;
        }
    }
    return m_EXP;
}

double UserDataModel::updateEXPOffline(std::int64_t /*now*/, double nowMs)
{
    m_onlineOwedMs = 0;
    if (nowMs < m_lastCalculateTime) {
        // The clock was set back while the app was closed: nothing is owed, and the last calculation
        // stays where it was, so that setting the clock right again credits nothing either.
        engine::logWarning("UserDataModel: the clock reads %.0f s before the last EXP calculation; "
                           "nothing credited for the time away",
                           (m_lastCalculateTime - nowMs) / 1000.0);
        // The offline items still lose the time the clock went back, as every timed item does:
        // an empty stretch at now runs their pass, and one that has run out goes.
        updateEXPOfflineWithAliveStatus(nowMs, nowMs, m_isAlive);
        return m_EXP;
    }
    double from = m_lastCalculateTime;
    double gameStartMs = static_cast<double>(m_startTime) * 1000.0;
    if (from < gameStartMs) {
        // Nothing was earned before the game began; a last calculation time before the start can
        // only come from a damaged record.
        engine::logWarning("UserDataModel: last EXP calculation %.0f ms lies before the game start; "
                           "crediting from the start",
                           from);
        from = std::min(gameStartMs, nowMs);
    }
    if (m_isAlive) {
        updateEXPOfflineWithAliveStatus(nowMs, from, true);
    } else {
        double died = m_lastDiedTime;
        if (died <= 0 || died > nowMs) {
            died = nowMs;
        }
        if (nowMs - died <= kDeathDurationMs) {
            updateEXPOfflineWithAliveStatus(nowMs, from, false);
        } else {
            double revival = died + kDeathDurationMs;
            updateEXPOfflineWithAliveStatus(revival, from, false);
            revived();
            updateEXPOfflineWithAliveStatus(nowMs, std::max(from, revival), true);
        }
    }
    m_lastCalculateTime = nowMs;
    return m_EXP;
}

double UserDataModel::creditOnlineEXP(double nowMs, double elapsedMs, double& creditedMs)
{
    creditedMs = 0;
    double passed = std::max(elapsedMs, 0.0) + m_onlineOwedMs;
    double wallGap = nowMs - m_lastCalculateTime;
    bool clockChanged = std::abs(wallGap - passed) > kClockChangeToleranceMs;
    double stretch = clockChanged ? passed : wallGap;
    double speed = getExpSpeedOnline();
    double gained = speed * stretch / 1000.0;
    if (gained > 0) {
        double before = m_EXP;
        addEXP(gained);
        // Worked back from what was really added, so time whose EXP vanished in rounding (a huge EXP
        // total) stays owed instead of being lost.
        creditedMs = (m_EXP - before) * 1000.0 / speed;
        m_lastCalculateTime += creditedMs;
    } else {
        gained = 0;
    }
    if (!clockChanged) {
        m_onlineOwedMs = nowMs - m_lastCalculateTime;
        return gained;
    }
    m_onlineOwedMs = std::max(stretch - creditedMs, 0.0);
    double away = wallGap - passed;
    if (away > 0) {
        // The clock was put forward while the game was open: the part beyond the time that passed
        // counts as time away, never before the game began nor after its five days.
        double from = m_lastCalculateTime + m_onlineOwedMs;
        double gameStartMs = static_cast<double>(m_startTime) * 1000.0;
        double gameEndMs = gameStartMs + static_cast<double>(kGameLengthSeconds) * 1000.0;
        double creditFrom = std::max(from, gameStartMs);
        double creditTo = std::min(nowMs, gameEndMs);
        engine::logWarning("UserDataModel: the clock moved %.0f s further than the time that passed; "
                           "%.0f s of it credited as time away",
                           away / 1000.0, std::max(creditTo - creditFrom, 0.0) / 1000.0);
        if (creditTo > creditFrom) {
            updateEXPOfflineWithAliveStatus(creditTo, creditFrom, true);
        }
        m_lastCalculateTime = nowMs - m_onlineOwedMs;
    }
    // A clock set back: the last calculation stays ahead of it, and only the time that passes is
    // credited until the clock is right again.
    return gained;
}
