// Reminders while the app is away: the next rare wave and the countdown to the conquest, and what
// happens to rare waves that came meanwhile.
#include "Logic/DataTableRow.h"
#include "LogicTestSupport.h"
#include "Storage/PrivateUserDefault.h"

namespace logictest {
namespace {

// Plays a fresh game, lets the app go away with stopGameLogic() and come back with
// startGameLogic(), and compares what the notification recorder and the observer noted with lists
// built here. Time moves in two ways: the settable clock jumps while the game is away, and
// frames() or jumpFrame() play it on. The recorders are cleared just before the step under test,
// where earlier purchases or frames could have left calls that would spoil an exact comparison.
class RemindersTest : public LogicTest {
protected:
    void SetUp() override
    {
        LogicTest::SetUp();
        startFreshGame();
        m_start = user()->getStartTime();
    }
    void ownRareWaveSoldier()
    {
        user()->addEXP(100);
        ASSERT_TRUE(manager()->buyFellow(1001));
    }
    // The first entry of the rare wave list is the next wave's time as text, on the same scale as
    // nowSeconds(). Text that is no whole number gives -1, which fails the checks that the time
    // lies ahead.
    std::int64_t nextRareTime()
    {
        auto* text = user()->getRareEnemyTime()->objectAtIndexAs<engine::String>(0);
        return DataTableRow::parseWholeNumber(text->getString()).value_or(-1);
    }
    // The countdown reminders as they are scheduled at `played` seconds into the game.
    static std::vector<std::string> countdownAt(std::int64_t played)
    {
        std::vector<std::string> shown;
        // Times are seconds since the start of the game, counting towards a conquest at 432000,
        // five days in: day_1 at 86400 leaves four days, lastday_0.5 at 430200 leaves 1800 s.
        const struct {
            std::int64_t at;
            const char* key;
            const char* message;
        } all[] = {
            {86400, "day_1", "魔王の世界征服まであと4日！"},
            {172800, "day_2", "魔王の世界征服まであと3日！"},
            {259200, "day_3", "魔王の世界征服まであと2日！"},
            {345600, "day_4", "魔王の世界征服まであと1日！"},
            {388800, "lastday_12", "魔王の世界征服まであと１２時間！"},
            {428400, "lastday_1", "魔王の世界征服まであと１時間！"},
            {430200, "lastday_0.5", "魔王の世界征服まであと３０分！"},
        };
        for (const auto& r : all) {
            // A mark reached exactly at `played` is no longer expected, so a delay is never zero.
            if (r.at > played) {
                shown.push_back(std::string("show ") + r.key + " " + std::to_string(r.at - played) + " " +
                                r.message);
            }
        }
        return shown;
    }
    // All seven keys are cancelled on going away, including marks already passed: at 30 hours
    // day_1 is cancelled but not shown again.
    const std::vector<std::string> kCancelCountdown = {
        "cancel day_1",      "cancel day_2",     "cancel day_3",      "cancel day_4",
        "cancel lastday_12", "cancel lastday_1", "cancel lastday_0.5"};

