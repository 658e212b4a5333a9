// The five days, stop-clock items, boss battles, the trial cave, death and revival.
#include "LogicTestSupport.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"

#include <filesystem>

namespace logictest {
namespace {

// Plays a started game through its time limit, boss fights, trial cave, deaths and revivals. SetUp
// begins the game and remembers its start, and frameAtPlayed puts the clock on an exact second of
// play before stepping a frame, so the edges of each limit can be hit precisely. The game's own
// start time may move later during a test, while the remembered one stays fixed as the measure.
// Most checks clear the recorded events first and then compare what one action or frame sent.
class LifeBossTrialTest : public LogicTest {
protected:
    void SetUp() override
    {
        LogicTest::SetUp();
        startFreshGame();
        m_start = user()->getStartTime();
        // Drops the announcements of the new game, so each test sees only its own events.
        m_observer.clear();
    }
    // Lets time pass until `played` seconds into the game and steps one short frame.
    void frameAtPlayed(std::int64_t played)
    {
        // Advances by the gap to an absolute target, so small steps taken in between do not add up
        // to an error. Pass rising values: an earlier second would ask for a negative advance.
        m_clock.advanceMicroseconds((m_start + played) * 1'000'000 - m_clock.nowMicroseconds());
        engine::Director::getInstance()->mainLoop(1.0f / 60);
    }

