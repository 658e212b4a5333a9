// A game played past the last second a 32-bit time_t or long can hold (2038-01-19T03:14:07Z):
// every clock the game keeps is 64 bits on every processor. The case is there for 32-bit ARM,
// where `long` and time_t are 32 bits wide (the armhf configuration runs it under qemu-arm).
#include "Logic/GameLogicManagerShared.h"
#include "Logic/UserDataModel.h"
#include "LogicTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

using logictest::LogicTest;

constexpr std::int64_t k2040 = 2'208'988'800; // 2040-01-01T00:00:00Z

// The first rare wave still scheduled, in seconds since 1970 (0 when none is).
std::int64_t firstRareWave(UserDataModel* user)
{
    engine::Array* times = user->getRareEnemyTime();
    auto* first = times && !times->empty() ? times->objectAtIndexAs<engine::String>(0) : nullptr;
    return first ? gamelogic::rareTimeSeconds(*first) : 0;
}

// Started in 2040, played with taps and a Demon King battle (whose time is given back to the five
// days), then the party falls, the game is saved on going away and loaded an hour later: the start,
// the rare waves, the countdown and the time away come back as they were, and the party revives
// half an hour after its fall as it would in any year.
TEST_F(LogicTest, AGameIn2040KeepsItsClocksThroughASaveAndALoad)
{
    m_clock.setSeconds(k2040);
    startFreshGame();
    EXPECT_EQ(user()->getStartTime(), k2040);
    EXPECT_GT(firstRareWave(user()), k2040);
    user()->addEXP(100);
    ASSERT_TRUE(manager()->buyFellow(1001));
    frames(30 * 60, 1.0f / 60);
    for (int tap = 0; tap < 20; ++tap) {
        manager()->handleUserTap();
    }
    frames(60, 1.0f / 60);

    manager()->beginBattleWithBoss();
    EXPECT_EQ(user()->getLastBossBeginTime(), nowSeconds());
    const std::int64_t remaining = manager()->getGameRemainingTime();
    frames(120, 1.0f / 2);
    EXPECT_EQ(user()->getRemainingTimeCurrentlyInBoss(), remaining) << "the battle froze the five days";
    manager()->endBattleWithBoss();
    EXPECT_EQ(user()->getStartTime(), k2040 + 60) << "the battle's minute is given back";
    EXPECT_EQ(manager()->getGameRemainingTime(), remaining);
    frames(1, 1.0f / 60);

    // Too weak for the fight: the party falls, at a 2040 millisecond clock.
    ASSERT_FALSE(manager()->playWithBoss(1));
    EXPECT_FALSE(user()->getIsAlive());
    EXPECT_NEAR(user()->getLastDiedTime(), nowMs(), 1.0);
    const std::int64_t rareWave = firstRareWave(user());
    const std::int64_t leftAt = nowSeconds();
    m_notifications.calls.clear();
    manager()->stopGameLogic();
    waitForPendingSaves();
    // Going away schedules the reminder of the first day, counted from the (moved) 2040 start.
    const std::string dayReminder =
        "show day_1 " + std::to_string(k2040 + 60 + 86400 - leftAt) + " 魔王の世界征服まであと4日！";
    EXPECT_NE(std::find(m_notifications.calls.begin(), m_notifications.calls.end(), dayReminder),
              m_notifications.calls.end())
        << ::testing::PrintToString(m_notifications.calls);

    GameLogicManager::resetForTesting();
    m_clock.advanceSeconds(3600);
    manager()->startGameLogic();
    ASSERT_NE(user(), nullptr);
    EXPECT_EQ(user()->getStartTime(), k2040 + 60);
    EXPECT_EQ(firstRareWave(user()), rareWave);
    // Five days from the moved start, the hour away included.
    EXPECT_EQ(manager()->getGameRemainingTime(),
              UserDataModel::kGameLengthSeconds - (leftAt + 3600 - (k2040 + 60)));
    const OfflineReport report = manager()->getOfflineReport();
    EXPECT_TRUE(report.made);
    EXPECT_NEAR(report.awayMs, 3600.0 * 1000.0, 20.0);
    EXPECT_TRUE(report.revived);
    EXPECT_TRUE(user()->getIsAlive());
    EXPECT_FALSE(manager()->startNewGame()) << "the loaded game is running";
}

} // namespace
