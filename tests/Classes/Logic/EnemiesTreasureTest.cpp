// Enemies on the home field, rare waves, the gold coin loop, the treasure (stones) and buying stones.
#include "Logic/DataTableRow.h"
#include "LogicTestSupport.h"

#include <algorithm>
#include <array>

namespace logictest {
namespace {

// Drives a game from the outside and checks what happens on the home field: which enemies stand
// there, when rare waves come and go, how gold coins refill, and how stones appear, are collected
// and are bought. Most tests start a fresh game, move the clock with single frames or large jumps,
// then compare the user data with the events the observer recorded. Clearing the observer just
// before the step under test is what lets a test compare whole event lists. The helpers turn the
// engine's containers into plain vectors in their stored order, because that order is part of what
// is checked.
class EnemiesTreasureTest : public LogicTest {
protected:
    // The schedule is stored as text, so each entry is parsed. An entry that is no whole number
    // becomes -1, which the range and gap checks of the callers would then reject.
    std::vector<std::int64_t> rareTimes()
    {
        std::vector<std::int64_t> times;
        for (const auto& element : *user()->getRareEnemyTime()) {
            auto* text = engine::dynamicCast<engine::String>(element);
            times.push_back(DataTableRow::parseWholeNumber(text->getString()).value_or(-1));
        }
        return times;
    }
    // Keeps the order of the field: the first ID belongs to the enemy that absorbs EXP next.
    std::vector<std::uint32_t> enemyIDs()
    {
        std::vector<std::uint32_t> ids;
        for (const EnemyStruct& enemy : user()->getEnemyInScreen()) {
            ids.push_back(enemy.id);
        }
        return ids;
    }
    // Only the events about enemies and rare waves.
    std::vector<std::string> enemyEvents()
    {
        std::vector<std::string> found;
        for (const std::string& line : m_observer.events) {
            // rfind with position 0 tests for a prefix. The space after "Disappear" matters:
            // without it the "DisappearStone" events of collected treasure would be taken for
            // enemies.
            if (line.rfind("Appear", 0) == 0 || line.rfind("Disappear ", 0) == 0 ||
                line.rfind("Rare", 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }
};

TEST_F(EnemiesTreasureTest, ANewGameHasEightEnemiesTwentyFiveCoinsAndFiveDaysOfRareWaves)
{
    startFreshGame();
    EXPECT_EQ(enemyIDs(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (const EnemyStruct& enemy : user()->getEnemyInScreen()) {
        EXPECT_EQ(enemy.type, EnemyType::Normal);
        EXPECT_DOUBLE_EQ(enemy.exp, 20) << "20 × 0.1 is below the minimum of 20";
        EXPECT_DOUBLE_EQ(enemy.currentEXP, 20);
    }
    std::vector<CoinStruct> coins = user()->getCoinsInScreenValue();
    ASSERT_EQ(coins.size(), 25u);
    EXPECT_TRUE(std::all_of(coins.begin(), coins.end(),
                            [](const CoinStruct& c) { return c == CoinStruct(30, CoinType::Gold); }));
    EXPECT_TRUE(user()->getFullFillCoin());

    std::vector<std::int64_t> times = rareTimes();
    // With gaps of 2001 to 5000 seconds, 432000 seconds take about 123 waves if the gaps lie near
    // the middle, so 100 leaves room for the random draw.
    ASSERT_GE(times.size(), 100u);
    std::int64_t start = user()->getStartTime();
    // The first wave has its own range, counted from the start of the game; the later ones are
    // measured from the wave before.
    EXPECT_GE(times.front() - start, 6000);
    EXPECT_LE(times.front() - start, 8000);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 2001) << i;
        EXPECT_LE(times[i] - times[i - 1], 5000) << i;
    }
    // The schedule covers the five days: the last wave is due after them.
    EXPECT_GT(times.back() - start, 432000);
}

TEST_F(EnemiesTreasureTest, EnemyEXPFollowsTheSpeedWithItemsWithMinimums)
{
    startFreshGame();
    struct Case {
        int extraFellow;
        double normal;
        double rare;
    };
    // Speeds 0.1, 1.1 (hero) and 7.1 (hero and fellow 8).
    const Case cases[] = {{0, 20, 200}, {1001, 22, 220}, {8, 142, 1420}};
    user()->addEXP(1000);
    for (const Case& c : cases) {
        if (c.extraFellow) {
            ASSERT_TRUE(manager()->buyFellow(c.extraFellow));
        }
        EXPECT_DOUBLE_EQ(user()->getEnemyNormalEXP(), c.normal);
        EXPECT_DOUBLE_EQ(user()->getEnemyRareEXP(), c.rare);
    }
}

TEST_F(EnemiesTreasureTest, TheFrontEnemyAbsorbsTheFramesEXPWithoutCarryOver)
{
    startFreshGame();
    std::vector<EnemyStruct> appeared;
    std::vector<EnemyStruct> died;
    // 20 - 15 leaves 5 and nobody falls, so the result is false. The next call brings 25 against
    // those 5; the 20 left over would be enough to kill the second enemy too if it were passed on.
    EXPECT_FALSE(user()->decreaseEXPInEnemy(15, appeared, died));
    EXPECT_DOUBLE_EQ(user()->getEnemyInScreen().front().currentEXP, 5);
    EXPECT_TRUE(user()->decreaseEXPInEnemy(25, appeared, died));
    ASSERT_EQ(died.size(), 1u);
    EXPECT_EQ(died[0].id, 0u);
    ASSERT_EQ(appeared.size(), 1u);
    EXPECT_EQ(appeared[0].id, 8u) << "largest id + 1";
    EXPECT_EQ(enemyIDs(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_DOUBLE_EQ(user()->getEnemyInScreen().front().currentEXP, 20)
        << "the remainder does not carry over";

    // Frames: at 7.1 EXP/s the front enemy falls within three seconds, and the field is told.
    user()->addEXP(1000);
    ASSERT_TRUE(manager()->buyFellow(1001));
    ASSERT_TRUE(manager()->buyFellow(8));
    m_observer.clear();
    // 180 frames are three seconds, worth 7.1 × 3 = 21.3 EXP, just over the 20 of enemy 1. Enemies
    // already on the field keep the EXP they appeared with; the newcomer gets 20 × 7.1 = 142.
    frames(180, 1.0f / 60);
    std::vector<std::string> events = enemyEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "Disappear 1 normal 20");
    EXPECT_EQ(events[1], "Appear 9 normal 142");
}

TEST_F(EnemiesTreasureTest, RefillingAShortFieldNeverReusesAnID)
{
    startFreshGame();
    // A saved field of three enemies (the others were worn down when the game was saved).
    engine::RefPtr<engine::Dictionary> record = user()->toDictionary();
    auto* enemies = record->objectForKeyAs<engine::Array>("en2.169876134241015");
    ASSERT_NE(enemies, nullptr);
    // Removing from the front leaves the highest IDs, 5 to 7, so an ID derived from the number of
    // enemies would collide with a living one.
    while (enemies->count() > 3) {
        enemies->removeObjectAtIndex(0);
    }
    auto loaded = engine::RefPtr<UserDataModel>::adopt(new UserDataModel());
    ASSERT_TRUE(loaded->init(record.get()));
    manager()->setUserDataForTesting(loaded);
    ASSERT_EQ(enemyIDs(), (std::vector<std::uint32_t>{5, 6, 7}));

    std::vector<EnemyStruct> appeared;
    std::vector<EnemyStruct> died;
    // One EXP kills nobody here, yet the result is true, because the refill alone changes the
    // field. Three enemies are filled up to six, numbered on from the largest ID, 7.
    EXPECT_TRUE(user()->decreaseEXPInEnemy(1, appeared, died));
    EXPECT_EQ(enemyIDs(), (std::vector<std::uint32_t>{5, 6, 7, 8, 9, 10}));
}

TEST_F(EnemiesTreasureTest, ARareWaveReplacesTheFieldInOrderAndEscapesAfterThreeMinutes)
{
    startFreshGame();
    user()->addEXP(100);
    // The hero is what makes a wave possible; a game without any soldier lets the rare time pass.
    // At speed 1.1 each rare enemy carries 200 × 1.1 = 220 EXP.
    ASSERT_TRUE(manager()->buyFellow(1001));
    std::int64_t due = rareTimes().front();
    jumpFrame(static_cast<double>(due - nowSeconds()) - 0.5);
    // The snapshot is taken after the long jump, since that frame may already have replaced the
    // front enemy. IDs and EXP are therefore read here rather than written as constants.
    std::vector<EnemyStruct> before = user()->getEnemyInScreen();
    std::uint32_t largest = 0;
    for (const EnemyStruct& enemy : before) {
        largest = std::max(largest, enemy.id);
    }
    m_observer.clear();
    m_notifications.calls.clear();

    // Starts half a second before the due time and ends half a second after it, so the wave begins
    // in this one frame.
    jumpFrame(1.0);

    std::vector<std::string> expected;
    for (const EnemyStruct& enemy : before) {
        expected.push_back("Disappear " + std::to_string(enemy.id) + " normal " +
                           std::to_string(static_cast<int>(enemy.exp)));
    }
    for (std::uint32_t k = 1; k <= 6; ++k) {
        expected.push_back("Appear " + std::to_string(largest + k) + " rare 220");
    }
    // The order is part of the contract: the old enemies leave in field order, the rare ones
    // arrive, and the start of the wave is announced last.
    expected.push_back("RareBegin");
    EXPECT_EQ(enemyEvents(), expected);
    EXPECT_TRUE(user()->getHavingRareEnemy());
    EXPECT_EQ(rareTimes().front() > due, true) << "the time is used up";
    EXPECT_EQ(m_notifications.calls, (std::vector<std::string>{"cancel rare_" + std::to_string(due)}));

    // Taps count ten times during the wave.
    EXPECT_DOUBLE_EQ(manager()->handleUserTap(), 5.0);
    EXPECT_EQ(m_observer.only("Speed").back(), "Speed 6.1");

    // The tap bonus decays; the rare enemies (220 EXP each) outlast the next three minutes at 1.1 EXP/s.
    jumpFrame(2.0);
    m_observer.clear();
    // The first two seconds earn at most 6.1 × 2 = 12.2 EXP and these 176 seconds 1.1 × 176 =
    // 193.6, together 205.8, so even the front enemy with its 220 survives. The wave is then 178
    // seconds old, and the next two seconds complete the three minutes.
    frames(1, 176.0f);
    EXPECT_TRUE(enemyEvents().empty()) << ::testing::PrintToString(m_observer.events);
    frames(1, 2.0f);
    std::vector<std::string> escape = enemyEvents();
    // Six rare enemies leave, six normal ones come, and one event closes the wave. The wave used
    // the IDs up to largest + 6, so the newcomers start at largest + 7.
    ASSERT_EQ(escape.size(), 13u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(escape[i].rfind("Disappear", 0), 0u) << escape[i];
        EXPECT_NE(escape[i].find(" rare "), std::string::npos) << escape[i];
        EXPECT_EQ(escape[6 + i], "Appear " + std::to_string(largest + 7 + i) + " normal 22");
    }
    EXPECT_EQ(escape.back(), "RareEnd");
    EXPECT_FALSE(user()->getHavingRareEnemy());
}

TEST_F(EnemiesTreasureTest, ARareTimeWithoutAnEligibleSoldierIsUsedUpWithoutAWave)
{
    startFreshGame();
    std::int64_t due = rareTimes().front();
    std::size_t scheduled = rareTimes().size();
    m_observer.clear();
    jumpFrame(static_cast<double>(due - nowSeconds()) + 0.5);
    EXPECT_EQ(m_observer.count("RareBegin"), 0u);
    EXPECT_FALSE(user()->getHavingRareEnemy());
    for (const EnemyStruct& enemy : user()->getEnemyInScreen()) {
        EXPECT_EQ(enemy.type, EnemyType::Normal);
    }
    // Exactly one entry goes, so a skipped time neither stays due nor takes later waves with it.
    EXPECT_EQ(rareTimes().size(), scheduled - 1);
}

TEST_F(EnemiesTreasureTest, CoinsStopAtTheFieldLimitAndComeWhenCoinsArePickedUp)
{
    startFreshGame();
    m_observer.clear();
    // Sixty seconds would be worth twelve coins at one per five seconds, but the 25 coins of the
    // new game already fill the field.
    frames(60, 1.0f);
    // The field is full: the first stone comes, no coin.
    EXPECT_EQ(m_observer.count("CreateCoin"), 0u);
    EXPECT_EQ(m_observer.only("CreateStone"), (std::vector<std::string>{"CreateStone 1 1"}));
    // Stones count towards the number on the field as well, and a stone may come although the
    // coins are at their limit: 25 coins and 1 stone.
    ASSERT_EQ(user()->getCoinsInScreenCount(), 26u);
    double owedSince = user()->getLastCreateCoinTime();

    // Three gold coins picked up: 23 coins and the stone leave room for two.
    for (int i = 0; i < 3; ++i) {
        manager()->collectCoin(30, CoinType::Gold);
    }
    EXPECT_EQ(user()->getCoin(), 90);
    m_observer.clear();
    frames(1, 1.0f / 60);
    EXPECT_EQ(m_observer.only("CreateCoin"), (std::vector<std::string>{"CreateCoin 30", "CreateCoin 30"}));
    EXPECT_EQ(user()->getCoinsInScreenCount(), 25u);
    EXPECT_GT(user()->getLastCreateCoinTime(), owedSince);
    // Twelve coins were owed and two had room. The timer is set to now, so the other ten do not
    // pour in as soon as more coins are picked up.
    EXPECT_DOUBLE_EQ(user()->getLastCreateCoinTime(), nowMs())
        << "time owed beyond one frame's coins is dropped";

    // With room on the field one coin comes every five seconds.
    manager()->collectCoin(30, CoinType::Gold);
    m_observer.clear();
    frames(4, 1.0f);
    EXPECT_EQ(m_observer.count("CreateCoin"), 0u);
    frames(1, 1.0f);
    EXPECT_EQ(m_observer.count("CreateCoin"), 1u);
}

TEST_F(EnemiesTreasureTest, CoinValueRisesOneGoldEvery6171Seconds)
{
    struct Case {
        std::int64_t second;
        std::int64_t value;
    };
    // The value is 30 plus the whole intervals of 6171 seconds since the start: 6170 still gives
    // 30, and 432000 / 6171 is just over 70, which gives 100.
    for (const Case& c : {Case{0, 30}, Case{6170, 30}, Case{6171, 31}, Case{12342, 32}, Case{432000, 100}}) {
        EXPECT_EQ(GameLogicManager::valueOfCoinCreateAt(kStartSeconds + c.second, kStartSeconds), c.value)
            << c.second;
    }
}

TEST_F(EnemiesTreasureTest, TheFirstFourStonesComeInOrderThenTheRarestColourIsLikeliest)
{
    const CoinType order[] = {CoinType::Red, CoinType::Green, CoinType::Blue, CoinType::Yellow};
    // The counts are equal here and play no part: the number of stones that have appeared so far
    // picks the colour.
    for (int appeared = 0; appeared < 4; ++appeared) {
        EXPECT_EQ(UserDataModel::randomStone(9, 9, 9, 9, appeared), order[appeared]);
    }
    struct Weights {
        std::array<int, 4> counts;
        std::array<int, 4> weights;
    };
    // The weight depends on how far a count lies above the smallest one: 10 for no difference, 5
    // for one, 2 for two, 1 from three on. In the last row the least is 2, so 9 and 5 both get 1,
    // and 4 gets 2.
    const Weights tables[] = {{{3, 3, 4, 6}, {10, 10, 5, 1}},
                              {{0, 1, 2, 3}, {10, 5, 2, 1}},
                              {{7, 7, 7, 7}, {10, 10, 10, 10}},
                              {{9, 2, 5, 4}, {1, 10, 1, 2}}};
    for (const Weights& t : tables) {
        int least = *std::min_element(t.counts.begin(), t.counts.end());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(UserDataModel::weightByNumOfStone(t.counts[i], least), t.weights[i]);
        }
    }
    // With counts 3, 3, 4, 6 the draws follow the weights 10 : 10 : 5 : 1.
    std::array<int, 6> drawn{};
    const int draws = 26000;
    for (int i = 0; i < draws; ++i) {
        // Starting at 4 skips the fixed opening order, so each draw is a weighted one. The kind's
        // enum value is the index, which puts the four colours at 1 to 4.
        ++drawn[static_cast<int>(UserDataModel::randomStone(3, 3, 4, 6, 4 + i))];
    }
    EXPECT_EQ(drawn[0] + drawn[5], 0) << "no gold, no crystal";
    const double expectedShare[] = {10.0 / 26, 10.0 / 26, 5.0 / 26, 1.0 / 26};
    for (int k = 0; k < 4; ++k) {
        // The expected counts are 10000, 10000, 5000 and 1000. The tolerance of 0.015 is about
        // five standard deviations of the largest share, so chance alone hardly ever fails the
        // test.
        EXPECT_NEAR(drawn[k + 1] / static_cast<double>(draws), expectedShare[k], 0.015) << "kind " << k + 1;
    }
}

TEST_F(EnemiesTreasureTest, OneStoneAtATimeAndTheDelayShrinksWithTheGoldLevel)
{
    startFreshGame();
    m_observer.clear();
    frames(5, 1.0f);
    EXPECT_EQ(m_observer.count("CreateStone"), 1u);
    double nextTreasure = user()->getNextTreasureTime();
    EXPECT_DOUBLE_EQ(nextTreasure - user()->getLastTreasureTime(), 355000);
    // Its time comes again with the stone still lying there: the timer restarts, no second stone.
    jumpFrame(400);
    EXPECT_EQ(m_observer.count("CreateStone"), 1u);
    EXPECT_GT(user()->getNextTreasureTime(), nextTreasure);
    // Picked up, the next one comes when its time is due, in the fixed order.
    ASSERT_TRUE(manager()->collectTreasure(CoinStruct(1, CoinType::Red)));
    EXPECT_EQ(user()->getStoneRed(), 1);
    jumpFrame((user()->getNextTreasureTime() - nowMs()) / 1000 + 5);
    EXPECT_EQ(m_observer.only("CreateStone").back(), "CreateStone 2 2");

    struct Level {
        std::int64_t total;
        double delay;
    };
    // The delay, in milliseconds, falls in steps; the pairs 2999 and 3000 and 107999 and 108000
    // sit on either side of a step. A negative total counts as the lowest level, and above 108000
    // the delay stays at 95000.
    const Level levels[] = {{-50, 355000},  {0, 355000},      {2999, 355000},  {3000, 285000},
                            {8000, 235000}, {107999, 105000}, {108000, 95000}, {5000000, 95000}};
    for (const Level& l : levels) {
        // A fresh state for each row, because the gold added would otherwise pile up from row to
        // row.
        auto state = UserDataModel::createDefault();
        state->increaseCoin(l.total);
        EXPECT_DOUBLE_EQ(state->calculateDelayTreasure(), l.delay) << l.total;
    }
    EXPECT_FALSE(UserDataModel::isMaxCoinLevel(10));
    EXPECT_TRUE(UserDataModel::isMaxCoinLevel(11));
}

TEST_F(EnemiesTreasureTest, StonesAreBoughtWithGoldExceptGoldItself)
{
    startFreshGame();
    // One gold short of the 50000 that the special stone costs. A refused purchase must also stay
    // silent, hence the check for no events at all.
    user()->increaseCoin(49999);
    m_observer.clear();
    EXPECT_FALSE(manager()->buyStone(CoinType::Special));
    EXPECT_FALSE(manager()->buyStone(CoinType::Gold));
    EXPECT_TRUE(m_observer.events.empty());
    user()->increaseCoin(1);
    EXPECT_TRUE(manager()->buyStone(CoinType::Special));
    EXPECT_EQ(user()->getCoin(), 0);
    EXPECT_EQ(user()->getStoneSpecial(), 1);
    // The stone is announced before the gold is taken, and the coin event carries the new balance
    // followed by the change.
    EXPECT_EQ(m_observer.events, (std::vector<std::string>{"Stone", "Coin 0 -50000"}));
    user()->increaseCoin(5000);
    EXPECT_TRUE(manager()->buyStone(CoinType::Yellow));
    EXPECT_EQ(user()->getStoneYellow(), 1);
}

TEST_F(EnemiesTreasureTest, CollectingTreasureNeedsTheStoneOnTheField)
{
    startFreshGame();
    frames(5, 1.0f);
    m_observer.clear();
    // The first stone of a game is the red one of value 1, so a green one is refused. Refusals
    // send no event and leave the stone where it is, which the successful call below relies on.
    EXPECT_FALSE(manager()->collectTreasure(CoinStruct(2, CoinType::Green))) << "not lying there";
    EXPECT_FALSE(manager()->collectTreasure(CoinStruct(30, CoinType::Gold))) << "gold is no treasure";
    EXPECT_TRUE(m_observer.events.empty());
    EXPECT_TRUE(manager()->collectTreasure(CoinStruct(1, CoinType::Red)));
    EXPECT_EQ(m_observer.events, (std::vector<std::string>{"Stone", "DisappearStone 1 1"}));
    // Repeating the call must not pay twice: the first one took the stone off the field, and the
    // count stays at 1.
    EXPECT_FALSE(manager()->collectTreasure(CoinStruct(1, CoinType::Red))) << "gone now";
    EXPECT_EQ(user()->getStoneRed(), 1);
}

} // namespace
} // namespace logictest
