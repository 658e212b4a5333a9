// The fellow list through the menu host and taps on its real rows: its rows and their texts, the
// questions and refusals, buying and levelling through the game logic with an immediate save, and
// the rows redrawn in place.
#include "ListsTestSupport.h"
#include "Menus/AlchemyTableViewCell.h"
#include "Menus/FellowTableView.h"
#include "Menus/FellowTableViewCell.h"
#include "Menus/FormationTableViewCell.h"
#include "Platform/NumberFormatter.h"

namespace {

using liststest::ListsTest;

// Fellow 1 of the game's table: bought for 110 EXP, level 2 for 128, 40 levels.
const int kSleepyWarrior = 1;
const char* const kSleepyWarriorName = "ねぼすけ戦士";

class FellowListTest : public ListsTest {
protected:
    // Opens the list through the host, then runs 0.35 s of screen time so that tests read and tap
    // a settled menu. Most tests here start with it, usually after setting the EXP or owned
    // fellows that the rows are to show.
    FellowTableView* open()
    {
        host->showFellowTableView();
        screen().stepSeconds(0.35f);
        return host->getFellowTableView();
    }
};

TEST_F(FellowListTest, ANewGameListsTheTrialRowThenTheFellowsItsWinsHaveOpened)
{
    FellowTableView* list = open();
    ASSERT_NE(list, nullptr);
    std::vector<int> expected;
    // The expected rows are worked out from the same sorted table the game uses: no Demon King
    // level needed, and no monsters. The order counts too, since the whole vectors are compared.
    for (int id : ModelManager::sharedManager()->getSortedSoldierID()) {
        SoldierModel* row = ModelManager::sharedManager()->modelForSoldier(id);
        if (row->getRequiredBossLevel() <= 0 && row->getType() != SoldierType::Monster) {
            expected.push_back(id);
        }
    }
    EXPECT_EQ(list->getFellowIds(), expected);
    // The extra row is the trial's. It sits at index 0 and is not part of getFellowIds(), so a
    // fellow's row index is its place in that vector plus one.
    EXPECT_EQ(list->numberOfCellsInTableView(list->getTableView()), expected.size() + 1);
    // The sort is not by id: 1001 comes first although fellow 1 is also on sale in a new game.
    EXPECT_EQ(expected.front(), 1001);

    // The first rows as the player reads them.
    EXPECT_NE(screen().findByText("しれんのせいか"), nullptr);
    // The trial row advertises the level on sale, not the one owned. At trial level 1 the cave
    // pays 150 EXP, while the row offers 450 for a price of 1,400.
    EXPECT_NE(screen().findByText("せいか: 450 EXP"), nullptr);
    EXPECT_NE(screen().findByText("EXP: 1,400"), nullptr);
    EXPECT_NE(screen().findByText("タップのこころえ"), nullptr);
    EXPECT_NE(screen().findByText("クリック x 1.3"), nullptr);
    EXPECT_NE(screen().findByText("オフライン + 200%"), nullptr);
    auto* trialCell = dynamic_cast<FellowTableViewCell*>(list->getTableView()->cellAtIndex(0));
    ASSERT_NE(trialCell, nullptr);
    EXPECT_EQ(trialCell->getLevelLabel()->getString(), "Lv. 1");
    // Each cell carries its row's id in its user object. The trial row has no fellow id, so it
    // uses a constant of its own.
    EXPECT_EQ(dynamic_cast<engine::Integer*>(trialCell->getUserObject())->getValue(),
              FellowTableView::kTrialRowID);

    // A monster shows up once owned, and after the Demon King fell the fellows it kept back.
    own(201);
    // Both changes are made while the list is open, so it has to be hidden and shown again to
    // gather its ids anew. 201 then appears because it is owned and 107 because of the boss level,
    // while 202 and 111 stay out.
    user()->setKilledBossLevel(1);
    list->hideTable();
    screen().stepSeconds(0.3f);
    list->showTable();
    const std::vector<int>& ids = list->getFellowIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 201), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 107), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 202), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 111), ids.end());
}

