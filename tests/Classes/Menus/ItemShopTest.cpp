// The item shop through the menu host: its rows, the lock plate of bought items and of kinds in
// use, the gold refusals and questions, the field bought to its last level and the stones.
#include "ListsTestSupport.h"
#include "Menus/ItemTableView.h"
#include "Menus/ItemTableViewCell.h"

namespace {

using liststest::ListsTest;

// Drives the item shop as a player would: a test sets the gold, opens the shop through the host,
// scrolls a row into view, taps it and answers the boxes, then reads the result from the player's
// data and from the row's labels and lock. Rows run in a fixed order that the tests count on: the
// open items, then the field at getFieldRow(), then five stones, the crystal last. A row has to be
// scrolled into view before its cell is fetched or tapped. The gold has to be set before the tap
// that spends it.
class ItemShopTest : public ListsTest {
protected:
    ItemTableView* open()
    {
        host->showItemTableView();
        screen().stepSeconds(0.25f);
        return host->getItemTableView();
    }
    // Scrolls the shop so that row `row` stands at the bottom of the table.
    void scrollToRow(ItemTableView* shop, unsigned row)
    {
        // The offset moves the container, so a row whose lower edge is at y = 300 needs an offset
        // of -300 to stand at the bottom. Clamping keeps the rows at either end from being
        // scrolled past the table's edge, and the step afterwards lets a frame pass before cells
        // are read.
        engine::TableView* table = shop->getTableView();
        table->setContentOffset(table->clampOffset(engine::Vec2(0, -table->offsetFromIndex(row).y)), false);
        screen().step();
    }
    // Subtracts one from an unsigned count, so the table must have at least one row; the field and
    // the stones ensure that here.
    void scrollToEnd(ItemTableView* shop) { scrollToRow(shop, shop->getTableView()->getNumberOfCells() - 1); }
    ItemTableViewCell* cellAt(ItemTableView* shop, unsigned row)
    {
        // Gives null when the table holds no cell for the row at present, so callers scroll first
        // and check the pointer before reading labels.
        return dynamic_cast<ItemTableViewCell*>(shop->getTableView()->cellAtIndex(row));
    }
};

TEST_F(ItemShopTest, ANewGameSellsTheOpenItemsThenTheFieldAndFiveStones)
{
    ItemTableView* shop = open();
    ASSERT_NE(shop, nullptr);
    std::vector<int> expected;
    // The expected ids are gathered in the dictionary's own order, and the vectors are compared
    // whole, so a shop that lists the right items in another order fails too.
    for (const auto& entry : *ModelManager::sharedManager()->getItemsDictionary()) {
        auto* item = engine::dynamicCast<ItemModel>(entry.second.get());
        if (item->getRequiredKilledBoss() <= 0) {
            expected.push_back(item->getID());
        }
    }
    EXPECT_EQ(shop->getItemIds(), expected);
    // The six extra rows are the field and the five stones.
    EXPECT_EQ(shop->numberOfCellsInTableView(shop->getTableView()), expected.size() + 6);
    ItemTableViewCell* first = cellAt(shop, 0);
    ASSERT_NE(first, nullptr);
    ItemModel* item = ModelManager::sharedManager()->modelForItem(expected.front());
    EXPECT_EQ(first->getNameLabel()->getString(), item->getName());
    EXPECT_EQ(first->getCostLabel()->getString(), "Gold: 500");
    EXPECT_EQ(first->getDescriptionLabel()->getString(), item->getDescription());
    EXPECT_FALSE(first->getLock()->isVisible());

    const unsigned stones = shop->getFieldRow() + 1;
    const char* const names[] = {"赤い石", "緑の石", "青い石", "黄色い石", "クリスタル"};
    for (unsigned k = 0; k < 5; ++k) {
        // Each stone is brought into view before its cell is fetched, since the whole list does
        // not fit at once.
        scrollToRow(shop, stones + k);
        ItemTableViewCell* cell = cellAt(shop, stones + k);
        ASSERT_NE(cell, nullptr) << k;
        EXPECT_EQ(cell->getNameLabel()->getString(), names[k]);
        EXPECT_EQ(cell->getCostLabel()->getString(), k == 4 ? "Gold: 50,000" : "Gold: 5,000");
        EXPECT_EQ(cell->getDescriptionLabel()->getString(),
                  k == 4 ? "レアモンスター練金に必要" : "モンスター練金に必要");
        // Leaves a margin of 5 at the cell's right edge, so a longer description cannot run off
        // the row.
        EXPECT_LE(cell->getDescriptionLabel()->getBoundingBox().getMaxX(), cell->getCellSize().width - 5);
    }
}

TEST_F(ItemShopTest, AnItemBoughtWithExactlyItsPriceIsLockedAndSoIsItsKind)
{
    setGold(500);
    ItemTableView* shop = open();
    ItemModel* glove = ModelManager::sharedManager()->modelForItem(shop->getItemIds()[0]);
    ItemModel* iron = ModelManager::sharedManager()->modelForItem(shop->getItemIds()[1]);
    // The premise of the test: the first two rows are of one kind, so buying the first must lock
    // the second as well.
    ASSERT_EQ(glove->getType(), iron->getType());
    ASSERT_TRUE(tapText(glove->getName()));
    ASSERT_NE(screen().findByText(glove->getName() + " をこうにゅうする?"), nullptr);
    pressBoxButton();
    EXPECT_TRUE(user()->isHaveItem(glove->getID()));
    // 500 gold less the price of 500 leaves 0, which shows that a balance equal to the price is
    // enough.
    EXPECT_EQ(user()->getCoin(), 0);
    EXPECT_NE(screen().findByText(glove->getName() + " をてにいれた！"), nullptr);
    EXPECT_EQ(sounds.effects("SE_Shop.mp3"), 1u);
    EXPECT_TRUE(waitForSaves());
    // Closes the box announcing the purchase; left open, it would still be among the shop's boxes
    // when they are counted at the end.
    pressBoxButton();

    ItemTableViewCell* bought = cellAt(shop, 0);
    EXPECT_EQ(bought->getDescriptionLabel()->getString(), "すでに　こうにゅうずみ　です。");
    EXPECT_TRUE(bought->getLock()->isVisible());
    // The other tap item is locked while the glove is in use, and keeps its own description.
    ItemTableViewCell* sameKind = cellAt(shop, 1);
    EXPECT_TRUE(sameKind->getLock()->isVisible());
    EXPECT_EQ(sameKind->getDescriptionLabel()->getString(), iron->getDescription());
    // Touching either does nothing at all.
    const std::size_t sounded = sounds.effects("SE_Button.mp3");
    screen().tapNode(bought->getNameLabel());
    screen().tapNode(sameKind->getNameLabel());
    // Compared with the count taken just before the taps, because the presses on the boxes earlier
    // may have sounded already.
    EXPECT_EQ(sounds.effects("SE_Button.mp3"), sounded);
    EXPECT_TRUE(boxesUnder(shop).empty());
}

TEST_F(ItemShopTest, AReusedCellShowsTheDescriptionOfTheItemItNowShows)
{
    // The first item is bought, so its kind is in use: the second shows its own description
    // under the lock, not the "bought" text of the row the cell showed before.
    setGold(500);
    ASSERT_TRUE(GameLogicManager::sharedManager()->buyItem(1));
    // Made outside any table, so the test itself decides which rows the one cell shows in turn:
    // item 1, item 2, then the field.
    engine::RefPtr<ItemTableViewCell> cell = ItemTableViewCell::create(engine::Size(260, 75));
    cell->updateInfo(1);
    ASSERT_EQ(cell->getDescriptionLabel()->getString(), "すでに　こうにゅうずみ　です。");
    cell->updateInfo(2);
    EXPECT_EQ(cell->getDescriptionLabel()->getString(),
              ModelManager::sharedManager()->modelForItem(2)->getDescription());
    EXPECT_TRUE(cell->getLock()->isVisible());
    cell->updateInfoField();
    // The lock was visible for item 2, so the field's update has to hide it and cannot rely on the
    // cell's starting state.
    EXPECT_FALSE(cell->getLock()->isVisible());
}

TEST_F(ItemShopTest, TheCrystalIsRefusedOneGoldShortAndBoughtWithItsPrice)
{
    // One short of the 50,000 price; with the exact price further down, the two cases pin the
    // limit from both sides.
    setGold(49'999);
    ItemTableView* shop = open();
    scrollToEnd(shop);
    ASSERT_TRUE(tapText("クリスタル"));
    EXPECT_NE(screen().findByText("ゴールドがたりない。"), nullptr);
    // The shop's child with tag 3 carries the number of the tapped row as an Integer: the field's
    // row plus five is the crystal, the last row.
    EXPECT_EQ(dynamic_cast<engine::Integer*>(shop->getChildByTag(3)->getUserObject())->getValue(),
              static_cast<int>(shop->getFieldRow() + 5));
    pressBoxButton();
    EXPECT_EQ(user()->getStoneSpecial(), 0);

    setGold(50'000);
    // Needs no second scroll, as the shop still stands at its end after the refusal.
    ASSERT_TRUE(tapText("クリスタル"));
    ASSERT_NE(screen().findByText("クリスタル をこうにゅうする?"), nullptr);
    pressBoxButton();
    EXPECT_EQ(user()->getStoneSpecial(), 1);
    EXPECT_EQ(user()->getCoin(), 0);
    EXPECT_NE(screen().findByText("クリスタル をてにいれた！"), nullptr);
    EXPECT_TRUE(waitForSaves());
}

TEST_F(ItemShopTest, TheFieldIsBoughtToItsLastLevelWhichThenStaysOnTheRow)
{
    ModelManager* models = ModelManager::sharedManager();
    // Levels are numbered from 1 without gaps, so the number of entries is also the last level.
    const int last = static_cast<int>(models->getFieldDictionary()->count());
    setGold(1'000'000'000);
    // Stops one level below the last, leaving exactly one purchase to make through the shop.
    while (user()->getFieldLevel() < last - 1) {
        ASSERT_TRUE(GameLogicManager::sharedManager()->upgradeFieldItem());
    }
    FieldModel* top = models->modelForFieldLevel(last);
    setGold(top->getCost());
    ItemTableView* shop = open();
    scrollToRow(shop, shop->getFieldRow());
    ItemTableViewCell* field = cellAt(shop, shop->getFieldRow());
    ASSERT_NE(field, nullptr);
    // The row offers the next level, not the one owned: at last - 1 it already carries the last
    // level's name.
    EXPECT_EQ(field->getNameLabel()->getString(), top->getName());
    ASSERT_TRUE(screen().tapNode(field->getNameLabel()));
    ASSERT_NE(screen().findByText(top->getName() + " をこうにゅうする?"), nullptr);
    pressBoxButton();
    EXPECT_EQ(user()->getFieldLevel(), last);
    EXPECT_NE(screen().findByText(top->getName() + " をてにいれた！"), nullptr);
    pressBoxButton();

    // The last level: its own name and price, no lock, and the refusal.
    field = cellAt(shop, shop->getFieldRow());
    EXPECT_EQ(field->getNameLabel()->getString(), top->getName());
    EXPECT_EQ(field->getCostLabel()->getString(), "Gold: 400,000");
    EXPECT_FALSE(field->getLock()->isVisible());
    // Plenty of gold, so the refusal can only come from the level and not from the price.
    setGold(1'000'000'000);
    ASSERT_TRUE(screen().tapNode(field->getNameLabel()));
    EXPECT_NE(screen().findByText("フィールドレベルは　さいだいだ。"), nullptr);
}

TEST_F(ItemShopTest, TheShopClosesWithoutASoundAndReopensAtItsTop)
{
    ItemTableView* shop = open();
    scrollToEnd(shop);
    // The smallest offset is the one that shows the first row. Scrolling to the end beforehand
    // makes sure that reopening really moves the table back.
    const engine::Vec2 top = shop->getTableView()->minContainerOffset();
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_continue_cancel.png", shop)));
    screen().stepSeconds(0.3f);
    EXPECT_EQ(sounds.effects("SE_Button.mp3"), 0u);
    EXPECT_EQ(log.events, (std::vector<std::string>{"show", "item", "hide"}));
    host->showItemTableView();
    // Read without stepping a frame, so the table must be back at its top as soon as the host
    // shows it.
    EXPECT_EQ(shop->getTableView()->getContentOffset(), top);
}

} // namespace
