// EXP speeds and crediting: the base speed, items, taps and their decay, online frames and the
// catch-up of the time the app was closed (also across a death).
#include "LogicTestSupport.h"

namespace logictest {
namespace {

class ExpEconomyTest : public LogicTest {
protected:
    // A running game whose party is the hero (1 EXP/s) and fellow 8 (6 EXP/s): base 0.1 + 7.
    void startWithParty()
    {
        startFreshGame();
        user()->addEXP(100);
        ASSERT_TRUE(manager()->buyFellow(1001));
        ASSERT_TRUE(manager()->buyFellow(8));
        ASSERT_DOUBLE_EQ(user()->getBaseIncreaseEXPSpeed(), 7.1);
        frames(1, 1.0f / 60);
        m_observer.clear();
    }
    // Closes the app for `seconds` and opens it again.
    void closeFor(double seconds)
    {
        manager()->stopGameLogic();
        m_clock.advanceSeconds(seconds);
        manager()->startGameLogic();
    }
};

TEST_F(ExpEconomyTest, BaseSpeedCountsTheFormationSpecialAttacksClickersAndField)
{
    startFreshGame();
    EXPECT_DOUBLE_EQ(user()->getBaseIncreaseEXPSpeed(), 0.1) << "no party: the field's 1.0 times 0.1";
    user()->addEXP(10000);
    user()->increaseCoin(10000);
    for (int id : {1001, 3, 20, 21, 1002}) {
        ASSERT_TRUE(manager()->buyFellow(id)) << id;
    }
    ASSERT_TRUE(manager()->upgradeFellow(3));
    ASSERT_TRUE(manager()->upgradeFellow(21));
    // Hero 1 + fellow 3 at level 2 (4) + special attack 10; the offline booster adds nothing online.
    EXPECT_DOUBLE_EQ(user()->getBaseIncreaseEXPSpeed(), 15.1);
    // The clicker multiplies taps by 2 per level.
    EXPECT_FLOAT_EQ(user()->getBaseTapMultifier(), 4.0f);
    ASSERT_TRUE(manager()->upgradeFieldItem());
    EXPECT_DOUBLE_EQ(user()->getBaseIncreaseEXPSpeed(), 30.2) << "field level 2 doubles it";
}

TEST_F(ExpEconomyTest, TapBonusGrowsInStepsOfFiveAndTenfoldInARareWave)
{
    auto state = UserDataModel::createDefault();
    struct Case {
        int taps;
        bool rare;
        double step;
        double bonus;
    };
    const Case cases[] = {{0, false, 0, 0},     {1, false, 0.5, 0.5},  {5, false, 0.5, 2.5},
                          {6, false, 1.0, 3.5}, {10, false, 1.0, 7.5}, {11, false, 1.5, 9.0},
                          {20, false, 2.0, 25}, {1, true, 5.0, 5.0},   {20, true, 20.0, 250},
                          {0, true, 0, 0}};
    double base = state->getCurrentIncreaseEXPSpeedWithItem();
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(state->updateEXPSpeedByTap(c.taps, true, c.rare), c.step) << c.taps << " " << c.rare;
        EXPECT_DOUBLE_EQ(state->getExpSpeedOnline(), base + c.bonus) << c.taps << " " << c.rare;
    }
}

TEST_F(ExpEconomyTest, OnlineItemRaisesTheSpeedUntilItRunsOut)
{
    startWithParty();
    user()->increaseCoin(1000);
    ASSERT_TRUE(manager()->buyItem(101));
    EXPECT_DOUBLE_EQ(user()->getCurrentIncreaseEXPSpeedWithItem(), 7.1 * 1.5);
    EXPECT_DOUBLE_EQ(user()->getExpSpeedOnline(), 7.1 * 1.5);
    EXPECT_EQ(m_observer.only("Item"), (std::vector<std::string>{"Item 101"}));

    // Its hour passes in frames: the boost is announced as gone and the speed drops at once.
    m_observer.clear();
    frames(1, 1.0f);
    jumpFrame(3600);
    EXPECT_EQ(m_observer.only("Item"), (std::vector<std::string>{"Item 101"}));
    EXPECT_FALSE(user()->isHaveItem(101));
    EXPECT_DOUBLE_EQ(user()->getCurrentIncreaseEXPSpeedWithItem(), 7.1);
    EXPECT_DOUBLE_EQ(user()->getExpSpeedOnline(), 7.1);
    EXPECT_EQ(m_observer.only("Speed").back(), "Speed 7.1");
}

TEST_F(ExpEconomyTest, ClickItemDoublesTheTapFactor)
{
    startWithParty();
    user()->increaseCoin(500);
    ASSERT_TRUE(manager()->buyItem(102));
    EXPECT_FLOAT_EQ(user()->getCurrentTapMultifier(), 2.0f);
    double step = 0;
    for (int i = 0; i < 20; ++i) {
        step = manager()->handleUserTap();
    }
    EXPECT_DOUBLE_EQ(step, 4.0);
    EXPECT_DOUBLE_EQ(user()->getExpSpeedOnline(), 7.1 + 50);
}

TEST_F(ExpEconomyTest, AClockSetBackDoesNotLengthenAnItem)
{
    startWithParty();
    user()->increaseCoin(1000);
    ASSERT_TRUE(manager()->buyItem(101));
    double bought = user()->getItem(101)->getBoughtTime();
    std::vector<int> expired;
    // Ten minutes before the purchase: the purchase is mirrored, twenty minutes earlier than now.
    user()->updateIncreaseEXPSpeedWithItemOnline(0, expired, bought - 600000);
    EXPECT_DOUBLE_EQ(user()->getItem(101)->getBoughtTime(), bought - 1200000);
    EXPECT_TRUE(expired.empty());
}

TEST_F(ExpEconomyTest, TapsCountUpToTwentyAndDecayOneStepPerInterval)
{
    startWithParty();
    struct Case {
        int tap;
        int count;
        double interval;
        double step;
    };
    // The 21st tap leaves the count at 20 and still answers the step of the 20th.
    const Case taps[] = {{1, 1, 1000, 0.5},  {2, 2, 1000, 0.5},  {3, 3, 500, 0.5},
                         {6, 6, 500, 1.0},   {7, 7, 250, 1.0},   {14, 14, 250, 1.5},
                         {15, 15, 125, 1.5}, {20, 20, 125, 2.0}, {21, 20, 125, 2.0}};
    int done = 0;
    for (const Case& c : taps) {
        double step = 0;
        while (done < c.tap) {
            step = manager()->handleUserTap();
            ++done;
        }
        EXPECT_EQ(manager()->getTapCount(), c.count) << "tap " << c.tap;
        EXPECT_DOUBLE_EQ(manager()->getTapInterval(), c.interval) << "tap " << c.tap;
        EXPECT_DOUBLE_EQ(step, c.step) << "tap " << c.tap;
    }
    EXPECT_DOUBLE_EQ(user()->getExpSpeedOnline(), 7.1 + 25);

    // 125 ms per step: after a third of a second two steps went, each announced.
    m_observer.clear();
    frames(20, 1.0f / 60);
    EXPECT_EQ(manager()->getTapCount(), 18);
    EXPECT_EQ(m_observer.count("Speed"), 2u);
    EXPECT_DOUBLE_EQ(user()->getExpSpeedOnline(), 7.1 + 21);
    // A long quiet gap takes the rest back in one frame.
    jumpFrame(60);
    EXPECT_EQ(manager()->getTapCount(), 0);
    EXPECT_DOUBLE_EQ(user()->getExpSpeedOnline(), 7.1);
}

TEST_F(ExpEconomyTest, FramesCreditTheOnlineSpeedAndALongGapInOneStep)
{
    startWithParty();
    double before = user()->getEXP();
    double from = user()->getLastCalculateTime();
    frames(60, 1.0f / 60);
    EXPECT_NEAR(user()->getEXP() - before, 7.1 * (nowMs() - from) / 1000, 1e-9);
    EXPECT_EQ(m_observer.count("EXP"), 60u);
    before = user()->getEXP();
    jumpFrame(3600);
    EXPECT_NEAR(user()->getEXP() - before, 7.1 * 3600, 1e-6);
    EXPECT_NEAR(user()->getLastCalculateTime(), nowMs(), 1e-3);
}

// A gap without frames while the app stays open (the device slept) is credited in its first frame
// at the speed the taps had raised, however long it was; only then do the taps decay, by as many
// steps as whole intervals fit into the gap, so the next frame already earns the lower speed.
TEST_F(ExpEconomyTest, AGapWithoutFramesEarnsTheTappedSpeedAndTheTapsDecayAfterIt)
{
    struct Case {
        double gapSeconds;
        int tapsLeft;
        double bonusLeft;
    };
    // Ten taps: a bonus of 5 × 0.5 + 5 × 1.0 = 7.5, one step back every 250 ms after the last tap.
    const Case cases[] = {{0.2, 10, 7.5}, {1.0, 7, 4.5}, {3600, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gapSeconds);
        startWithParty();
        for (int i = 0; i < 10; ++i) {
            manager()->handleUserTap();
        }
        ASSERT_DOUBLE_EQ(user()->getExpSpeedOnline(), 7.1 + 7.5);
        m_observer.clear();
        double before = user()->getEXP();
        double from = user()->getLastCalculateTime();
        jumpFrame(c.gapSeconds);
        EXPECT_NEAR(user()->getEXP() - before, (7.1 + 7.5) * (nowMs() - from) / 1000, 1e-6);
        EXPECT_EQ(manager()->getTapCount(), c.tapsLeft);
        EXPECT_DOUBLE_EQ(user()->getExpSpeedOnline(), 7.1 + c.bonusLeft);
        // The EXP is announced before the speed comes down, one speed event per step.
        std::vector<std::string> heard;
        for (const std::string& line : m_observer.events) {
            if (line.rfind("EXP", 0) == 0 || line.rfind("Speed", 0) == 0) {
                heard.push_back(line.substr(0, line.find(' ')));
            }
        }
        std::vector<std::string> expected{"EXP"};
        expected.insert(expected.end(), static_cast<std::size_t>(10 - c.tapsLeft), "Speed");
        EXPECT_EQ(heard, expected);

        before = user()->getEXP();
        from = user()->getLastCalculateTime();
        frames(1, 1.0f / 60);
        EXPECT_NEAR(user()->getEXP() - before, (7.1 + c.bonusLeft) * (nowMs() - from) / 1000, 1e-9);
        // The next case starts from no taps.
        manager()->resetGame();
    }
}

TEST_F(ExpEconomyTest, ClosedAppEarnsTheOfflineSpeed)
{
    startWithParty();
    double before = user()->getEXP();
    closeFor(10 * 3600);
    // 36,000,000 ms at 0.5 % of the base speed.
    EXPECT_NEAR(user()->getEXP() - before, 36000000 * 7.1 * 0.005 / 1000, 1e-6);

    // The offline booster at level 2 doubles it: 1 + 0.5 × 2.
    user()->addEXP(1000);
    ASSERT_TRUE(manager()->buyFellow(1002));
    ASSERT_TRUE(manager()->upgradeFellow(1002));
    before = user()->getEXP();
    closeFor(3600);
    EXPECT_NEAR(user()->getEXP() - before, 3600 * 7.1 * 0.005 * 2, 1e-6);
}

TEST_F(ExpEconomyTest, ClosedAcrossADeathEarnsOnlyAfterTheRevival)
{
    startWithParty();
    user()->dieNow();
    jumpFrame(0);
    m_clock.advanceSeconds(600);
    double before = user()->getEXP();
    // Dead for 10 minutes when the app closes, back 2 hours later: 20 minutes dead, then 100 alive.
    closeFor(2 * 3600);
    EXPECT_TRUE(user()->getIsAlive());
    EXPECT_NEAR(user()->getEXP() - before, 100 * 60 * 7.1 * 0.005, 1e-6);
    EXPECT_EQ(m_observer.only("Alive"), (std::vector<std::string>{"Alive 1"}));

    // Dead the whole time away: nothing.
    user()->dieNow();
    before = user()->getEXP();
    closeFor(20 * 60);
    EXPECT_FALSE(user()->getIsAlive());
    EXPECT_DOUBLE_EQ(user()->getEXP(), before);
}

TEST_F(ExpEconomyTest, OfflineItemBoostsTheTimeItIsInEffect)
{
    struct Case {
        double closedHours;
        double boostedHours;
        bool kept;
    };
    // Bought an hour before closing, 8 hours of effect (7 left at closing), 100 % bonus.
    const Case cases[] = {{3, 3, true}, {5, 5, true}, {7, 7, false}, {10, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closedHours);
        GameLogicManager::resetForTesting();
        m_clock.setSeconds(kStartSeconds);
        startWithParty();
        user()->increaseCoin(800);
        ASSERT_TRUE(manager()->buyItem(103));
        jumpFrame(3600);
        double before = user()->getEXP();
        closeFor(c.closedHours * 3600);
        double plain = c.closedHours * 3600 * 7.1 * 0.005;
        double bonus = c.boostedHours * 3600 * 7.1 * 0.005;
        EXPECT_NEAR(user()->getEXP() - before, plain + bonus, 1e-6);
        EXPECT_EQ(user()->isHaveItem(103), c.kept);
    }
}

// The offline item (8 hours, bought ten minutes before the clock goes back two days) loses as much
// time as the clock went back, whether the game was open or closed when it was set: it is gone,
// and its bonus is not paid when the clock is set right again.
TEST_F(ExpEconomyTest, AClockSetBackTwoDaysCostsAnOfflineItemItsTimeOpenOrClosed)
{
    constexpr double kTwoDays = 2 * 86400;
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "set back while open" : "set back while closed");
        GameLogicManager::resetForTesting();
        m_clock.setSeconds(kStartSeconds);
        startWithParty();
        user()->increaseCoin(800);
        ASSERT_TRUE(manager()->buyItem(103));
        jumpFrame(600);
        if (open) {
            m_clock.jumpWallSeconds(-kTwoDays);
            frames(60, 1.0f / 60);
            closeFor(3600);
        } else {
            manager()->stopGameLogic();
            m_clock.jumpWallSeconds(-kTwoDays);
            m_clock.advanceSeconds(3600);
            manager()->startGameLogic();
        }
        EXPECT_FALSE(user()->isHaveItem(103));
        // Set right while open, then an hour away: the offline speed only, no bonus.
        m_clock.jumpWallSeconds(kTwoDays);
        frames(1, 1.0f / 60);
        double before = user()->getEXP();
        closeFor(3600);
        EXPECT_NEAR(user()->getEXP() - before, 3600 * 7.1 * 0.005, 1e-6);
    }
}

