// GameLogicManager's reminders while the app is away: the next rare wave, the countdown to the end
// of the five days, and on return the waves that came meanwhile.
#include "Logic/GameLogicManager.h"
#include "Logic/GameLogicManagerShared.h"
#include "Platform/LocalNotification.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/base/Clock.h"

#include <cstdio>

using gamelogic::kSecondsPerDay;
using gamelogic::rareTimeSeconds;

namespace {

// The format must hold exactly one %lld, to match the long long argument. The longest key used
// here, "rare_" with a 20-character number, needs 26 bytes with its terminator, and snprintf would
// cut a longer one short. Returning a std::string copies the text out of the local buffer.
std::string formatKey(const char* format, long long value)
{
    char key[48];
    std::snprintf(key, sizeof key, format, value);
    return key;
}

} // namespace

// ---- Reminders ----------------------------------------------------------------------------------

void GameLogicManager::scheduleNotificationAt(std::int64_t t, std::int64_t delay)
{
    // The key holds the wave's absolute time, not the delay, so cancelNotificationAt() can rebuild
    // it later from the same t.
    LocalNotification::showFelloLocalNotification("レアモンスターが出現しました。", static_cast<int>(delay),
                                                  formatKey("rare_%lld", t));
}

void GameLogicManager::cancelNotificationAt(std::int64_t t)
{
    LocalNotification::cancelFelloLocalNotification(formatKey("rare_%lld", t));
}

void GameLogicManager::checkScheduleNotification()
{
    checkScheduleNotification(engine::Clock::timeSeconds(), 1);
}

void GameLogicManager::checkScheduleNotification(std::int64_t now, int count)
{
    if (!m_userData || !m_userData->canAppearRareEnemy() ||
        PrivateUserDefault::getBossType() == BossType::Egg) {
        return;
    }
    engine::Array* times = m_userData->getRareEnemyTime();
    if (!times) {
        return;
    }
    int scheduled = 0;
    std::size_t i = 0;
    // i moves on only past a scheduled entry, because a removal slides the next entry into the
    // same index. With now 1000, count 1 and times 900, 1100 and 1300, 900 is dropped and
    // cancelled, 1100 is scheduled 100 seconds ahead, and 1300 stays untouched.
    while (i < times->count() && scheduled < count) {
        auto* text = times->objectAtIndexAs<engine::String>(i);
        if (!text) {
            times->removeObjectAtIndex(i);
            continue;
        }
        std::int64_t t = rareTimeSeconds(*text);
        if (t < now) {
            times->removeObjectAtIndex(i);
            cancelNotificationAt(t);
            continue;
        }
        scheduleNotificationAt(t, t - now);
        ++scheduled;
        ++i;
    }
}

void GameLogicManager::checkScheduleSpecialNotification()
{
    // Cancelling comes before the check for a running game, so reminders left from an ended game
    // go away too. These keys must match the ones scheduled below.
    for (int i = 1; i <= 4; ++i) {
        LocalNotification::cancelFelloLocalNotification(formatKey("day_%lld", i));
    }
    LocalNotification::cancelFelloLocalNotification("lastday_12");
    LocalNotification::cancelFelloLocalNotification("lastday_1");
    LocalNotification::cancelFelloLocalNotification("lastday_0.5");
    if (!m_userData || !m_userData->isGameStarted()) {
        return;
    }
    std::int64_t now = engine::Clock::timeSeconds();
    // Working back from the time played gives the start that all offsets count from. After 100,000
    // seconds of play, day 1 (86,400) is past and skipped, while day 2 (172,800) is due in 72,800
    // seconds and announces 3 days left.
    std::int64_t start = now - m_userData->getPlayedTimeFromStartTo(now);
    for (int i = 1; i <= 4; ++i) {
        std::int64_t at = start + kSecondsPerDay * i;
        if (at > now) {
            char message[96];
            std::snprintf(message, sizeof message, "魔王の世界征服まであと%d日！", 5 - i);
            LocalNotification::showFelloLocalNotification(message, static_cast<int>(at - now),
                                                          formatKey("day_%lld", i));
        }
    }
    struct LastReminder {
        std::int64_t offset;
        const char* message;
        const char* key;
    };
    // Offsets are seconds from the start of a game of 432,000 seconds (five days): 43,200, 3,600
    // and 1,800 less than that give the three values.
    static constexpr LastReminder kLastReminders[] = {
        {388800, "魔王の世界征服まであと１２時間！", "lastday_12"},
        {428400, "魔王の世界征服まであと１時間！", "lastday_1"},
        {430200, "魔王の世界征服まであと３０分！", "lastday_0.5"},
    };
    for (const LastReminder& reminder : kLastReminders) {
        std::int64_t at = start + reminder.offset;
        if (at > now) {
            LocalNotification::showFelloLocalNotification(reminder.message, static_cast<int>(at - now),
                                                          reminder.key);
        }
    }
}

// Works from the front of the list and stops at the first wave still to come, so it relies on the
// times being in ascending order.
void GameLogicManager::checkCleanNotification(std::int64_t now, double nowMs)
{
    if (!m_userData) {
        return;
    }
    engine::Array* times = m_userData->getRareEnemyTime();
    while (times && !times->empty()) {
        auto* text = times->objectAtIndexAs<engine::String>(0);
        if (!text) {
            times->removeObjectAtIndex(0);
            continue;
        }
        std::int64_t t = rareTimeSeconds(*text);
        // The coming wave loses its reminder but keeps its entry, so checkScheduleNotification()
        // can schedule it again. Only this one is cancelled, which fits the overload that
        // schedules a single wave.
        if (t >= now) {
            cancelNotificationAt(t);
            break;
        }
        // t was read out beforehand, as the text may not outlive its removal. With the entry gone,
        // the same wave cannot be started again on a later return.
        times->removeObjectAtIndex(0);
        cancelNotificationAt(t);
        // The -1 keeps the escape delay at one second or more. For a 180-second wave at t = 1000,
        // a return at 1179 still starts it with 1 second left, and a return at 1180 does not.
        if (t + UserDataModel::kRareWaveSeconds - 1 >= now && m_userData->canAppearRareEnemy()) {
            // It came while the app was away, less than three minutes ago: it is still on.
            beginRareWave(nowMs, static_cast<float>(t + UserDataModel::kRareWaveSeconds - now));
        }
    }
}