TEST_F(FellowListTest, OneEXPShortIsRefusedAndExactlyEnoughBuysTheFellowSavesAndRedrawsTheRowInPlace)
{
    // One below the price of 110, to pin the edge of the comparison.
    setEXP(109);
    FellowTableView* list = open();
    ASSERT_TRUE(tapText(kSleepyWarriorName));
    EXPECT_EQ(sounds.effects("SE_Button.mp3"), 1u);
    ASSERT_NE(screen().findByText("EXP が　たりない。"), nullptr);
    // Question, refusal and result boxes are found under the list by tag 3. A refusal has a single
    // button, but still carries the id of the row that was tapped.
    auto* box = dynamic_cast<PopUpLayer*>(list->getChildByTag(3));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTwoButtons());
    EXPECT_EQ(dynamic_cast<engine::Integer*>(box->getUserObject())->getValue(), kSleepyWarrior);
    pressBoxButton();
    EXPECT_EQ(list->getChildByTag(3), nullptr);
    EXPECT_FALSE(user()->isHaveSoldier(kSleepyWarrior));

    // The list stays open while the EXP changes, so the same row must judge the price by the EXP
    // held at the tap, not by what was held when it was drawn.
    setEXP(110);
    // Taken before the purchase, so that a redraw which jumps back to the top of the list is
    // noticed afterwards.
    const engine::Vec2 offset = list->getTableView()->getContentOffset();
    ASSERT_TRUE(tapText(kSleepyWarriorName));
    ASSERT_NE(screen().findByText("ねぼすけ戦士 を\n\nてにいれる？"), nullptr);
    pressBoxButton();
    EXPECT_TRUE(user()->isHaveSoldier(kSleepyWarrior));
    EXPECT_EQ(user()->getEXP(), 0);
    EXPECT_NE(screen().findByText("ねぼすけ戦士\n\nをてにいれた！"), nullptr);
    EXPECT_EQ(sounds.effects("SE_Shop.mp3"), 1u);
    EXPECT_TRUE(waitForSaves());
    // The row shows what it costs now, at the same scroll offset.
    EXPECT_EQ(list->getTableView()->getContentOffset(), offset);
    // 128 is the price of level 2, which takes the place of the 110 asked for the fellow itself.
    EXPECT_NE(screen().findByText("EXP: 128"), nullptr);

    // The result box goes with its button and the list answers again.
    pressBoxButton();
    EXPECT_TRUE(boxesUnder(list).empty());
    EXPECT_TRUE(list->getTableView()->isTouchEnabled());
}

TEST_F(FellowListTest, LevellingToTheLastLevelShowsMaxAndTouchingItThenSaysSo)
{
    own(kSleepyWarrior, 39);
    SoldierModel* row = ModelManager::sharedManager()->modelForSoldier(kSleepyWarrior);
    ASSERT_EQ(row->getMaxLevel(), 40);
    // The argument is the level to reach, not the present one, so this is exactly the price of the
    // step from 39 to 40.
    setEXP(row->getCostUpgradeToLevel(40));
    FellowTableView* list = open();
    ASSERT_TRUE(tapText(kSleepyWarriorName));
    ASSERT_NE(screen().findByText("ねぼすけ戦士 の\n\nレベルをあげる？"), nullptr);
    pressBoxButton();
    EXPECT_EQ(user()->getSoldier(kSleepyWarrior)->getLevel(), 40);
    EXPECT_NE(screen().findByText("レベルが　あがった！"), nullptr);
    EXPECT_NE(screen().findByText("レベル：Max"), nullptr);
    EXPECT_NE(screen().findByText("Lv. 40"), nullptr);
    pressBoxButton();

    // With EXP to spare, the refusal can only come from the level limit and not from a shortage.
    setEXP(1e18);
    ASSERT_TRUE(tapText(kSleepyWarriorName));
    EXPECT_NE(screen().findByText("レベル: Max です。"), nullptr);
    EXPECT_FALSE(dynamic_cast<PopUpLayer*>(list->getChildByTag(3))->isTwoButtons());
}