    std::int64_t m_start = 0;
};

TEST_F(RemindersTest, GoingAwayThirtyHoursInSchedulesTheNextWaveAndTheCountdown)
{
    ownRareWaveSoldier();
    jumpFrame(30 * 3600);
    std::int64_t next = nextRareTime();
    ASSERT_GT(next, nowSeconds());
    // Buying the soldier and the jump may have made calls of their own; only those of
    // stopGameLogic() are compared.
    m_notifications.calls.clear();

    manager()->stopGameLogic();

    std::vector<std::string> expected = {"show rare_" + std::to_string(next) + " " +
                                         std::to_string(next - nowSeconds()) +
                                         " レアモンスターが出現しました。"};
    // The order is part of the check: a cancel that came after the show of the same key would take
    // the new reminder away.
    expected.insert(expected.end(), kCancelCountdown.begin(), kCancelCountdown.end());
    for (const std::string& line : countdownAt(30 * 3600)) {
        expected.push_back(line);
    }
    EXPECT_EQ(m_notifications.calls, expected);
    // 18, 42 and 66 hours to the day reminders, 78, 89 and 89.5 to the last ones.
    ASSERT_EQ(m_notifications.shown().size(), 7u);
    // Index 0 is the rare wave, and day_1 has passed, so day_2 comes next: 172800 - 108000 =
    // 64800. These literals check the result independently of countdownAt().
    EXPECT_EQ(m_notifications.shown()[1], "show day_2 64800 魔王の世界征服まであと3日！");
    EXPECT_EQ(m_notifications.shown()[6], "show lastday_0.5 322200 魔王の世界征服まであと３０分！");
}

TEST_F(RemindersTest, AStopClockMovesTheCountdownRemindersLater)
{
    jumpFrame(30 * 3600);
    // The coins pay for the item. No rare wave soldier is owned here, so the countdown is all that
    // is shown; day_2 is due in 68400 s instead of 64800.
    user()->increaseCoin(2000);
    ASSERT_TRUE(manager()->buyItem(104));
    m_notifications.calls.clear();
    manager()->stopGameLogic();
    // An hour of stop clock: as if 29 hours had been played.
    EXPECT_EQ(m_notifications.shown(), countdownAt(29 * 3600));
}

TEST_F(RemindersTest, NoRareReminderWithoutAnEligibleSoldierOrWhileTheDemonKingWaits)
{
    user()->addEXP(100);
    // Soldier 1 does not qualify for rare waves, so owning it alone adds no reminder.
    ASSERT_TRUE(manager()->buyFellow(1));
    manager()->stopGameLogic();
    EXPECT_EQ(m_notifications.shown(), countdownAt(0));

    manager()->startGameLogic();
    ASSERT_TRUE(manager()->buyFellow(1001));
    // Soldier 1001 does qualify, so from here only the boss type can hold the rare reminder back.
    PrivateUserDefault::setBossType(BossType::Egg);
    m_notifications.calls.clear();
    manager()->stopGameLogic();
    EXPECT_EQ(m_notifications.shown(), countdownAt(0));

    PrivateUserDefault::setBossType(BossType::None);
    manager()->startGameLogic();
    m_notifications.calls.clear();
    manager()->stopGameLogic();
    // With the boss type back to None and nothing else changed, the rare reminder joins the seven
    // of the countdown.
    EXPECT_EQ(m_notifications.shown().size(), countdownAt(0).size() + 1);
}

TEST_F(RemindersTest, AWaveThatCameWhileAwayStartsOnReturnWithinThreeMinutes)
{
    ownRareWaveSoldier();
    struct Case {
        std::int64_t lateBy;
        bool wave;
    };
    // The pair 179 and 180 pins the limit: a wave lasts 180 s, so one that came exactly 180 s ago
    // is already over.
    for (const Case& c : {Case{100, true}, Case{179, true}, Case{180, false}, Case{200, false}}) {
        SCOPED_TRACE(c.lateBy);
        // A wave still on the field would blur the next case, so it is sent off first.
        if (user()->getHavingRareEnemy()) {
            manager()->rareEnemyMustEscape(0);
        }
        std::int64_t due = nextRareTime();
        manager()->stopGameLogic();
        // The clock passes the due time only after the stop, so the wave comes while the game is
        // away.
        m_clock.setSeconds(due + c.lateBy);
        m_observer.clear();
        m_notifications.calls.clear();
        manager()->startGameLogic();

        EXPECT_EQ(m_observer.count("RareBegin"), c.wave ? 1u : 0u);
        EXPECT_EQ(user()->getHavingRareEnemy(), c.wave);
        EXPECT_GT(nextRareTime(), due) << "the time is used up either way";
        // Its reminder and the next one's are cancelled.
        EXPECT_EQ(m_notifications.calls,
                  (std::vector<std::string>{"cancel rare_" + std::to_string(due),
                                            "cancel rare_" + std::to_string(nextRareTime())}));
        if (c.wave) {
            // The wave escapes 180 s after it came, not after the return.
            frames(1, static_cast<float>(180 - c.lateBy) - 0.5f);
            // For lateBy 100, 80 s remain: the first step plays 79.5 s and must not end the wave,
            // the next 0.5 s must.
            EXPECT_EQ(m_observer.count("RareEnd"), 0u);
            frames(1, 0.5f);
            EXPECT_EQ(m_observer.count("RareEnd"), 1u);
        }
    }
}

TEST_F(RemindersTest, AWaveOnTheFieldWhenTheAppWentAwayBrieflyStillEscapesInTime)
{
    ownRareWaveSoldier();
    std::int64_t due = nextRareTime();
    // Here the wave starts in play, before the app goes away.
    m_clock.setSeconds(due);
    frames(1, 1.0f);
    ASSERT_TRUE(user()->getHavingRareEnemy());
    // Away for a minute in the middle of the wave.
    frames(1, 30.0f);
    manager()->stopGameLogic();
    m_clock.advanceSeconds(60);
    m_observer.clear();
    manager()->startGameLogic();
    EXPECT_EQ(m_observer.count("RareEnd"), 0u);
    EXPECT_TRUE(user()->getHavingRareEnemy()) << "taps still count ten times";
    // 30 s played, 60 s away and 88 s now make 178 s, or 179 with the starting frame, still under
    // 180. The last 2 s reach the limit, which shows that the minute away counts.
    frames(1, 88.0f);
    EXPECT_EQ(m_observer.count("RareEnd"), 0u);
    frames(1, 2.0f);
    EXPECT_EQ(m_observer.count("RareEnd"), 1u);
}

} // namespace
} // namespace logictest
