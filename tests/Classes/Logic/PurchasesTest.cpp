// Spending EXP and gold: buying and upgrading soldiers, the formation and its order, summoning
// monsters and their new-monster marks, items, the field and the trial level.
#include "LogicTestSupport.h"
#include "engine/base/NotificationCenter.h"

#include <map>

namespace logictest {
namespace {

class PurchasesTest : public LogicTest {
protected:
    void SetUp() override
    {
        LogicTest::SetUp();
        // Registered before the game starts, so posts made during the start would be counted as
        // well. The recorded events are cleared below, but this counter is not, and the tests rely
        // on it being 0 at that point.
        engine::NotificationCenter::getInstance()->addObserver(
            this, [this](engine::Ref*) { ++m_newMonsterPosts; }, "change_new_monster");
        startFreshGame();
        m_observer.clear();
    }
    void TearDown() override
    {
        // The callback captures this fixture, so it has to go before the fixture is destroyed; a
        // later post would otherwise write to a dead object.
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        LogicTest::TearDown();
    }
    // Returns the ids in slot order and checks the numbering on the way. With slots 0 and 2
    // filled, the second entry would compare 2 with a size of 1 and fail.
    std::vector<int> formation()
    {
        std::vector<int> ids;
        for (const auto& [slot, id] : user()->getAttackingFellow()) {
            EXPECT_EQ(slot, static_cast<int>(ids.size())) << "slots are numbered from 0 without gaps";
            ids.push_back(id);
        }
        return ids;
    }
    void buyAll(std::initializer_list<int> ids)
    {
        for (int id : ids) {
            // A failed assertion leaves this helper but not the test that called it.
            ASSERT_TRUE(manager()->buyFellow(id)) << id;
        }
    }

