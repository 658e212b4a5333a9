// The purchase shop, opened through the menu host over the game as it runs: the rows and their
// texts, the questions, a purchase from the question to the gold, the store's result after a
// restart, the once-a-day share, the free packs and the reward layer.
#include "InApp/IAPLayer.h"

#include "InApp/AppStoreUtil_Android.h"
#include "InApp/IAPCell.h"
#include "InApp/RewardLayer.h"
#include "InApp/ShellCallbacks.h"
#include "InApp/SimulatedStoreLayer.h"
#include "Logic/GameLogicManager.h"
#include "Menus/TableViewLayer.h"
#include "ScreenHarness.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/base/Clock.h"
#include "engine/files/UserDefault.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

namespace {

// Runs each test on a new game, a hand-set clock and a freshly opened shop, then drives the shop
// in two ways: by tapping buttons found by their frame name, or by calling its methods with a row
// number. Calls into the shell are recorded as text lines, which the tests count, and the shell's
// answers are played back through ShellCallbacks. Time moves only when a test steps the screen or
// sets the clock, so every animation or delay has to be stepped past before its outcome is
// checked. Rows 3 to 8 are the paid packs 0 to 5, sold as products item1 to item6.
class IAPLayerTest : public quilltest::ScreenTest {
protected:
    void SetUp() override
    {
        // The clock is in place before the game logic starts, so whatever reads the time from here
        // on gets kNow and not the real time.
        engine::Clock::setSource(&clock);
        clock.setSeconds(kNow);
        GameLogicManager::sharedManager()->startGameLogic();
        GameLogicManager::sharedManager()->startNewGame();
        AppStoreUtil_Android::sharedInstance()->setDelegate(nullptr);
        openShop();
    }
    void TearDown() override
    {
        TableViewLayer::reset();
        AppStoreUtil_Android::sharedInstance()->setDelegate(nullptr);
        // The clock is a member of the fixture, so the engine has to let go of it before the
        // fixture is destroyed.
        engine::Clock::setSource(nullptr);
    }

    // The host in a scene of its own, the shop opened and popped in.
    void openShop()
    {
        // Dropping the old host first keeps a shop, and the pack selected in it, from carrying
        // over.
        TableViewLayer::reset();
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        scene->addChild(engine::RefPtr<engine::Node>(TableViewLayer::sharedLayer()), 8, 8);
        screen().show(scene);
        TableViewLayer::sharedLayer()->showIAPLayer();
        shop = TableViewLayer::sharedLayer()->getIAPLayer();
        // A failure here leaves only this helper, but Google Test then skips the test body because
        // SetUp had a fatal failure, so no test runs with a null shop.
        ASSERT_NE(shop, nullptr);
        screen().stepSeconds(0.3f);
    }

