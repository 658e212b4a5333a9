// The party formation and its chooser through the menu host: the six slots and the header, the
// chooser's candidates and frame for one, five and no spare fellows, a choice through the game
// logic, and the slot rows of a reused cell.
#include "ListsTestSupport.h"
#include "Menus/FormationChooseTableView.h"
#include "Menus/FormationTableView.h"
#include "Menus/FormationTableViewCell.h"

namespace {

using liststest::ListsTest;

// Opens the formation through the host and its chooser by a tap on a slot, so each test runs the
// path a player takes.
class FormationTest : public ListsTest {
protected:
    // The player owns fellows 1 to `count` (the first six fill the party).
    void ownFellows(int count)
    {
        // The id doubles as the level: fellow 2 is owned at level 2. That gives the fellows
        // different speeds and makes the expected totals easy to work out.
        for (int id = 1; id <= count; ++id) {
            own(id, id);
        }
    }
    FormationTableView* open()
    {
        host->showFormationTableView();
        screen().stepSeconds(0.35f);
        return host->getFormationTableView();
    }
    // Touches slot `slot` and lets the chooser pop in.
    FormationChooseTableView* touchSlot(FormationTableView* formation, int slot)
    {
        engine::TableViewCell* cell = formation->getTableView()->cellAtIndex(static_cast<unsigned>(slot));
        EXPECT_NE(cell, nullptr);
        // EXPECT_NE only records the failure and carries on, so the null cell has to be caught
        // here before it is used.
        if (!cell) {
            return nullptr;
        }
        screen().tapNode(dynamic_cast<FormationTableViewCell*>(cell)->getIcon());
        screen().stepSeconds(0.35f);
        // Null when the tap opened no chooser, which one test expects; the others have to check
        // before using it.
        return formation->getChooser();
    }
    static std::string name(int id) { return ModelManager::sharedManager()->modelForSoldier(id)->getName(); }
};

TEST_F(FormationTest, SixSlotsUnderAHeaderWithThePartysSpeed)
{
    ownFellows(2);
    FormationTableView* formation = open();
    ASSERT_NE(formation, nullptr);
    engine::TableView* table = formation->getTableView();
    EXPECT_EQ(table->getNumberOfCells(), 6u);
    // All six rows fit: no scrolling, every cell made.
    EXPECT_EQ(table->getDirection(), engine::ScrollViewDirection::None);
    for (unsigned slot = 0; slot < 6; ++slot) {
        EXPECT_NE(table->cellAtIndex(slot), nullptr) << slot;
    }
    const double speed = user()->getBaseIncreaseEXPSpeed();
    // Keeps the header check from passing with a plain zero, which would hide a speed that was
    // never worked out.
    ASSERT_GT(speed, 0);
    EXPECT_EQ(formation->getHeaderLabel()->getString(),
              SoldierTableViewCell::oneDecimalText(speed, ',') + " EXP/sec");
    EXPECT_NE(screen().findByText(name(1)), nullptr);
    EXPECT_NE(screen().findByText("Total: +6.5"), nullptr); // fellow 2 at level 2: 3.25 × 2

    // An empty slot: the cave, level 0, no name, no total.
    auto* empty = dynamic_cast<FormationTableViewCell*>(table->cellAtIndex(5));
    ASSERT_NE(empty, nullptr);
    // The id 0 stands for a slot without a fellow. The cell still has to show something for it,
    // which the lines below go through.
    EXPECT_EQ(user()->getSoldierIDAtPosition(5), 0);
    EXPECT_EQ(empty->getNameLabel()->getString(), "");
    EXPECT_EQ(empty->getLevelLabel()->getString(), "Lv. 0");
    EXPECT_EQ(empty->getEffectLabel()->getString(), "クリック x 0");
    EXPECT_EQ(empty->getTotalLabel()->getString(), "");
    EXPECT_NE(screen().findByFrameName("main_item_cave.png", empty), nullptr);

    // The panel: the header row above six rows inside the frame.
    const engine::Rect frame = formation->getPanelFrame()->getBoundingBox();
    const float c = formation->getCellSize().height;
    EXPECT_NEAR(frame.size.height, 480 - kHudHeight - 100 - 20, 1e-3);
    // The height is shared by seven equal rows, the header and the six slots, after 24 and 13 are
    // taken off. A frame 317 high would give (317 - 37) / 7 = 40 for each row.
    EXPECT_NEAR(c, (frame.size.height - 24 - 13) / 7, 1e-3);
    EXPECT_NEAR(frame.size.width, formation->getCellSize().width + 24, 1e-3);
    EXPECT_GE(table->getPositionY(), frame.getMinY());
    EXPECT_LE(table->getPositionY() + table->getViewSize().height, frame.getMaxY());
}

TEST_F(FormationTest, WithNoFellowToSpareTouchingASlotDoesNothing)
{
    // Six fellows fill the six slots, so none is left to offer for an exchange.
    ownFellows(6);
    FormationTableView* formation = open();
    // Counted before the touch, since only the difference matters: a slot that cannot be changed
    // must not sound as if it had reacted.
    const std::size_t before = sounds.effects("SE_Button.mp3");
    touchSlot(formation, 2);
    EXPECT_EQ(formation->getChooser(), nullptr);
    EXPECT_EQ(sounds.effects("SE_Button.mp3"), before);
    EXPECT_TRUE(formation->getTableView()->isTouchEnabled());
}

TEST_F(FormationTest, OneSpareFellowIsTheOneCandidateInAOneRowFrame)
{
    ownFellows(7);
    FormationTableView* formation = open();
    FormationChooseTableView* chooser = touchSlot(formation, 0);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(formation->getChildByTag(FormationTableView::kChooserTag), chooser);
    // The formation's own table is switched off while the chooser lies over it, and comes back on
    // once the chooser has closed.
    EXPECT_FALSE(formation->getTableView()->isTouchEnabled());
    EXPECT_EQ(chooser->getFormationIdx(), 0);
    ASSERT_EQ(chooser->getCandidates().size(), 1u);
    const int spare = chooser->getCandidates().front();
    EXPECT_FALSE(user()->isSoldierAttacking(spare));

    engine::TableView* table = chooser->getTableView();
    EXPECT_EQ(table->getDirection(), engine::ScrollViewDirection::None);
    const float c = chooser->getCellSize().height;
    EXPECT_NEAR(table->getViewSize().height, c, 1e-3);
    EXPECT_NEAR(chooser->getPanelFrame()->getContentSize().height, c + 24, 1e-3);
    // The candidate's whole cell shows.
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    // The cell and the table have different parents, so both lower edges are turned into world
    // coordinates before they are compared. If they differed, the single row would be cut off or
    // shifted in its frame.
    const engine::Vec2 cellBottom = table->cellAtIndex(0)->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 viewBottom = table->convertToWorldSpace(engine::Vec2(0, 0));
    EXPECT_NEAR(cellBottom.y, viewBottom.y, 1e-3);

    // Choosing it: the question, yes, the slot changes, the formation and its header redraw.
    ASSERT_TRUE(tapText(name(spare)));
    ASSERT_NE(screen().findByText(name(spare) + " をつかう？?"), nullptr);
    // Read before the answer, because afterwards the slot holds the new fellow and the old one
    // could no longer be named.
    const int before = user()->getSoldierIDAtPosition(0);
    pressBoxButton();
    screen().stepSeconds(0.3f);
    EXPECT_TRUE(user()->isSoldierAttacking(spare));
    EXPECT_FALSE(user()->isSoldierAttacking(before));
    EXPECT_TRUE(formation->getTableView()->isTouchEnabled());
    EXPECT_EQ(formation->getHeaderLabel()->getString(),
              SoldierTableViewCell::oneDecimalText(user()->getBaseIncreaseEXPSpeed(), ',') + " EXP/sec");
    // Searched in the formation's table only, so a name still standing in the chooser or its
    // question cannot satisfy or spoil the check.
    EXPECT_NE(screen().findByText(name(spare), formation->getTableView()), nullptr);
    EXPECT_EQ(screen().findByText(name(before), formation->getTableView()), nullptr);
}

TEST_F(FormationTest, FiveSpareFellowsScrollFourRowsAtATimeLowestSpeedFirst)
{
    // Eleven owned less the six in the party leaves five, one more than the chooser shows at a
    // time.
    ownFellows(11);
    FormationTableView* formation = open();
    FormationChooseTableView* chooser = touchSlot(formation, 3);
    ASSERT_NE(chooser, nullptr);
    const std::vector<int>& candidates = chooser->getCandidates();
    ASSERT_EQ(candidates.size(), 5u);
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        SoldierModel* a = ModelManager::sharedManager()->modelForSoldier(candidates[i - 1]);
        SoldierModel* b = ModelManager::sharedManager()->modelForSoldier(candidates[i]);
        // Speeds are compared at the level each fellow has now, not at level 1. Equal speeds are
        // allowed, as their order is not fixed here.
        EXPECT_LE(a->getEXPIncreaseAtLevel(user()->getSoldier(candidates[i - 1])->getLevel()),
                  b->getEXPIncreaseAtLevel(user()->getSoldier(candidates[i])->getLevel()));
    }
    engine::TableView* table = chooser->getTableView();
    EXPECT_EQ(table->getDirection(), engine::ScrollViewDirection::Vertical);
    const float c = chooser->getCellSize().height;
    // The view stops growing at four rows. With rows 50 high it is 4 x 50 + 6 = 206, and the frame
    // around it 206 + 24 = 230.
    EXPECT_NEAR(table->getViewSize().height, 4 * c + 6, 1e-3);
    EXPECT_NEAR(chooser->getPanelFrame()->getContentSize().height, 4 * c + 6 + 24, 1e-3);
    EXPECT_EQ(table->cellAtIndex(4), nullptr);

