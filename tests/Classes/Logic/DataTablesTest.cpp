// The data tables: rows and their getters with the fallbacks for missing or malformed values, the
// sorted soldier lists, and empty tables when a file is missing.
#include "LogicTestSupport.h"

namespace logictest {
namespace {

class DataTablesTest : public LogicTest {
protected:
    ModelManager* models() { return ModelManager::sharedManager(); }
};

TEST_F(DataTablesTest, SoldierRowsReadTheirKeysWithDefaults)
{
    SoldierModel* hero = models()->modelForSoldier(1001);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getID(), 1001);
    EXPECT_EQ(hero->getType(), SoldierType::Fellow);
    EXPECT_EQ(hero->getName(), "Soldier 1001");
    EXPECT_EQ(hero->getStaticIconSpriteName(), "hero.png");
    EXPECT_EQ(hero->getResoucesName(), "hero");
    EXPECT_EQ(hero->getStaticAlchemyIcon(), "donthaveicon");
    EXPECT_DOUBLE_EQ(hero->getEXPIncreaseAtLevel(3), 3.0);
    EXPECT_EQ(hero->getMaxLevel(), 5);
    EXPECT_DOUBLE_EQ(hero->getCostBuy(), 10);
    EXPECT_DOUBLE_EQ(hero->getCostUpgradeToLevel(5), 160);

    // A row that is nearly empty falls back everywhere.
    SoldierModel* broken = models()->modelForSoldier(41);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getName(), "");
    EXPECT_EQ(broken->getStaticIconSpriteName(), "main_btn_info.png");
    EXPECT_EQ(broken->getResoucesName(), "player");
    EXPECT_DOUBLE_EQ(broken->getExpIncreaseBase(), 0.0);
    EXPECT_EQ(broken->getRequiredBossLevel(), 0);
    EXPECT_EQ(broken->getUnlockRequirement(), 0);
    EXPECT_EQ(broken->getCostMonster(), nullptr);
    // "Cost_upgrade" of "12" and "x": a price that cannot be read cannot be paid either.
    EXPECT_DOUBLE_EQ(broken->getCostUpgradeToLevel(1), 12.0);
    EXPECT_EQ(broken->getCostUpgradeToLevel(2), 18446744073709551616.0);
    EXPECT_EQ(broken->getMaxLevel(), 2);

    // The type text is matched exactly.
    EXPECT_EQ(models()->modelForSoldier(40)->getType(), SoldierType::None);
    EXPECT_EQ(models()->modelForSoldier(999), nullptr);
}

TEST_F(DataTablesTest, UpgradePricesOutsideTheTableCannotBePaid)
{
    SoldierModel* hero = models()->modelForSoldier(1001);
    SoldierModel* monster = models()->modelForSoldier(32);
    ASSERT_NE(monster, nullptr);
    const double unpayable = 18446744073709551616.0;
    struct Case {
        SoldierModel* row;
        int level;
    };
    for (const Case& c : {Case{hero, 0}, Case{hero, hero->getMaxLevel() + 1}, Case{hero, -3}}) {
        EXPECT_EQ(c.row->getCostUpgradeToLevel(c.level), unpayable) << "level " << c.level;
    }
    // A monster row with only one level sells nothing beyond it.
    EXPECT_EQ(monster->getCostUpgradeToLevel(2), unpayable);
}

TEST_F(DataTablesTest, MonsterCostReadsStonesAndGoldAndMissingKeysAreZero)
{
    MonsterCost* full = models()->modelForSoldier(30)->getCostMonster();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getStoneRed(), 1);
    EXPECT_EQ(full->getStoneGreen(), 2);
    EXPECT_EQ(full->getStoneBlue(), 0);
    EXPECT_EQ(full->getCoin(), 1000);
    // Kept once built.
    EXPECT_EQ(models()->modelForSoldier(30)->getCostMonster(), full);

    MonsterCost* partial = models()->modelForSoldier(31)->getCostMonster();
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->getStoneRed(), 1);
    EXPECT_EQ(partial->getStoneYellow(), 0);
    EXPECT_EQ(partial->getStoneSpecial(), 0);
    EXPECT_EQ(partial->getCoin(), 0);
}

TEST_F(DataTablesTest, ItemRowsAndTheirFallbacks)
{
    struct Case {
        int id;
        ItemType type;
        std::uint64_t cost;
        int percent;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {100, ItemType::None, 3000, 0, 0},
        {101, ItemType::Online, 1000, 50, 3600},
        {102, ItemType::Click, 500, 100, 600},
        {103, ItemType::Offline, 800, 100, 28800},
        // Effect time is truncated to whole seconds.
        {104, ItemType::StopClock, 2000, 0, 3600},
        // A price of 0 is not free: it cannot be paid.
        {107, ItemType::Online, 2147483647, 10, 60},
        // Upper-case type, negative price, no percent or time.
        {108, ItemType::None, 2147483647, 0, 0},
    };
    for (const Case& c : cases) {
        ItemModel* row = models()->modelForItem(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->getType(), c.type) << c.id;
        EXPECT_EQ(row->getCostBuy(), c.cost) << c.id;
        EXPECT_EQ(row->getEffectPercent(), c.percent) << c.id;
        EXPECT_EQ(row->getEffectTimeInSeconds(), c.seconds) << c.id;
    }
    ItemModel* bare = models()->modelForItem(108);
    EXPECT_EQ(bare->getStaticIconSpriteName(), "main_btn_info.png");
    EXPECT_EQ(bare->getStaticMiniIconSpriteName(), "main_btn_info.png");
    EXPECT_EQ(bare->getDescription(), "");
    EXPECT_EQ(models()->modelForItem(106)->getRequiredKilledBoss(), 1);
}