    int m_newMonsterPosts = 0;
};

TEST_F(PurchasesTest, BuyingWithExactlyThePriceLeavesNoEXPAndAnnouncesInOrder)
{
    // The price is 10: with 9.5 the purchase is refused without an event, and the missing 0.5
    // makes it exact. The speed then goes from the base 0.1 to 1.1.
    user()->addEXP(9.5);
    EXPECT_FALSE(manager()->buyFellow(1001));
    EXPECT_TRUE(m_observer.events.empty());
    user()->addEXP(0.5);
    ASSERT_TRUE(manager()->buyFellow(1001));
    EXPECT_DOUBLE_EQ(user()->getEXP(), 0);
    EXPECT_EQ(user()->getNumOfLevelFeelow(), 1);
    EXPECT_EQ(m_observer.events, (std::vector<std::string>{"EXP 0", "Speed 1.1", "Buy 1001", "Party"}));
    // Enough EXP is added first, so the refusals below cannot come from a lack of it.
    user()->addEXP(100);
    EXPECT_FALSE(manager()->buyFellow(1001)) << "owned already";
    EXPECT_FALSE(manager()->buyFellow(999)) << "no row";
}

TEST_F(PurchasesTest, ASeventhFellowIsOwnedButNotPlaced)
{
    user()->addEXP(100000);
    buyAll({1001, 3, 4, 6, 7, 8});
    std::vector<int> six = formation();
    EXPECT_EQ(six, (std::vector<int>{1001, 3, 4, 6, 7, 8}));
    m_observer.clear();
    ASSERT_TRUE(manager()->buyFellow(9));
    EXPECT_EQ(formation(), six);
    EXPECT_FALSE(user()->isSoldierAttacking(9));
    // The party is unchanged, so there is neither a "Party" nor a "Speed" line.
    EXPECT_EQ(m_observer.events, (std::vector<std::string>{"Buy 9"}));
}

TEST_F(PurchasesTest, SpecialAttacksAndBoostersTakePartWithoutASlot)
{
    user()->addEXP(100000);
    struct Case {
        int id;
        const char* speed;
    };
    // The speed reaches 10.1 with 20 and stays there: 21 and 1002 are announced with an unchanged
    // figure. As no slot is taken, there are three events and no "Party".
    for (const Case& c : {Case{20, "Speed 10.1"}, Case{21, "Speed 10.1"}, Case{1002, "Speed 10.1"}}) {
        m_observer.clear();
        ASSERT_TRUE(manager()->buyFellow(c.id));
        EXPECT_TRUE(formation().empty()) << c.id;
        EXPECT_TRUE(user()->isSoldierAttacking(c.id)) << c.id;
        ASSERT_EQ(m_observer.events.size(), 3u) << c.id;
        EXPECT_EQ(m_observer.events[1], c.speed) << c.id;
        EXPECT_EQ(m_observer.events[2], "Buy " + std::to_string(c.id));
    }
    // Only fellows, special attacks and monsters count as fellow levels.
    EXPECT_EQ(user()->getNumOfLevelFeelow(), 1);
}

TEST_F(PurchasesTest, UpgradesRaiseTheLevelUntilTheMaximumAndCostNothingThere)
{
    // The exact sum of the price and the four upgrades, 310. Buying takes 10 and level 2 takes 20,
    // which leaves the 280 seen below; 40, 80 and 160 then bring it to 0 at level 5.
    user()->addEXP(10 + 20 + 40 + 80 + 160);
    ASSERT_TRUE(manager()->buyFellow(1001));
    m_observer.clear();
    ASSERT_TRUE(manager()->upgradeFellow(1001));
    // The order differs from a purchase: here the speed is announced before the EXP.
    EXPECT_EQ(m_observer.events,
              (std::vector<std::string>{"Speed 2.1", "EXP 280", "Upgrade 1001 2", "NewMonster"}));
    for (int level = 3; level <= 5; ++level) {
        ASSERT_TRUE(manager()->upgradeFellow(1001)) << level;
    }
    EXPECT_DOUBLE_EQ(user()->getEXP(), 0);
    // Plenty of EXP, so the maximum level is the one reason left to refuse, and the unchanged 1e9
    // proves that nothing was charged.
    user()->addEXP(1e9);
    m_observer.clear();
    EXPECT_FALSE(manager()->upgradeFellow(1001));
    EXPECT_DOUBLE_EQ(user()->getEXP(), 1e9);
    EXPECT_EQ(user()->getSoldier(1001)->getLevel(), 5);
    EXPECT_TRUE(m_observer.events.empty());
    EXPECT_FALSE(manager()->upgradeFellow(3)) << "not owned";
}

TEST_F(PurchasesTest, TheFormationStaysOrderedBySpeed)
{
    user()->addEXP(100000);
    // Bought in another order than they end up in: the party is sorted from slowest to fastest
    // after each change, so a slot number says nothing about when a fellow joined.
    buyAll({3, 5, 1001});
    EXPECT_EQ(formation(), (std::vector<int>{5, 1001, 3}));

    struct Step {
        int slot;
        int id;
        bool accepted;
        std::vector<int> after;
    };
    buyAll({8, 9, 4, 6, 7});
    // 8, 9 and 4 took the free slots; 6 and 7 are owned but wait outside.
    ASSERT_EQ(formation(), (std::vector<int>{5, 1001, 3, 9, 4, 8}));
    const Step steps[] = {
        // Slot 0 holds the slowest (5): fellow 7 (5 EXP/s) replaces it and sorts behind 4.
        {0, 7, true, {1001, 3, 9, 4, 7, 8}},
        // Already attacking, in any slot.
        {3, 7, false, {1001, 3, 9, 4, 7, 8}},
        // Not a fellow or monster.
        {1, 20, false, {1001, 3, 9, 4, 7, 8}},
        // 9 (2 EXP/s) leaves slot 2 for 6 (4 EXP/s).
        {2, 6, true, {1001, 3, 4, 6, 7, 8}},
        // 9 comes back in place of 3: equal speeds keep their slot order, so 9 stands where 3 stood.
        {1, 9, true, {1001, 9, 4, 6, 7, 8}},
    };
    // Each step starts from the formation the previous one left, so the rows cannot be reordered,
    // and a slot means the place in that formation. Step four turns 1001, 3, 9, 4, 7, 8 into 1001,
    // 3, 6, 4, 7, 8, which sorting changes to 1001, 3, 4, 6, 7, 8.
    for (const Step& s : steps) {
        m_observer.clear();
        EXPECT_EQ(manager()->setFormation(s.slot, s.id), s.accepted) << s.slot << " " << s.id;
        EXPECT_EQ(formation(), s.after) << s.slot << " " << s.id;
        EXPECT_EQ(m_observer.count("Party"), s.accepted ? 1u : 0u);
    }
    // An upgrade that makes a fellow faster reorders the party: 1001 at level 5 passes 4 and 6 and,
    // as fast as 7, stays in front of it.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(manager()->upgradeFellow(1001));
    }
    EXPECT_EQ(formation(), (std::vector<int>{9, 4, 6, 1001, 7, 8}));
    // The base plus the six placed fellows, 25.1 in total. Fellows 3 and 5 are owned but stand
    // outside, so they add nothing.
    EXPECT_DOUBLE_EQ(user()->getBaseIncreaseEXPSpeed(), 0.1 + 2 + 3 + 4 + 5 + 6 + 5);
    EXPECT_EQ(user()->getListAttackableSoldier(false), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 1001}));
    // False lists by id, true by speed. Equal speeds stay in id order here, so 7 comes before
    // 1001, while in the formation 1001 stands in front because it held the earlier slot.
    EXPECT_EQ(user()->getListAttackableSoldier(true), (std::vector<int>{5, 3, 9, 4, 6, 7, 1001, 8}));
}