TEST_F(FellowListTest, TheTrialRowRaisesTheCavesLevelAndStopsAtTheLast)
{
    setEXP(1400);
    FellowTableView* list = open();
    ASSERT_TRUE(tapText("しれんのせいか"));
    ASSERT_NE(screen().findByText("しれんのせいか を\n\nてにいれる？"), nullptr);
    pressBoxButton();
    EXPECT_EQ(user()->getTrialLevel(), 2);
    EXPECT_NE(screen().findByText("レベルが　あがった！"), nullptr);
    // This 1,400 is a reward, not the price just paid: at level 2 the row already offers what
    // level 3 would pay.
    EXPECT_NE(screen().findByText("せいか: 1,400 EXP"), nullptr);
    pressBoxButton();

    // Not enough for level 3.
    ASSERT_TRUE(tapText("しれんのせいか"));
    EXPECT_NE(screen().findByText("EXP が　たりない。"), nullptr);
    pressBoxButton();

    // At the last level: the current reward, "Max", and the refusal.
    const int last = static_cast<int>(ModelManager::sharedManager()->getTrialDictionary()->count());
    setEXP(1e18);
    // The levels are bought through the game logic instead of by taps. The assertion also ends the
    // loop if a purchase fails, which would otherwise leave the level unchanged and the loop
    // endless.
    while (user()->getTrialLevel() < last) {
        ASSERT_TRUE(GameLogicManager::sharedManager()->upgradeTrial());
    }
    // The list took no part in those purchases, so it is closed and reopened to draw the row from
    // the present level.
    list->hideTable();
    screen().stepSeconds(0.3f);
    list->showTable();
    screen().stepSeconds(0.35f);
    // No further level is on sale here, so the row falls back to the reward of the level owned.
    EXPECT_NE(screen().findByText("せいか: 14,000,000,000,000 EXP"), nullptr);
    EXPECT_NE(screen().findByText("レベル：Max"), nullptr);
    ASSERT_TRUE(tapText("しれんのせいか"));
    EXPECT_NE(screen().findByText("レベル: Max です。"), nullptr);
}

TEST_F(FellowListTest, AFailedPurchaseAfterYesShowsTheErrorAndLeavesTheRow)
{
    setEXP(110);
    open();
    ASSERT_TRUE(tapText(kSleepyWarriorName));
    // The EXP is gone by the time the player answers.
    setEXP(0);
    // The tap passed the price check with 110 EXP, so the purchase has to check again when yes is
    // pressed. With 0 EXP left it must fail without giving the fellow.
    pressBoxButton();
    EXPECT_NE(screen().findByText("エラー：失敗しました。"), nullptr);
    EXPECT_FALSE(user()->isHaveSoldier(kSleepyWarrior));
    // The row still asks the first price; 128 here would mean it was redrawn as if bought.
    EXPECT_NE(screen().findByText("EXP: 110"), nullptr);
    EXPECT_EQ(sounds.effects("SE_Shop.mp3"), 0u);
}