    // Start time in seconds as it was in SetUp. It is not read again, because a boss battle shifts
    // the game's start.
    std::int64_t m_start = 0;
};

TEST_F(LifeBossTrialTest, TheGameEndsOnlyAfterMoreThanFiveDays)
{
    frameAtPlayed(100);
    m_observer.clear();
    frameAtPlayed(432000);
    EXPECT_EQ(m_observer.count("EndGame"), 0u);
    EXPECT_EQ(m_observer.only("CountDown"), (std::vector<std::string>{"CountDown 0"}));
    // At exactly 432000 seconds the countdown shows 0 but the logic goes on; one second more ends
    // the game and stops it.
    EXPECT_TRUE(manager()->isRunning());
    // No time left: a tap does not count but tells the end.
    EXPECT_DOUBLE_EQ(manager()->handleUserTap(), 0);
    EXPECT_EQ(m_observer.count("EndGame"), 1u);
    EXPECT_EQ(manager()->getTapCount(), 0);

    m_observer.clear();
    frameAtPlayed(432001);
    EXPECT_EQ(m_observer.events, (std::vector<std::string>{"EndGame"}));
    EXPECT_FALSE(manager()->isRunning());
    frameAtPlayed(432002);
    EXPECT_EQ(m_observer.events.size(), 1u) << "the logic has stopped";
}

TEST_F(LifeBossTrialTest, AStopClockItemHoldsTheCountdownAndExtendsTheGame)
{
    frameAtPlayed(36000);
    user()->increaseCoin(2000);
    ASSERT_TRUE(manager()->buyItem(104));
    // The whole hour is added at the purchase, not bit by bit as it passes.
    EXPECT_EQ(user()->getStopCountDownValue(), 3600);
    m_observer.clear();
    for (int minute = 1; minute <= 10; ++minute) {
        frameAtPlayed(36000 + minute * 60);
    }
    EXPECT_EQ(m_observer.count("CountDown"), 0u) << "it stands at its value of the moment of purchase";
    // The hour over, the item goes, and the countdown goes on from where it stood.
    frameAtPlayed(36000 + 3600 + 60);
    EXPECT_FALSE(user()->isHaveItem(104));
    EXPECT_EQ(m_observer.only("Item"), (std::vector<std::string>{"Item 104"}));
    frameAtPlayed(36000 + 3600 + 61);
    // The end has moved to 432000 + 3600 = 435600 seconds and 39661 have been played, which leaves
    // 395939. That is the 396000 of the purchase less the 61 seconds since the hour ended. The
    // frame that dropped the item told no countdown.
    EXPECT_EQ(m_observer.only("CountDown"), (std::vector<std::string>{"CountDown 395939"}));

    // The edge moves with the item: at 435600 the game still stands, and at 435601 it ends.
    frameAtPlayed(432000 + 3600);
    EXPECT_EQ(m_observer.count("EndGame"), 0u);
    frameAtPlayed(432000 + 3601);
    EXPECT_EQ(m_observer.count("EndGame"), 1u);
}

TEST_F(LifeBossTrialTest, ABossBattleFreezesTheWorldAndGivesItsTimeBack)
{
    frameAtPlayed(1000);
    std::int64_t remaining = manager()->getGameRemainingTime();
    double exp = user()->getEXP();
    manager()->beginBattleWithBoss();
    m_observer.clear();
    for (int s = 1; s <= 300; ++s) {
        frameAtPlayed(1000 + s);
    }
    EXPECT_TRUE(m_observer.events.empty()) << ::testing::PrintToString(m_observer.events);
    EXPECT_DOUBLE_EQ(user()->getEXP(), exp);
    // Stays at 431000 for the whole battle, although 300 seconds have gone by on the clock.
    EXPECT_EQ(user()->getRemainingTimeCurrentlyInBoss(), 432000 - 1000);
    manager()->endBattleWithBoss();
    // The time is given back by moving the start 300 seconds later. At second 1301 the game
    // therefore counts 1001 played, and the countdown goes on one below its value before the
    // battle.
    EXPECT_EQ(user()->getStartTime(), m_start + 300);
    EXPECT_EQ(user()->getLastBossBeginTime(), 0);
    EXPECT_EQ(manager()->getGameRemainingTime(), remaining);
    frameAtPlayed(1301);
    EXPECT_EQ(m_observer.only("CountDown"),
              (std::vector<std::string>{"CountDown " + std::to_string(remaining - 1)}));
    // A second close changes nothing.
    manager()->endBattleWithBoss();
    EXPECT_EQ(user()->getStartTime(), m_start + 300);
}

TEST_F(LifeBossTrialTest, BossFightsAreWonByHoldingEnoughEXP)
{
    struct Case {
        int level;
        double exp;
        bool won;
        int killedAfter;
    };
    // Half an EXP short of three billion loses. Levels beyond the two bosses act as the nearest
    // one: 0 wins with three billion and counts as 1, while 3 loses with the same amount and 5
    // needs no more than 2 does.
    const Case cases[] = {
        {0, 3000000000.0, true, 1},       {1, 2999999999.5, false, 0},      {3, 3000000000.0, false, 0},
        {2, 2000000000000000.0, true, 2}, {5, 2000000000000000.0, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A new state for each row, since a kill or a death from one fight would change the next.
        auto state = UserDataModel::createDefault();
        state->startCalculate(nowSeconds(), nowMs());
        state->addEXP(c.exp);
        manager()->setUserDataForTesting(state);
        m_observer.clear();
        EXPECT_EQ(manager()->playWithBoss(c.level), c.won);
        EXPECT_EQ(state->getKilledBossLevel(), c.killedAfter);
        EXPECT_EQ(state->getIsAlive(), c.won);
        EXPECT_DOUBLE_EQ(state->getEXP(), c.exp) << "EXP is not spent";
        EXPECT_EQ(state->isKillFinalBoss(), c.killedAfter == 2);
        if (!c.won) {
            EXPECT_EQ(m_observer.events, (std::vector<std::string>{"Alive 0", "Speed 0"}));
        } else {
            EXPECT_TRUE(m_observer.events.empty());
        }
    }
    // Every fight is saved at once.
    waitForPendingSaves();
    EXPECT_TRUE(std::filesystem::exists(m_writable.path() / "user-data.dat.bin"));
}

TEST_F(LifeBossTrialTest, TrialChanceFallsFromSevenToTwoTenthsAsTheRewardGrows)
{
    struct Case {
        int level;
        double baseSpeed;
        float chance;
    };
    // With base speed 1: low 180, high 18000; rewards 100, 9090 (the middle) and 20000.
    const Case cases[] = {
        {1, 1.0, 0.7f},
        {2, 1.0, 0.45f},
        {3, 1.0, 0.2f},
        // No row for the level: a reward of nothing, the easiest chance.
        {4, 1.0, 0.7f},
        // No base speed at all: any reward is above the top; none is the easiest chance.
        {3, 0.0, 0.2f},
        {4, 0.0, 0.7f},
        // 9090 against base 0.5 (low 90, high 9000) is above the top.
        {2, 0.5, 0.2f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(user()->getChangeToWinTrial(c.level, c.baseSpeed), c.chance)
            << c.level << " " << c.baseSpeed;
    }
}

TEST_F(LifeBossTrialTest, TheTrialCaveWinsItsRewardOrWipesOutTheParty)
{
    quilltest::LogCapture log;
    user()->addEXP(100);
    ASSERT_TRUE(manager()->buyFellow(1001));
    // Read once for all rounds. It stays right because the trial level remains 1, as checked at
    // the end of each round, and no further fellow is bought.
    float chance = user()->getChangeToWinTrial();
    int wins = 0;
    int losses = 0;
    for (long seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // The draw the cave will make: the first value of the 48-bit generator for this seed.
        engine::Random::srand48(seed);
        // lrand48 gives 0 to 2^31 - 1, so dividing by 2^31 yields a draw from 0 up to 1.
        float draw = static_cast<float>(engine::Random::lrand48()) / 2147483648.0f;
        // Seeds again because the look ahead used up the first value; otherwise the cave would
        // draw the second one and the prediction would fail.
        engine::Random::srand48(seed);
        double exp = user()->getEXP();
        m_observer.clear();
        // Starts at a value that is neither outcome, so the checks show that playGamble writes the
        // reward on a loss as well as on a win.
        double reward = -1;
        bool won = manager()->playGamble(reward);
        EXPECT_EQ(won, draw < chance);
        if (won) {
            ++wins;
            EXPECT_DOUBLE_EQ(reward, 100);
            EXPECT_DOUBLE_EQ(user()->getEXP(), exp + 100);
            EXPECT_EQ(m_observer.events,
                      (std::vector<std::string>{"EXP " + std::to_string(static_cast<int>(exp + 100))}));
        } else {
            ++losses;
            EXPECT_DOUBLE_EQ(reward, 0);
            EXPECT_FALSE(user()->getIsAlive());
            EXPECT_EQ(m_observer.events, (std::vector<std::string>{"Alive 0", "Speed 0"}));
            // The advert comes five seconds later.
            frames(1, 4.9f);
            // At 4.9 seconds only the adverts of earlier losses have been shown; the last tenth
            // brings this one.
            EXPECT_EQ(m_native.adverts(), losses - 1);
            frames(1, 0.1f);
            EXPECT_EQ(m_native.adverts(), losses);
            // Exactly the price of a revival. The party must be alive again before the next seed
            // is played.
            user()->increaseCoin(10000);
            ASSERT_TRUE(manager()->reviveByGold());
        }
        EXPECT_EQ(user()->getTrialLevel(), 1);
    }
    // Forty seeds must produce both outcomes, or one branch above would have passed without ever
    // running.
    EXPECT_GT(wins, 0);
    EXPECT_GT(losses, 0);
    EXPECT_TRUE(log.contains("Prob : "));
}

TEST_F(LifeBossTrialTest, StoppingTheLogicCancelsThePendingAdvert)
{
    double reward = 0;
    // A seed whose first draw is at least 0.7 loses at any chance.
    for (long seed = 1;; ++seed) {
        engine::Random::srand48(seed);
        // 0.7 is the highest chance the cave gives, and a win needs a draw below the chance, so
        // the search works without knowing the party's own chance.
        if (static_cast<float>(engine::Random::lrand48()) / 2147483648.0f >= 0.7f) {
            engine::Random::srand48(seed);
            break;
        }
    }
    ASSERT_FALSE(manager()->playGamble(reward));
    manager()->stopGameLogic();
    // Starting again matters: frames then run for ten seconds, twice the advert's delay, and would
    // show it if the stop had only paused it.
    manager()->startGameLogic();
    frames(10, 1.0f);
    EXPECT_EQ(m_native.adverts(), 0);
}

TEST_F(LifeBossTrialTest, RevivalByGoldOrItemAndTheDeathCountdown)
{
    EXPECT_FALSE(manager()->reviveByItem());
    user()->dieNow();
    EXPECT_EQ(manager()->getDeadRemainingTime(), 1800);
    // 1799.5 seconds dead leave half a second, which is rounded down to 0.
    m_clock.advanceMilliseconds(29 * 60 * 1000 + 59500);
    EXPECT_EQ(manager()->getDeadRemainingTime(), 0);
    m_clock.advanceMilliseconds(60000);
    EXPECT_EQ(manager()->getDeadRemainingTime(), 0) << "never negative before the frame revives the party";

    // Fresh death; the countdown is told once per second.
    user()->dieNow();
    m_observer.clear();
    // Two seconds of frames tell two values. The first is 1799, not 1800, as a full second has to
    // pass before the countdown speaks.
    frames(120, 1.0f / 60);
    EXPECT_EQ(m_observer.only("DeadCountDown"),
              (std::vector<std::string>{"DeadCountDown 1799", "DeadCountDown 1798"}));
    EXPECT_EQ(m_observer.count("EXP"), 0u);
    EXPECT_DOUBLE_EQ(manager()->handleUserTap(), 0) << "taps do not count while dead";

    // One coin short of the 10000 price, so both the question and the action must refuse; the next
    // coin makes the difference.
    user()->increaseCoin(9999);
    EXPECT_FALSE(manager()->isCanReviveByGold());
    EXPECT_FALSE(manager()->reviveByGold());
    user()->increaseCoin(1);
    EXPECT_TRUE(manager()->isCanReviveByGold());
    m_observer.clear();
    ASSERT_TRUE(manager()->reviveByGold());
    // The payment is announced before the revival, and the speed comes last.
    EXPECT_EQ(m_observer.events, (std::vector<std::string>{"Coin 0 -10000", "Alive 1", "Speed 0.1"}));
    EXPECT_EQ(manager()->getDeadRemainingTime(), 0);

    user()->increaseCoin(3000);
    ASSERT_TRUE(manager()->buyItem(100));
    user()->dieNow();
    EXPECT_TRUE(manager()->isCanReviveByItem());
    m_observer.clear();
    ASSERT_TRUE(manager()->reviveByItem());
    // Unlike the revival by gold, this one tells neither a coin change nor a speed.
    EXPECT_EQ(m_observer.events, (std::vector<std::string>{"Alive 1"}));
    EXPECT_FALSE(user()->isHaveItem(100));
}

TEST_F(LifeBossTrialTest, ThePartyRevivesByItselfAfterThirtyMinutes)
{
    user()->dieNow();
    frames(1, 1.0f / 60);
    // Stops about a second short of the thirty minutes, so the next sixty frames carry the party
    // over the mark.
    m_clock.advanceSeconds(1800 - 1.0);
    frames(1, 1.0f / 60);
    EXPECT_FALSE(user()->getIsAlive());
    m_observer.clear();
    frames(60, 1.0f / 60);
    EXPECT_TRUE(user()->getIsAlive());
    EXPECT_EQ(m_observer.only("Alive"), (std::vector<std::string>{"Alive 1"}));
    EXPECT_EQ(m_observer.only("Speed"), (std::vector<std::string>{"Speed 0.1"}));
}

// Time spent dead earns nothing, whichever way the party comes back.
TEST_F(LifeBossTrialTest, DeadTimeEarnsNothingAfterARevival)
{
    enum class Way { Gold, Item, Time };
    for (Way way : {Way::Gold, Way::Item, Way::Time}) {
        SCOPED_TRACE(static_cast<int>(way));
        // Covers the 10000 for a revival by gold as well as the purchase of item 100 in the round
        // that needs it.
        user()->increaseCoin(13000);
        if (way == Way::Item) {
            ASSERT_TRUE(manager()->buyItem(100));
        }
        frames(1, 1.0f / 60);
        user()->dieNow();
        double died = user()->getLastDiedTime();
        // Twenty minutes dead with the app open, frames running.
        for (int i = 0; i < 20; ++i) {
            frames(1, 60.0f);
        }
        // Taken while still dead, after the twenty minutes, as the level that the revival itself
        // must not change.
        double exp = user()->getEXP();
        double revivedAt = 0;
        if (way == Way::Gold) {
            ASSERT_TRUE(manager()->reviveByGold());
            revivedAt = nowMs();
        } else if (way == Way::Item) {
            ASSERT_TRUE(manager()->reviveByItem());
            revivedAt = nowMs();
        } else {
            // One long frame past the thirty minutes: revived at the thirty-minute mark.
            jumpFrame(15 * 60);
            ASSERT_TRUE(user()->getIsAlive());
            revivedAt = died + 1800000;
        }
        EXPECT_DOUBLE_EQ(user()->getEXP(), exp) << "nothing is credited for the dead time";
        frames(1, 1.0f / 60);
        double speed = user()->getExpSpeedOnline();
        // Earning counts from the revival, not from the last frame. By gold or item that is a
        // single frame; by time it is the five minutes past the mark as well, about 30 EXP at 0.1
        // a second, credited by the frame after the one that revived the party.
        EXPECT_NEAR(user()->getEXP() - exp, speed * (nowMs() - revivedAt) / 1000, 1e-9);
    }
}

} // namespace
} // namespace logictest
