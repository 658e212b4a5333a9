// Life and time: the five days and what is left of them, death and revival, and the odds and reward
// of the trial cave.
#include "Logic/UserDataModel.h"
#include "Logic/UserDataModelShared.h"
#include "Platform/CommonFunction.h"

#include <algorithm>

using userdata::models;
using userdata::nowMilliseconds;

// ---- Life, five days, boss, trial ---------------------------------------------------------------

std::int64_t UserDataModel::getPlayedTimeFromStartTo(std::int64_t t) const
{
    if (!isGameStarted()) {
        return 0;
    }
    return t - m_startTime - m_stopCountDownValue;
}

std::int64_t UserDataModel::getRemainingTime() const
{
    if (!isGameStarted()) {
        return kGameLengthSeconds;
    }
    return kGameLengthSeconds - getPlayedTimeFromStartTo(engine::Clock::timeSeconds());
}

std::int64_t UserDataModel::getRemainingTimeCurrentlyInBoss() const
{
    if (!isGameStarted()) {
        return kGameLengthSeconds;
    }
    std::int64_t t = m_lastBossBeginTime > 0 ? m_lastBossBeginTime : engine::Clock::timeSeconds();
    std::int64_t left = m_startTime + kGameLengthSeconds - t;
    return left > 0 ? left : 0;
}

void UserDataModel::dieNow()
{
    m_isAlive = false;
    m_lastDiedTime = nowMilliseconds();
}

void UserDataModel::revived()
{
    m_isAlive = true;
    m_lastDiedTime = 0;
    CommonFunction::myEffectPlayWithFile("Jingle_Revival.mp3");
}

bool UserDataModel::reviveByGold()
{
    if (m_coin < kRevivalPriceGold) {
        return false;
    }
    decreaseCoin(kRevivalPriceGold);
    revived();
    // The time spent dead up to now earns nothing.
    m_lastCalculateTime = std::max(m_lastCalculateTime, nowMilliseconds());
    return true;
}

bool UserDataModel::revivedByItem()
{
    if (!isHaveItem(kRevivalItemID)) {
        return false;
    }
    revived();
    removeItem(kRevivalItemID);
    m_lastCalculateTime = std::max(m_lastCalculateTime, nowMilliseconds());
    return true;
}

float UserDataModel::getChangeToWinTrial(int level, double baseSpeed) const
{
    double x = baseSpeed * 1800;
    double high = 10 * x;
    double low = 0.1 * x;
    TrialModel* row = models()->modelForTrial(level);
    double reward = row ? row->getRewardQuantity() : 0.0;
    if (reward > high) {
        return 0.2f;
    }
    if (reward < low) {
        return 0.7f;
    }
    if (!(high > low)) {
        // No base speed at all: nothing to compare the reward with, so the easiest chance applies
        // instead of a division by zero.
        return 0.7f;
    }
    float t = static_cast<float>(0.5 - (reward - (low + high) * 0.5) / (high - low));
    return static_cast<float>(static_cast<double>(t) * (0.7 - 0.2) + 0.2);
}

double UserDataModel::getTrialReward() const
{
    TrialModel* row = models()->modelForTrial(m_trialLevel);
    return row ? row->getRewardQuantity() : 100.0;
}