TEST_F(FellowListTest, ARowScrolledIntoViewAnswersForItself)
{
    // The last row, far below the first screenful.
    setEXP(1e18);
    FellowTableView* list = open();
    const int lastId = list->getFellowIds().back();
    const std::string lastName = ModelManager::sharedManager()->modelForSoldier(lastId)->getName();
    engine::TableView* table = list->getTableView();
    // Cells exist only for rows in or near view, so the name of a far row is not on the screen
    // yet.
    EXPECT_EQ(screen().findByText(lastName), nullptr);
    const engine::Vec2 centre = list->getTableCentre();
    // Each drag moves the finger up by 200 points to bring lower rows in. cellAtIndex() gives null
    // until the last row has a cell, which ends the loop; the limit of 12 keeps a list that does
    // not scroll from hanging the test.
    for (int i = 0; i < 12 && !table->cellAtIndex(table->getNumberOfCells() - 1); ++i) {
        screen().drag(centre - engine::Vec2(0, 100), centre + engine::Vec2(0, 100));
        screen().stepSeconds(0.5f);
    }
    // Rows scrolled past were put back for reuse, not kept one cell per row.
    EXPECT_LE(table->getShownCellCount() + table->getPooledCellCount(), 7u);
    ASSERT_TRUE(tapText(lastName));
    auto* box = dynamic_cast<PopUpLayer*>(list->getChildByTag(3));
    ASSERT_NE(box, nullptr);
    // The cell may have served another row before, so its id must have been replaced along with
    // its texts.
    EXPECT_EQ(dynamic_cast<engine::Integer*>(box->getUserObject())->getValue(), lastId);
    EXPECT_NE(screen().findByText(lastName + " を\n\nてにいれる？"), nullptr);
}

TEST_F(FellowListTest, AQuestionSwallowsTapsAimedAtTheListBehindIt)
{
    setEXP(1e18);
    FellowTableView* list = open();
    ASSERT_TRUE(tapText(kSleepyWarriorName));
    screen().stepSeconds(0.25f);
    PopUpLayer* box = dynamic_cast<PopUpLayer*>(list->getChildByTag(3));
    ASSERT_NE(box, nullptr);
    // The trial row's name lies outside the box: a tap there reaches nothing behind it.
    engine::Node* trialName = screen().findByText("しれんのせいか");
    ASSERT_NE(trialName, nullptr);
    ASSERT_TRUE(screen().tapNode(trialName));
    // The one sound is from the tap that opened the question; a second would mean the trial row
    // had answered.
    EXPECT_EQ(sounds.effects("SE_Button.mp3"), 1u);
    // The same pointer shows that the box was not closed and replaced by another.
    EXPECT_EQ(list->getChildByTag(3), box);
    EXPECT_EQ(boxesUnder(list).size(), 1u);
    EXPECT_EQ(user()->getTrialLevel(), 1);
}

TEST_F(FellowListTest, TheCloseButtonClosesTheListAndTheHostTellsTheObservers)
{
    FellowTableView* list = open();
    EXPECT_EQ(log.events, std::vector<std::string>{"show"});
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_continue_cancel.png", list)));
    screen().stepSeconds(0.3f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"show", "fellow", "hide"}));
    // Closing shrinks the container to nothing but keeps the list itself, which is why the pointer
    // can still be read here.
    EXPECT_EQ(list->getContainer()->getScale(), 0);
}

// ---- The rows' number texts -----------------------------------------------------------------

class CellTextTest : public quilltest::ScreenTest {};