// Changes of the clock never pay: the time the game is open is measured by the monotonic clock and
// credited online; what more the wall clock moved on counts as time away at the offline speed,
// within the game's five days; a clock set back credits nothing, now or when it is set right.
TEST_F(ExpEconomyTest, ClockChangesCreditOnlyTheTimeThatPassed)
{
    constexpr double kDay = 86400;
    constexpr double kOnline = 7.1;
    constexpr double kOffline = 7.1 * 0.005;
    struct Case {
        const char* name;
        double closedSeconds; // time passing while closed
        bool clockToZero;     // the clock reset to 0 while closed (and set right while open)
        double closedJump;    // the clock changed while closed, in seconds
        double openJump;      // the clock changed after ten seconds open
        double expectedAwaySeconds;
        bool ends;
    };
    const Case cases[] = {
        {"two honest days closed", 2 * kDay, false, 0, 0, 2 * kDay, false},
        {"opened with the clock at 0, then set right", 60, true, 0, 0, 60, false},
        {"set back two days while closed, set right while open", 3600, false, -2 * kDay, 2 * kDay, 3600,
         false},
        {"set forward a day while open", 60, false, 0, kDay, 60 + kDay, false},
        {"set forward a year while open: the game is over", 60, false, 0, 365 * kDay, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLogicManager::resetForTesting();
        m_clock.setSeconds(kStartSeconds);
        startWithParty();
        jumpFrame(3600);
        double before = user()->getEXP();
        manager()->stopGameLogic();
        m_clock.advanceSeconds(c.closedSeconds);
        double rightSeconds = static_cast<double>(m_clock.nowMicroseconds()) / 1e6;
        if (c.clockToZero) {
            m_clock.setSeconds(0);
        }
        m_clock.jumpWallSeconds(c.closedJump);
        manager()->startGameLogic();
        double opened = engine::Clock::monotonicMilliseconds();
        frames(600, 1.0f / 60);
        if (c.clockToZero) {
            m_clock.jumpWallSeconds(rightSeconds);
        }
        m_clock.jumpWallSeconds(c.openJump);
        m_observer.clear();
        double lastFrame = engine::Clock::monotonicMilliseconds();
        frames(1, 1.0f / 60);
        // A game that is over credits nothing in its last frame.
        double open = ((c.ends ? lastFrame : engine::Clock::monotonicMilliseconds()) - opened) / 1000.0;
        EXPECT_NEAR(user()->getEXP() - before, kOnline * open + kOffline * c.expectedAwaySeconds, 1e-2)
            << "gained " << user()->getEXP() - before;
        EXPECT_EQ(m_observer.count("EndGame"), c.ends ? 1u : 0u);
    }
}

} // namespace
} // namespace logictest