TEST_F(DataTablesTest, FieldAndTrialRowsAreNumberedByPositionWithFallbacks)
{
    FieldModel* meadow = models()->modelForFieldLevel(1);
    ASSERT_NE(meadow, nullptr);
    EXPECT_EQ(meadow->getLevel(), 1);
    EXPECT_FLOAT_EQ(meadow->getEffectValue(), 1.0f);
    // A cost of 0 is not free.
    EXPECT_EQ(meadow->getCost(), 2147483647);
    EXPECT_EQ(models()->modelForFieldLevel(2)->getCost(), 10000);
    EXPECT_EQ(models()->modelForFieldLevel(2)->getBackgroundBattle(), "bg2.png");
    EXPECT_EQ(models()->modelForFieldLevel(1)->getBackgroundBattle(), "");
    // "-1" gives no multiplier; a cost that does not parse cannot be paid.
    EXPECT_FLOAT_EQ(models()->modelForFieldLevel(3)->getEffectValue(), 0.0f);
    EXPECT_EQ(models()->modelForFieldLevel(3)->getCost(), 2147483647);
    EXPECT_EQ(models()->modelForFieldLevel(4), nullptr);

    // The file holds five entries; the fourth is not a dictionary but still takes level 4.
    EXPECT_EQ(models()->getTrialDictionary()->count(), 4u);
    EXPECT_DOUBLE_EQ(models()->modelForTrial(1)->getRewardQuantity(), 100);
    EXPECT_EQ(models()->modelForTrial(1)->getCost(), 18446744073709551616.0);
    EXPECT_DOUBLE_EQ(models()->modelForTrial(2)->getCost(), 1000);
    EXPECT_EQ(models()->modelForTrial(4), nullptr);
    EXPECT_EQ(models()->modelForTrial(5)->getLevel(), 5);
    EXPECT_EQ(models()->modelForTrial(5)->getCost(), 18446744073709551616.0);
    EXPECT_DOUBLE_EQ(models()->modelForTrial(5)->getRewardQuantity(), 0);
    EXPECT_EQ(models()->modelForTrial(6), nullptr);
}

TEST_F(DataTablesTest, SortedSoldiersPutTheHeroFirstAndKeepFileOrderForEqualSpeeds)
{
    std::vector<int> expected = {1001, 1002,
                                 // Fellows, monsters and special attacks by EXP_Per_Sec, equal speeds in
                                 // file order; 40 ("Fellow") has no kind and stays out.
                                 41, 5, 1001, 1, 2, 3, 9, 4, 6, 7, 8, 30, 31, 32, 20};
    EXPECT_EQ(models()->getSortedSoldierID(), expected);

    // Speed at level 100 of every row, times the last field's multiplier (0 for "-1").
    EXPECT_DOUBLE_EQ(models()->getMaxSpeed(), 0.0);
}

TEST_F(DataTablesTest, InsertToSortedPlacesAfterEqualSpeeds)
{
    std::vector<ModelManager::SoldierSpeed> list;
    const std::pair<int, double> arrivals[] = {{1, 5}, {2, 1}, {3, 5}, {4, 3}, {5, 1}, {6, 9}};
    for (auto [id, speed] : arrivals) {
        ModelManager::insertToSorted(list, id, speed);
    }
    std::vector<int> ids;
    for (const auto& entry : list) {
        ids.push_back(entry.id);
    }
    EXPECT_EQ(ids, (std::vector<int>{2, 5, 4, 1, 3, 6}));
}

TEST_F(DataTablesTest, SummoningListFollowsDemonKingWinsInFileOrder)
{
    auto ids = [&](int bossLevel) {
        std::vector<int> out;
        engine::RefPtr<engine::Array> list = models()->getAlchemyMonsterIDArray(bossLevel);
        for (const auto& element : *list) {
            out.push_back(engine::dynamicCast<engine::Integer>(element)->getValue());
        }
        return out;
    };
    EXPECT_EQ(ids(0), (std::vector<int>{30, 32}));
    EXPECT_EQ(ids(1), (std::vector<int>{30, 31, 32}));
}

TEST_F(DataTablesTest, MissingFilesGiveEmptyTablesAndALogLine)
{
    quilltest::LogCapture log;
    ModelManager::TableFiles files = fixtureTables();
    files.soldiers = m_writable.file("absent-fellows.plist");
    files.fields = m_writable.file("absent-fields.plist");
    ModelManager::loadFromFiles(files);
    EXPECT_EQ(models()->modelForSoldier(1001), nullptr);
    EXPECT_EQ(models()->getSoldierDictionary()->count(), 0u);
    // Nothing to list, not even the hero (whose row is missing too).
    EXPECT_TRUE(models()->getSortedSoldierID().empty());
    EXPECT_TRUE(log.contains("absent-fellows.plist"));
    EXPECT_NE(models()->modelForItem(101), nullptr);

    // No field rows and no soldiers: the base speed is the party's own 0.1.
    auto state = UserDataModel::createDefault();
    EXPECT_DOUBLE_EQ(state->getBaseIncreaseEXPSpeed(), 0.1);
}

} // namespace
} // namespace logictest