TEST_F(CellTextTest, NumbersWithATenthUseTheShortFormWhenTheTenthIsZero)
{
    engine::RefPtr<FellowTableViewCell> cell = FellowTableViewCell::create(engine::Size(260, 75));
    struct Case {
        void (SoldierTableViewCell::*update)(double);
        double value;
        const char* text;
    };
    // Values are rounded to a tenth first, and the tenth is dropped if it is then zero: 1.96
    // becomes 2.0 and reads "2", 0.04 becomes "0". Offline values are fractions shown as percent,
    // so 0.125 reads 12.5%.
    for (const Case& c :
         {Case{&SoldierTableViewCell::updateClickIncrease, 3, "クリック x 3"},
          Case{&SoldierTableViewCell::updateClickIncrease, 2.5, "クリック x 2.5"},
          Case{&SoldierTableViewCell::updateClickIncrease, 1.96, "クリック x 2"},
          Case{&SoldierTableViewCell::updateClickIncrease, 1234.5, "クリック x 1,234.5"},
          Case{&SoldierTableViewCell::updateOfflineIncrease, 0.125, "オフライン + 12.5%"},
          Case{&SoldierTableViewCell::updateOfflineIncrease, 2, "オフライン + 200%"},
          Case{&SoldierTableViewCell::updateEXPIncrease, 1234.56, "PerSec: +1,234.6"},
          Case{&SoldierTableViewCell::updateEXPIncrease, 0.04, "PerSec: +0"},
          Case{&SoldierTableViewCell::updateEXPIncrease, 1.1e13, "PerSec: +11,000,000,000,000"}}) {
        SCOPED_TRACE(c.text);
        (cell.get()->*c.update)(c.value);
        // All three updates write to the same label, as does updateAward() below, so each call
        // replaces the text before it.
        EXPECT_EQ(cell->getEffectLabel()->getString(), c.text);
    }
    cell->updateCost(1234567);
    EXPECT_EQ(cell->getCostLabel()->getString(), "EXP: 1,234,567");
    cell->updateAward(50000);
    EXPECT_EQ(cell->getEffectLabel()->getString(), "せいか: 50,000 EXP");
    cell->updateLevel(12);
    EXPECT_EQ(cell->getLevelLabel()->getString(), "Lv. 12");

    engine::RefPtr<FormationTableViewCell> slot = FormationTableViewCell::create(engine::Size(260, 75));
    slot->updateTotalValue(1234.5);
    EXPECT_EQ(slot->getTotalLabel()->getString(), "Total: +1,234.5");
    slot->updateTotalValue(12.04);
    EXPECT_EQ(slot->getTotalLabel()->getString(), "Total: +12");
}

// The chosen number style reaches every row text; the texts keep their own words and signs.
TEST_F(CellTextTest, TheRowsFollowTheNumberStyle)
{
    engine::RefPtr<FellowTableViewCell> cell = FellowTableViewCell::create(engine::Size(260, 75));
    engine::RefPtr<FormationTableViewCell> slot = FormationTableViewCell::create(engine::Size(260, 75));
    engine::RefPtr<AlchemyTableViewCell> monster = AlchemyTableViewCell::create(engine::Size(260, 75));
    struct Case {
        NumberStyle style;
        const char* cost;
        const char* award;
        const char* perSecond;
        const char* total;
        const char* monster;
    };
    // In Japanese units 123456789 keeps its two largest units, 1億 and 2345万, and loses the 6789.
    // Small values such as 1234.5 stay plain in both styles, with their tenth but without a comma.
    for (const Case& c : {Case{NumberStyle::JapaneseUnits, "EXP: 1億\u202f2345万", "せいか: 2000兆 EXP",
                               "PerSec: +12万\u202f3456", "Total: +1234.5", "PerSec: +2.5"},
                          Case{NumberStyle::Scientific, "EXP: 1.23e8", "せいか: 2.00e15 EXP",
                               "PerSec: +1.23e5", "Total: +1234.5", "PerSec: +2.5"}}) {
        SCOPED_TRACE(c.cost);
        // The style is shared by all cells and is read when a text is made, so it must be set
        // before the updates that follow.
        NumberFormatter::setStyle(c.style);
        cell->updateCost(123456789);
        EXPECT_EQ(cell->getCostLabel()->getString(), c.cost);
        cell->updateAward(2e15);
        EXPECT_EQ(cell->getEffectLabel()->getString(), c.award);
        cell->updateEXPIncrease(123456.7);
        EXPECT_EQ(cell->getEffectLabel()->getString(), c.perSecond);
        slot->updateTotalValue(1234.5);
        EXPECT_EQ(slot->getTotalLabel()->getString(), c.total);
        monster->updateEXPIncrease(2.5);
        EXPECT_EQ(monster->getEffectLabel()->getString(), c.monster);
    }
}

} // namespace