    // Taps the yes (or the single) button of the open box.
    void answerYes() { ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_yes.png"))); }
    void answerNo() { ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_no.png"))); }

    static std::int64_t gold() { return GameLogicManager::sharedManager()->getUserData()->getCoin(); }
    // Counts the recorded calls equal to the whole line, arguments included, since the start of
    // the test. Counts therefore add up: a second identical call is expected as 2, not as 1 again.
    std::size_t callsOf(const std::string& line) const
    {
        std::size_t n = 0;
        for (const std::string& made : const_cast<IAPLayerTest*>(this)->screen().native().described()) {
            n += made == line ? 1 : 0;
        }
        return n;
    }

    // 1,700,000,000 / 86,400 is day 19675, with 80,000 seconds of that day gone. The share limit
    // goes by such days, so a test that moves the clock by more than 6,400 seconds lands in the
    // next one.
    static constexpr std::int64_t kNow = 1'700'000'000;
    engine::ManualClock clock;
    // Borrowed from the host and valid until the host is reset.
    IAPLayer* shop = nullptr;
};

TEST_F(IAPLayerTest, TheFirstFourRowsShowTheirPacks)
{
    // Three rows that cost no money and six paid packs.
    EXPECT_EQ(shop->numberOfCellsInTableView(shop->getTableView()), 9u);
    for (const char* text : {"10,000G : Twitter", "??,???G : 無料", "20,000G : 100円"}) {
        EXPECT_NE(screen().findByText(text), nullptr) << text;
    }
    // An exact count, so it also shows that no further row with this icon has been built below the
    // visible ones.
    EXPECT_EQ(screen().findAllByFrameName("main_item_pay_1.png").size(), 3u);
    EXPECT_NE(screen().findByFrameName("main_item_pay_2.png"), nullptr);
    // Rows further down hold their lines and icon numbers.
    const struct {
        int row;
        const char* upper;
        // The gold beyond the first pack's rate of 20,000 for 100 yen, or 200 per yen. Row 8 costs
        // 5,000 yen, which is 1,000,000 at that rate, so 240,000 of its 1,240,000 are extra.
        const char* lower;
        int icon;
    } rows[] = {{5, "220,000G : 1,000円", "20,000 G お得", 4},
                {8, "1,240,000G : 5,000円", "240,000 G お得", 7},
                {1, "??,???G : 無料", "", 1}};
    for (const auto& row : rows) {
        EXPECT_EQ(IAPCell::upperText(row.row), row.upper);
        EXPECT_EQ(IAPCell::lowerText(row.row), row.lower);
        EXPECT_EQ(IAPCell::iconNumber(row.row), row.icon);
    }
}

TEST_F(IAPLayerTest, EveryRowsLinesStayOnTheirPlateRightOfTheIcon)
{
    engine::RefPtr<IAPCell> cell = IAPCell::create(shop->cellSizeForTable(shop->getTableView()));
    ASSERT_TRUE(cell);
    engine::Node* plate = cell->getChildByTag(IAPCell::kFrameTag);
    ASSERT_TRUE(plate);
    const float width = plate->getContentSize().width;
    for (int row = 0; row < IAPCell::kRowCount; ++row) {
        // One cell is restyled for all rows, so a line left over from the row before would show up
        // here too.
        cell->setStyle(row);
        engine::Node* icon = plate->getChildByTag(IAPCell::kIconTag);
        ASSERT_TRUE(icon) << row;
        // The plate's rim is about a thirtieth of its width.
        const float rim = width / 30;
        for (int tag : {IAPCell::kUpperLabelTag, IAPCell::kLowerLabelTag}) {
            engine::Node* line = plate->getChildByTag(tag);
            ASSERT_TRUE(line) << row;
            const engine::Rect box = line->getBoundingBox();
            // An empty line, such as the lower one of row 1, has no width and so no edges worth
            // comparing.
            if (box.size.width <= 0) {
                continue;
            }
            EXPECT_GT(box.getMinX(), icon->getBoundingBox().getMaxX()) << row << " " << tag;
            EXPECT_LT(box.getMaxX(), width - rim) << row << " " << tag;
        }
    }
}

TEST_F(IAPLayerTest, EachPaidPackAsksWithItsGoldGroupedByCommas)
{
    const struct {
        int row;
        const char* text;
    } cases[] = {{3, "20,000 ゴールドを\n\nこうにゅう　しますか？"},
                 {8, "1,240,000 ゴールドを\n\nこうにゅう　しますか？"}};
    for (const auto& test : cases) {
        shop->showConfirmPopUp(test.row);
        screen().stepSeconds(0.3f);
        EXPECT_NE(screen().findByText(test.text), nullptr) << test.row;
        // The question's tag tells the pack: with a first tag of 10, row 3 gives 10 and row 8
        // gives 15.
        EXPECT_NE(shop->getContainer()->getChildByTag(IAPLayer::kFirstPackQuestionTag + test.row - 3),
                  nullptr);
        answerNo();
        screen().step();
        EXPECT_FALSE(shop->isConfirmOpen());
    }
}

TEST_F(IAPLayerTest, TheTestStoresQuestionNamesThePackWithGroupedGoldAndYen)
{
    const std::string note = std::string("\n\n") + SimulatedStoreLayer::kNoMoneyText;
    const struct {
        const char* product;
        const char* pack;
    } cases[] = {{"quillstone77_item1", "20,000 ゴールド　100円"},
                 {"quillstone77_item6", "1,240,000 ゴールド　5,000円"},
                 {"some_other_item", "some_other_item"}};
    // A product that is not in the shop is named by its bare identifier.
    for (const auto& c : cases) {
        EXPECT_EQ(SimulatedStoreLayer::textFor(c.product), c.pack + note) << c.product;
    }
}

TEST_F(IAPLayerTest, BuyingPackFourCreditsItsGoldAndCountsThePurchase)
{
    shop->showConfirmPopUp(6);
    screen().stepSeconds(0.3f);
    answerYes();
    // Row 6 is pack 3 counted from zero, while the product names count from one, hence item4.
    EXPECT_EQ(shop->getSelectedPack(), 3);
    EXPECT_EQ(callsOf("buyItem(\"quillstone77_item4\")"), 1u);
    // The close button goes off with the yes and comes back by itself within 1.05 seconds, without
    // waiting for the store's answer.
    EXPECT_FALSE(shop->getCloseMenu()->isEnabled());
    screen().stepSeconds(1.05f);
    EXPECT_TRUE(shop->getCloseMenu()->isEnabled());

    const std::int64_t before = gold();
    ShellCallbacks::didBuyItem("quillstone77_item4");
    screen().step(2);
    EXPECT_EQ(gold(), before + 460000);
    EXPECT_EQ(PrivateUserDefault::getInAppCoin(), 460000);
    EXPECT_EQ(PrivateUserDefault::getInAppCount(), 1);
    EXPECT_EQ(callsOf("reportFlurryWithEvent(\"InAppTotal:460000/Count:1\")"), 1u);
    EXPECT_EQ(shop->getVemoraCoins(), 460000);
}

TEST_F(IAPLayerTest, AResultAfterARestartCreditsTheProductBoughtAndOnlyAnUnknownOneThePackChosenLast)
{
    // A fresh shop has pack 0 selected; the store reports the largest pack.
    AppStoreUtil::sharedAppStoreUtil()->buyItem("quillstone77_item6", shop);
    // Gold is compared with what the new game already holds, so the test does not depend on the
    // starting amount.
    const std::int64_t before = gold();
    ShellCallbacks::didBuyItem("quillstone77_item6");
    screen().step(2);
    EXPECT_EQ(gold(), before + 1240000);
    ShellCallbacks::didBuyItem("not_a_product");
    screen().step(2);
    // The unknown product falls back to the selected pack 0, worth 20,000, and still counts as a
    // purchase.
    EXPECT_EQ(gold(), before + 1240000 + 20000);
    EXPECT_EQ(PrivateUserDefault::getInAppCount(), 2);
}

TEST_F(IAPLayerTest, AnOpenQuestionBlocksTheRowsAndTheCloseButton)
{
    shop->showConfirmPopUp(4);
    screen().stepSeconds(0.3f);
    engine::TableViewCell* first = shop->getTableView()->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    shop->btnClicked(first);
    shop->btnCloseCallback();
    screen().stepSeconds(0.3f);
    // Row 4 is pack 1, so its question has tag 11; finding it shows that neither the row nor the
    // close button replaced it.
    EXPECT_EQ(shop->getContainer()->getChildByTag(IAPLayer::kFirstPackQuestionTag + 1)->getTag(), 11);
    EXPECT_EQ(callsOf("launchTwitter(2, 0, \"EXP\")"), 0u);
    EXPECT_FLOAT_EQ(shop->getContainer()->getScale(), 1.0f);
}

TEST_F(IAPLayerTest, SharingIsOfferedOnceADay)
{
    shop->showConfirmPopUp(0);
    EXPECT_EQ(callsOf("launchTwitter(2, 0, \"EXP\")"), 1u);
    // The shell reports the post: the day is kept, and the next try today is refused.
    ShellCallbacks::didTwitter(true);
    screen().step(2);
    shop->showConfirmPopUp(0);
    screen().stepSeconds(0.3f);
    EXPECT_NE(screen().findByText(IAPLayer::kOnceADayText), nullptr);
    EXPECT_NE(shop->getChildByTag(IAPLayer::kOnceADayTag), nullptr);
    EXPECT_EQ(callsOf("launchTwitter(2, 0, \"EXP\")"), 1u);
    answerYes();
    screen().step();
    EXPECT_EQ(shop->getChildByTag(IAPLayer::kOnceADayTag), nullptr);
    // A day later it is offered again.
    clock.setSeconds(kNow + 86400);
    // One day on is day 19676, which no longer matches the kept 19675.
    shop->showConfirmPopUp(0);
    EXPECT_EQ(callsOf("launchTwitter(2, 0, \"EXP\")"), 2u);
}

TEST_F(IAPLayerTest, TheOldSharePreferenceStillRefusesAndHugeEXPIsClampedToAJavaInt)
{
    // The preference holds the day number as a float. 19675 is far below 2^24, so the conversion
    // is exact and the comparison with today holds.
    engine::UserDefault::getInstance()->setFloatForKey(IAPLayer::kLastShareDayKey,
                                                       static_cast<float>(kNow / 86400));
    shop->showConfirmPopUp(0);
    EXPECT_NE(shop->getChildByTag(IAPLayer::kOnceADayTag), nullptr);
    EXPECT_EQ(screen().native().count("launchTwitter"), 0u);

    const struct {
        double exp;
        int sent;
    } cases[] = {{2e15, 2147483647}, {2147483647.0, 2147483647}, {12345.7, 12345}, {0, 0}, {-3, 0}};
    // The fraction is cut off, not rounded (12345.7 gives 12345), negative values become 0, and
    // anything above 2^31 - 1 stops there.
    for (const auto& test : cases) {
        EXPECT_EQ(IAPLayer::expForSharing(test.exp), test.sent) << test.exp;
    }
}

TEST_F(IAPLayerTest, TheFreeRewardShowsTheRewardLayerUntilItIsTouched)
{
    shop->showConfirmPopUp(1);
    screen().stepSeconds(0.3f);
    EXPECT_NE(screen().findByText(IAPLayer::kFreeQuestion), nullptr);
    answerYes();
    screen().step();
    RewardLayer* reward = shop->getRewardLayer();
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(quilltest::ScreenHarness::isShown(reward));
    EXPECT_EQ(callsOf("showIconAd(0)"), 1u);
    EXPECT_FALSE(shop->getCloseMenu()->isEnabled());
    screen().stepSeconds(1.5f);
    EXPECT_FALSE(shop->getCloseMenu()->isEnabled()) << "stays off until the reward layer closes";

    // The button closes it and asks the store for the offer.
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("btn_ad.png")));
    // Closing only hides the layer, so the pointer stays good for the checks below.
    EXPECT_FALSE(reward->isVisible());
    EXPECT_TRUE(shop->getCloseMenu()->isEnabled());
    EXPECT_EQ(callsOf("showIconAd(1)"), 1u);
    EXPECT_EQ(callsOf("showFreeUpdate()"), 1u);

    // Made once: the second time the same layer shows again.
    shop->showRewardLayer();
    EXPECT_EQ(shop->getRewardLayer(), reward);
    EXPECT_TRUE(reward->isVisible());
}

TEST_F(IAPLayerTest, TheOfferWallOpensAndTheCloseButtonHidesTheShop)
{
    shop->showConfirmPopUp(2);
    screen().stepSeconds(0.3f);
    answerYes();
    EXPECT_EQ(callsOf("showTapJoyWall()"), 1u);
    // The yes switched the close button off here as well, so the delay must pass before the shop
    // can be closed.
    screen().stepSeconds(1.05f);
    ASSERT_TRUE(shop->getCloseMenu()->isEnabled());
    shop->btnCloseCallback();
    screen().stepSeconds(0.2f);
    // A closed shop is its container shrunk to nothing; the layer itself is still there to be
    // asked.
    EXPECT_FLOAT_EQ(shop->getContainer()->getScale(), 0.0f);
}

} // namespace
