// The player state's own accounting: gold, coins on the field, stones, enemy records, soldier levels
// and the reset that keeps gold and stones.
#include "LogicTestSupport.h"

namespace logictest {
namespace {

// Works on a state of its own, apart from the manager's, so calls here go straight to the model
// and no game is started. The member is built with the fixture object, before SetUp loads the
// tables, and each test gets a new one.
class PlayerStateTest : public LogicTest {
protected:
    engine::RefPtr<UserDataModel> m_state = UserDataModel::createDefault();
};

TEST_F(PlayerStateTest, AFreshStateIsAliveWithNoGameRunning)
{
    EXPECT_TRUE(m_state->getIsAlive());
    EXPECT_FALSE(m_state->isGameStarted());
    EXPECT_EQ(m_state->getFieldLevel(), 1);
    EXPECT_EQ(m_state->getTrialLevel(), 1);
    EXPECT_EQ(m_state->getPlayedTimeFromStartTo(nowSeconds()), 0);
    EXPECT_EQ(m_state->getRemainingTime(), 432000);
    EXPECT_DOUBLE_EQ(m_state->getBaseIncreaseEXPSpeed(), 0.1);
}

TEST_F(PlayerStateTest, SpendingNeverLeavesLessThanNothing)
{
    struct Case {
        std::int64_t held;
        std::int64_t spent;
        std::int64_t left;
    };
    for (const Case& c :
         {Case{500, 500, 0}, Case{500, 499, 1}, Case{500, 501, 0}, Case{0, 0, 0}, Case{500, 0, 500}}) {
        // A new state for each case, so the all-time total can be compared with this case's gold
        // alone. Spending 501 of 500 stops at 0 instead of giving -1.
        auto state = UserDataModel::createDefault();
        state->increaseCoin(c.held);
        EXPECT_EQ(state->decreaseCoin(c.spent), c.left) << c.held << " - " << c.spent;
        // Spending never lowers the gold gained of all time.
        EXPECT_EQ(state->getTotalCoinAllTime(), c.held);
    }
    // Taking gold back lowers both.
    m_state->increaseCoin(1000);
    // A negative increase is not the same as spending: it takes 300 off the all-time total as
    // well, where decreaseCoin leaves that total alone.
    EXPECT_EQ(m_state->increaseCoin(-300), 700);
    EXPECT_EQ(m_state->getTotalCoinAllTime(), 700);
}

TEST_F(PlayerStateTest, CoinsArePickedUpOneMatchAtATime)
{
    m_state->addCoinToScreen(30, CoinType::Gold);
    m_state->addCoinToScreen(30, CoinType::Gold);
    m_state->addCoinToScreen(1, CoinType::Red);
    // The return value is the number of coins lying on the field. Zero and negative values are
    // turned away, so it stays at the three placed above.
    EXPECT_EQ(m_state->addCoinToScreen(0, CoinType::Gold), 3u);
    EXPECT_EQ(m_state->addCoinToScreen(-5, CoinType::Gold), 3u);

    EXPECT_EQ(m_state->addCoin(31, CoinType::Gold), 0) << "a coin that is not on the field adds nothing";
    EXPECT_EQ(m_state->addCoin(30, CoinType::Red), 0) << "value and kind must both match";
    EXPECT_EQ(m_state->getCoinsInScreenCount(), 3u);
    // addCoin returns the gold held afterwards, not the value picked up. The two equal coins are
    // separate entries: the first call gives 30, the second 60, and the third finds no match left
    // and still gives 60.
    EXPECT_EQ(m_state->addCoin(30, CoinType::Gold), 30);
    EXPECT_EQ(m_state->getCoinsInScreenCount(), 2u);
    EXPECT_EQ(m_state->addCoin(30, CoinType::Gold), 60);
    EXPECT_EQ(m_state->addCoin(30, CoinType::Gold), 60);
    // A stone leaves the field but is no gold.
    EXPECT_EQ(m_state->addCoin(1, CoinType::Red), 60);
    EXPECT_EQ(m_state->getCoinsInScreenCount(), 0u);
}

TEST_F(PlayerStateTest, OnlyColouredStonesCanBeAdded)
{
    struct Case {
        CoinType kind;
        bool accepted;
    };
    const Case cases[] = {{CoinType::Gold, false},           {CoinType::Red, true},
                          {CoinType::Green, true},           {CoinType::Blue, true},
                          {CoinType::Yellow, true},          {CoinType::Special, true},
                          {static_cast<CoinType>(6), false}, {static_cast<CoinType>(-1), false}};
    for (const Case& c : cases) {
        EXPECT_EQ(m_state->addStone(c.kind, 2), c.accepted) << static_cast<int>(c.kind);
        EXPECT_EQ(m_state->getStoneCount(c.kind), c.accepted ? 2 : 0) << static_cast<int>(c.kind);
    }
    // Five accepted kinds with 2 stones each make 10; the refused kinds added nothing to any of
    // these counters.
    EXPECT_EQ(m_state->getStoneRed() + m_state->getStoneGreen() + m_state->getStoneBlue() +
                  m_state->getStoneYellow() + m_state->getStoneSpecial(),
              10);
}

TEST_F(PlayerStateTest, AnEnemyIsAliveOnlyWithEverythingPositiveAndAKind)
{
    struct Case {
        EnemyStruct enemy;
        bool alive;
    };
    EnemyStruct wornDown(20, EnemyType::Normal, 5, 1);
    // exp stays at 20 here and currentEXP alone drops to 0, which shows that being alive depends
    // on the current value and not just on the one the enemy started with.
    wornDown.currentEXP = 0;
    const Case cases[] = {
        {EnemyStruct(20, EnemyType::Normal, 5, 1), true},  {EnemyStruct(20, EnemyType::Rare, 5, 1), true},
        {EnemyStruct(20, EnemyType::None, 5, 1), false},   {EnemyStruct(0, EnemyType::Normal, 5, 1), false},
        {EnemyStruct(20, EnemyType::Normal, 0, 1), false}, {wornDown, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.enemy.isAlive(), c.alive) << c.enemy.exp << " " << static_cast<int>(c.enemy.type);
    }
}

TEST_F(PlayerStateTest, LevelsStopAtTheTablesMaximum)
{
    // The maximum of 5 comes from the row of 1001 in the fixture tables. upLevel returns the level
    // after the call, so at the maximum it repeats 5.
    auto hero = UserSoldierModel::create(1001, 4);
    EXPECT_FALSE(hero->isMaxLevel());
    EXPECT_EQ(hero->upLevel(), 5);
    EXPECT_TRUE(hero->isMaxLevel());
    EXPECT_EQ(hero->upLevel(), 5);
    // A soldier without a row cannot rise at all.
    auto stranger = UserSoldierModel::create(999, 1);
    EXPECT_EQ(stranger->upLevel(), 1);
}

TEST_F(PlayerStateTest, ResetKeepsGoldStonesAndTheStartingCoinGift)
{
    m_state->startCalculate(nowSeconds(), nowMs());
    m_state->increaseCoin(12345);
    m_state->addStone(CoinType::Blue, 3);
    m_state->addEXP(999);
    bool placed = false;
    ASSERT_TRUE(m_state->addNewSoldier(UserSoldierModel::create(1001, 2), placed));
    ASSERT_TRUE(placed);
    // Called after the soldier joined, so that the speed remembered below is worked out with him
    // in the party. The reset then has to keep that figure although the party itself is emptied.
    m_state->updateBaseIncreaseEXPSpeed();
    double base = m_state->getBaseIncreaseEXPSpeed();
    m_state->setLastShareTwitterDay(19000);
    std::int64_t coin = m_state->getCoin();

    m_state->resetData();

    EXPECT_FALSE(m_state->isGameStarted());
    // A reset state is not alive, unlike a newly created one; the two are not interchangeable.
    EXPECT_FALSE(m_state->getIsAlive());
    EXPECT_EQ(m_state->getCoin(), coin);
    // The gold in hand survives, but the all-time total starts again from zero.
    EXPECT_EQ(m_state->getTotalCoinAllTime(), 0);
    EXPECT_EQ(m_state->getStoneBlue(), 3);
    EXPECT_DOUBLE_EQ(m_state->getEXP(), 0);
    EXPECT_DOUBLE_EQ(m_state->getBaseIncreaseEXPSpeed(), base);
    EXPECT_EQ(m_state->getLastShareTwitterDay(), 19000);
    EXPECT_TRUE(m_state->getUserFellows().empty());
    EXPECT_TRUE(m_state->getAttackingFellow().empty());
    EXPECT_EQ(m_state->getEnemyCount(), 0u);
    EXPECT_EQ(m_state->getCoinsInScreenCount(), 0u);
    // The reset leaves an empty container, not a null pointer. The assertion stops the test here
    // because the next line dereferences it.
    ASSERT_NE(m_state->getRareEnemyTime(), nullptr);
    EXPECT_EQ(m_state->getRareEnemyTime()->count(), 0u);
    EXPECT_EQ(m_state->getFieldLevel(), 1);
    EXPECT_EQ(m_state->getTrialLevel(), 1);

    // The next game does not give the 25 starting coins again.
    m_state->startCalculate(nowSeconds(), nowMs());
    EXPECT_EQ(m_state->getCoinsInScreenCount(), 0u);
    // The gift is skipped, but the field is still filled with enemies.
    EXPECT_EQ(m_state->getEnemyCount(), 8u);
}

} // namespace
} // namespace logictest