TEST_F(PurchasesTest, MonsterMarksAppearOnceWhenEnoughFellowLevelsAreReached)
{
    user()->addEXP(1e6);
    ASSERT_TRUE(manager()->buyFellow(1001));
    EXPECT_FALSE(user()->isHaveNewMonsterMark()) << "a purchase does not check the marks";
    ASSERT_TRUE(manager()->upgradeFellow(1001));
    // Monster 32 asks for no levels at all; 30 asks for 20, 31 also for a Demon King win.
    EXPECT_EQ(m_newMonsterPosts, 1);
    EXPECT_EQ(user()->getNewMonsterMark()->stringForKey("32"), "1");
    // The sum of levels grows to 5 here, to 11 with the six purchases and to 16 with the five
    // upgrades after them.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(manager()->upgradeFellow(1001));
    }
    buyAll({3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(manager()->upgradeFellow(3));
    ASSERT_TRUE(manager()->upgradeFellow(3));
    ASSERT_TRUE(manager()->upgradeFellow(4));
    ASSERT_TRUE(manager()->upgradeFellow(5));
    ASSERT_TRUE(manager()->upgradeFellow(6));
    ASSERT_EQ(user()->getNumOfLevelFeelow(), 16);
    // Filled in by the call: 20 levels asked for minus 16 reached gives 4. The starting -1 shows
    // that it was really written.
    int missing = -1;
    EXPECT_FALSE(user()->isUnlockedMonster(30, missing));
    EXPECT_EQ(missing, 4);
    // Turns the marks from "1" to "0" but keeps their keys; a monster that already has a key is
    // not announced again.
    user()->setHaveNoNewMonsterMark();
    EXPECT_FALSE(user()->isHaveNewMonsterMark());
    m_observer.clear();
    // Two upgrades and a purchase bring the sum to 19, one short of what monster 30 asks for. The
    // last level must come from an upgrade, because a purchase would not check the marks.
    ASSERT_TRUE(manager()->upgradeFellow(7));
    ASSERT_TRUE(manager()->upgradeFellow(8));
    ASSERT_TRUE(manager()->buyFellow(9));
    EXPECT_EQ(m_observer.count("NewMonster"), 0u);
    EXPECT_EQ(m_newMonsterPosts, 1);
    // The 20th level comes with an upgrade: 30 is marked and announced, once.
    ASSERT_TRUE(manager()->upgradeFellow(9));
    EXPECT_TRUE(user()->isUnlockedMonster(30, missing));
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(m_newMonsterPosts, 2);
    EXPECT_EQ(m_observer.count("NewMonster"), 1u);
    EXPECT_EQ(user()->getNewMonsterMark()->stringForKey("32"), "0") << "seen stays seen";
    ASSERT_TRUE(manager()->buyFellow(20));
    ASSERT_TRUE(manager()->upgradeFellow(20));
    EXPECT_EQ(m_newMonsterPosts, 2) << "later levels do not announce it again";
    // A Demon King win lets monster 31 be marked with the next level.
    user()->setKilledBossLevel(1);
    ASSERT_TRUE(manager()->buyFellow(1));
    ASSERT_TRUE(manager()->upgradeFellow(1));
    EXPECT_EQ(m_newMonsterPosts, 3);
    // The keys stand in the order in which the monsters were marked, not by number.
    EXPECT_EQ(user()->getNewMonsterMark()->allKeys(), (std::vector<std::string>{"32", "30", "31"}));
    EXPECT_FALSE(user()->isUnlockedMonster(1001, missing)) << "not a monster";
}

TEST_F(PurchasesTest, SummoningNeedsStonesThenGold)
{
    // Starts as true so that the first call is seen to set it to false. Stones are checked before
    // gold, and the flag becomes true when gold alone is missing.
    bool shortOfGold = true;
    EXPECT_FALSE(user()->isCanBuyMonster(30, shortOfGold));
    EXPECT_FALSE(shortOfGold) << "no red stone: not a matter of gold";
    user()->addStone(CoinType::Red, 2);
    user()->addStone(CoinType::Green, 2);
    EXPECT_FALSE(user()->isCanBuyMonster(30, shortOfGold));
    EXPECT_TRUE(shortOfGold);
    // The refusal takes no stones: the same 2 red and 2 green pay for the summoning further down.
    EXPECT_FALSE(manager()->unlockMonster(30));
    EXPECT_TRUE(m_observer.events.empty());
    EXPECT_FALSE(user()->isCanBuyMonster(32, shortOfGold)) << "no summoning cost";
    EXPECT_FALSE(user()->isCanBuyMonster(1001, shortOfGold)) << "not a monster";

    user()->increaseCoin(1500);
    m_observer.clear();
    // Costs 1 red stone, 2 green ones and 1000 gold. It works without a single fellow level,
    // although isUnlockedMonster asks for 20 for this monster; the two rules are separate.
    ASSERT_TRUE(manager()->unlockMonster(30));
    EXPECT_EQ(m_observer.events, (std::vector<std::string>{"Coin 500 -1000", "Stone", "Speed 7.1", "Buy 30",
                                                           "Party", "NewMonster"}));
    EXPECT_EQ(user()->getStoneRed(), 1);
    EXPECT_EQ(user()->getStoneGreen(), 0);
    EXPECT_EQ(user()->getNumOfLevelFeelow(), 1);
    EXPECT_FALSE(user()->isCanBuyMonster(30, shortOfGold)) << "owned";

    // Monster 31 costs no gold: no gold event. It is summoned even before its Demon King win;
    // the summoning list is what keeps it from the player.
    auto listed = [&] {
        std::vector<int> ids;
        engine::RefPtr<engine::Array> list = user()->getAlchemyList();
        for (const auto& element : *list) {
            ids.push_back(engine::dynamicCast<engine::Integer>(element)->getValue());
        }
        return ids;
    };
    // Monster 30 is owned and so not offered, and 31 waits for its win. 32 is listed even though
    // isCanBuyMonster refuses it.
    EXPECT_EQ(listed(), (std::vector<int>{32}));
    user()->setKilledBossLevel(1);
    EXPECT_EQ(listed(), (std::vector<int>{31, 32}));
    m_observer.clear();
    ASSERT_TRUE(manager()->unlockMonster(31));
    EXPECT_EQ(m_observer.count("Coin"), 0u);
    EXPECT_EQ(m_observer.events.front(), "Stone");
    EXPECT_EQ(listed(), (std::vector<int>{32}));
}

TEST_F(PurchasesTest, ItemsOneOfAKindAndTheirEvents)
{
    user()->increaseCoin(5000);
    struct Case {
        int id;
        bool bought;
    };
    // Both refusals of 102 and the unknown ids leave no trace: the event list after the loop holds
    // the single purchase, 5000 - 500 = 4500. The second 102 fails because one is already held.
    for (const Case& c : {Case{107, false}, Case{999, false}, Case{102, true}, Case{102, false}}) {
        EXPECT_EQ(manager()->buyItem(c.id), c.bought) << c.id;
    }
    // The speed is announced even when the item leaves it at 0.1, and it comes before the gold.
    EXPECT_EQ(m_observer.events, (std::vector<std::string>{"Speed 0.1", "Coin 4500 -500", "Item 102"}));
    EXPECT_FALSE(user()->isCanBuyItemType(ItemType::Click)) << "a click item is held, even of another id";
    EXPECT_TRUE(user()->isCanBuyItem(106)) << "the shop asks the kind; the rule itself does not";
    EXPECT_TRUE(user()->isCanBuyItemType(ItemType::Online));
    EXPECT_FALSE(user()->isCanBuyItemType(ItemType::None));

    ASSERT_TRUE(manager()->buyItem(104));
    EXPECT_EQ(user()->getStopCountDownValue(), 3600);
    // The very object held in the inventory, not a copy, so removing the item also ends its role
    // as the current one.
    EXPECT_EQ(user()->getCurrentItemStopClock(), user()->getItem(104));
    EXPECT_TRUE(user()->removeItem(104));
    EXPECT_FALSE(user()->removeItem(104));
    EXPECT_EQ(user()->getCurrentItemStopClock(), nullptr);
}

TEST_F(PurchasesTest, FieldAndTrialUpgrades)
{
    // One short of the price of 10000, so the single coin added next decides. The upgrade also
    // lifts the speed from 0.1 to 0.2 with no soldier owned.
    user()->increaseCoin(9999);
    EXPECT_FALSE(manager()->upgradeFieldItem());
    user()->increaseCoin(1);
    ASSERT_TRUE(manager()->upgradeFieldItem());
    EXPECT_EQ(m_observer.events,
              (std::vector<std::string>{"Field 2", "Coin 0 -10000", "EXP 0", "Speed 0.2"}));
    EXPECT_FALSE(user()->isMaxLevelField());
    // With this much gold, and the field not at its maximum, neither can be the cause of the
    // refusal.
    user()->increaseCoin(1000000000);
    EXPECT_FALSE(user()->isCanUpgradeField()) << "level 3 has a price nobody can read";

    m_observer.clear();
    // The first trial upgrade costs 1000 EXP, so 999 is refused. Unlike the field upgrade, it
    // announces the EXP and nothing else, not even the new level.
    user()->addEXP(999);
    EXPECT_FALSE(manager()->upgradeTrial());
    user()->addEXP(1);
    ASSERT_TRUE(manager()->upgradeTrial());
    EXPECT_EQ(user()->getTrialLevel(), 2);
    EXPECT_EQ(m_observer.events, (std::vector<std::string>{"EXP 0"}));
    user()->addEXP(1e12);
    ASSERT_TRUE(manager()->upgradeTrial());
    EXPECT_EQ(user()->getTrialLevel(), 3);
    EXPECT_FALSE(user()->isCanUpgradeTrial()) << "level 4 has no row";
    EXPECT_FALSE(manager()->upgradeTrial());
}

} // namespace
} // namespace logictest