    const engine::Vec2 centre = chooser->getTableCentre();
    for (int i = 0; i < 5 && !table->cellAtIndex(4); ++i) {
        screen().drag(centre - engine::Vec2(0, 60), centre + engine::Vec2(0, 60));
        screen().stepSeconds(0.5f);
    }
    ASSERT_NE(table->cellAtIndex(4), nullptr);
    // No: nothing changes; the close button: nothing reloads.
    ASSERT_TRUE(tapText(name(candidates[4])));
    pressBoxButton("main_btn_no.png");
    EXPECT_FALSE(user()->isSoldierAttacking(candidates[4]));
    // The formation underneath has a close button with the same picture, so the search has to stay
    // inside the chooser.
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_continue_cancel.png", chooser)));
    screen().stepSeconds(0.3f);
    // Records whether a choice was made. Here the question was answered with no, so the formation
    // has nothing new to show.
    EXPECT_FALSE(chooser->isChanged());
    EXPECT_TRUE(formation->getTableView()->isTouchEnabled());
    // The chooser's close is not a close of the formation.
    EXPECT_EQ(log.events, std::vector<std::string>{"show"});
}

TEST_F(FormationTest, ClosingTheFormationTellsTheObservers)
{
    FormationTableView* formation = open();
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_continue_cancel.png", formation)));
    screen().stepSeconds(0.3f);
    // Unlike the chooser, the formation reports its closing: its own name comes between the show
    // and the hide of the host.
    EXPECT_EQ(log.events, (std::vector<std::string>{"show", "formation", "hide"}));
}

TEST_F(FormationTest, AReusedCellShowingAnEmptySlotKeepsNothingOfTheFellowBefore)
{
    ownFellows(1);
    // The cell is used without a table, which makes the reuse explicit: the same object is first
    // filled with a fellow and then with an empty slot.
    engine::RefPtr<FormationTableViewCell> cell = FormationTableViewCell::create(engine::Size(260, 75));
    cell->updateInfo(1);
    EXPECT_EQ(cell->getNameLabel()->getString(), name(1));
    EXPECT_EQ(cell->getTotalLabel()->getString(), "Total: +0.5");
    cell->updateInfo(0);
    EXPECT_EQ(cell->getNameLabel()->getString(), "");
    EXPECT_EQ(cell->getTotalLabel()->getString(), "");
    // The label must also return to its starting size. Otherwise a size set for an earlier name
    // would carry over to the next fellow shown in this cell.
    EXPECT_EQ(cell->getNameLabel()->getFontSize(), FormationTableViewCell::kStartFontSize);
}

} // namespace
