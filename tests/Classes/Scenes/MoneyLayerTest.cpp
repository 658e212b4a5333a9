// The gold mine: coins from the game clock, the collector's pick-ups, the floats, the stone
// notice, the pay button and the icon-and-amount badge, with the real figures and frames.
#include "Scenes/MoneyLayer.h"

#include "GameScreenFixture.h"
#include "Menus/StoneCollectLayer.h"
#include "Platform/GlobalParam.h"
#include "Platform/VisibleRect.h"
#include "Scenes/HUDLayer.h"
#include "Scenes/StoneAndCostNode.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <climits>

namespace {

// Drives a MoneyLayer with simulated frames and taps, then compares three views of the same event:
// the layer's coin list, the player state behind it and what the screen shows. The mine tests
// start from showMine(), get their coins from the clock, createCoin() or putCoin(), tap one and
// step with waitForCollector() until the collector stands still. The layer's list and the player's
// on-screen list are separate, so a coin made by createCoin() alone is not in the player state.
// Balances are read after the setup and compared as differences. The last test needs no mine and
// checks the StoneAndCostNode badge by itself.
class MoneyLayerTest : public minetest::GameScreenTest {
protected:
    // A new game starts with a full field of small coins; most tests start from an empty one.
    MoneyLayer* showMine(bool emptyField = true)
    {
        // Crediting a coin through addCoin() also takes it off the player's on-screen list, so a
        // later active() finds nothing to show. The balance can rise here, which is why tests read
        // getCoin() after this call.
        if (emptyField) {
            for (const CoinStruct& coin : player()->getCoinsInScreenValue()) {
                player()->addCoin(coin.value, coin.type);
            }
        }
        // The local reference ends with this function. The raw pointer handed back is good only
        // while the scene shown below keeps the layer.
        engine::RefPtr<MoneyLayer> made = MoneyLayer::create();
        EXPECT_NE(made, nullptr);
        screen().showInScene(made);
        // One full off-and-on cycle: deactive() sends shown coins back to the pool and active()
        // shows the player's list afresh, so the mine matches the player state whatever it held
        // before.
        made->deactive();
        made->active();
        return made.get();
    }
    static std::size_t goldCoins(const MoneyLayer* mine)
    {
        const auto& coins = mine->getCoins();
        // Counts gold alone, because stones can turn up on the field by themselves during long
        // runs and would upset a plain size check.
        return static_cast<std::size_t>(std::count_if(
            coins.begin(), coins.end(), [](const auto& coin) { return coin->getType() == CoinType::Gold; }));
    }
    // Shows a coin the player state also knows about, at a chosen point.
    CoinSprite* putCoin(MoneyLayer* mine, std::int64_t value, CoinType kind, engine::Vec2 at)
    {
        // Both calls are needed: this one tells the player state, createCoin() makes the sprite.
        player()->addCoinToScreen(value, kind);
        mine->createCoin(value, kind);
        // createCoin() appends, so the newest coin is the last one. Its cell is drawn at random;
        // the fixed position set next is what makes taps predictable.
        CoinSprite* coin = mine->getCoins().back().get();
        coin->setPosition(at);
        return coin;
    }
    // Steps until the collector has stopped running (at most 3 s).
    void waitForCollector(MoneyLayer* mine)
    {
        // The limit of 180 frames keeps a collector that never stops from hanging the run.
        // Reaching it reports nothing here; the expectations after the call have to fail instead.
        for (int i = 0; i < 180 && mine->getCollector()->isBusy(); ++i) {
            frames(1);
        }
    }
};

TEST_F(MoneyLayerTest, ACoinComesEveryFiveSecondsUpToTheFieldsLimit)
{
    MoneyLayer* mine = showMine();
    EXPECT_EQ(goldCoins(mine), 0u);
    // 4.8 s stays just short of the first coin and the next 0.4 s crosses it at 5.2 s in all. Five
    // more seconds reach 10.2 s, past the second coin but not the third.
    seconds(4.8f);
    EXPECT_EQ(goldCoins(mine), 0u);
    seconds(0.4f);
    EXPECT_EQ(goldCoins(mine), 1u);
    seconds(5);
    EXPECT_EQ(goldCoins(mine), 2u);
    for (const auto& coin : mine->getCoins()) {
        EXPECT_TRUE(coin->isVisible());
        EXPECT_EQ(coin->getZOrder(), 1);
        // An index of -1 means that no cell holds the coin.
        EXPECT_NE(mine->getPositionManager()->indexOfObject(coin.get()), -1) << "on a cell of the grid";
    }
    // The field holds 25 coins (a stone found meanwhile counts among them); the pool of 28
    // sprites is never exhausted by them.
    seconds(200);
    // At one coin every 5 s, 200 s would bring 40 more, so the count can stop at 25 only because
    // the limit holds.
    EXPECT_EQ(mine->getCoins().size(), 25u);
    EXPECT_GE(goldCoins(mine), 24u);
    // Sprites are neither lost nor made: 25 shown and 3 pooled give the 28 of the pool.
    EXPECT_EQ(mine->getCoins().size() + mine->getPoolCount(),
              static_cast<std::size_t>(MoneyLayer::kPoolSize));
    EXPECT_EQ(mine->getCoins().size(), player()->getCoinsInScreenValue().size());
}

TEST_F(MoneyLayerTest, LeavingTheTabPoolsEveryCoinAndComingBackShowsThePlayersCoinsAgain)
{
    MoneyLayer* mine = showMine(false);
    ASSERT_EQ(goldCoins(mine), 25u) << "a new game starts with a full field";
    mine->deactive();
    EXPECT_FALSE(mine->isVisible());
    EXPECT_TRUE(mine->getCoins().empty());
    // Leaving the tab empties only the layer. The player state keeps its list, and active()
    // rebuilds the same 25 coins from it.
    EXPECT_EQ(mine->getPoolCount(), static_cast<std::size_t>(MoneyLayer::kPoolSize));
    mine->active();
    EXPECT_EQ(goldCoins(mine), 25u);
}

TEST_F(MoneyLayerTest, APickedGoldCoinFloatsItsValueAndIsCredited)
{
    MoneyLayer* mine = showMine();
    CoinSprite* coin = putCoin(mine, 120, CoinType::Gold, engine::Vec2(80, 300));
    const std::int64_t gold = player()->getCoin();
    EXPECT_TRUE(screen().tapNode(coin));
    // A tap only sends the collector off; the coin is credited when it arrives, so the balance is
    // checked after the wait.
    EXPECT_TRUE(mine->getCollector()->isBusy());
    waitForCollector(mine);
    EXPECT_EQ(player()->getCoin(), gold + 120);
    EXPECT_NE(screen().findByText("+120"), nullptr);
    EXPECT_EQ(effects("SE_Coin.mp3"), 1u);
    EXPECT_TRUE(mine->getCoins().empty());
    EXPECT_EQ(mine->getCollector()->getZOrder(), 2);
    EXPECT_EQ(mine->getChildByTag(MoneyLayer::kStoneNoticeTag), nullptr) << "gold shows no notice";
}

TEST_F(MoneyLayerTest, APickedStoneFloatsOneAndShowsItsNotice)
{
    MoneyLayer* mine = showMine();
    CoinSprite* stone = putCoin(mine, 3, CoinType::Blue, engine::Vec2(240, 250));
    EXPECT_TRUE(screen().tapNode(stone));
    waitForCollector(mine);
    // The stone was made with the value 3 but counts as one: the blue total goes from 0 to 1 and
    // the float reads +1. A stone's value is not an amount.
    EXPECT_EQ(player()->getStoneBlue(), 1);
    EXPECT_NE(screen().findByText("+1"), nullptr);
    auto* notice = dynamic_cast<StoneCollectLayer*>(mine->getChildByTag(MoneyLayer::kStoneNoticeTag));
    ASSERT_NE(notice, nullptr);
    // The largest possible z-order keeps the notice from being drawn under any sibling.
    EXPECT_EQ(notice->getZOrder(), INT_MAX);
}

// The collector is told an index; a stone vanishing while it runs shifts the list under it.
TEST_F(MoneyLayerTest, TheCollectorCreditsTheCoinItRanToWhenAStoneVanishesOnTheWay)
{
    MoneyLayer* mine = showMine();
    putCoin(mine, 2, CoinType::Green, engine::Vec2(40, 400));
    putCoin(mine, 100, CoinType::Gold, engine::Vec2(280, 400));
    // The target is third in the list, at index 2, with the 140 coin behind it at index 3.
    CoinSprite* target = putCoin(mine, 130, CoinType::Gold, engine::Vec2(60, 160));
    putCoin(mine, 140, CoinType::Gold, engine::Vec2(280, 160));
    const std::int64_t gold = player()->getCoin();
    ASSERT_TRUE(screen().tapNode(target));
    ASSERT_EQ(mine->getTargetCoin(), target);
    // Removing the stone at index 0 moves the target to index 1 and the 140 coin to index 2. A
    // collector still trusting index 2 would credit 140 instead of 130.
    mine->gameLogicDidDisappearStone(CoinType::Green, 2);
    waitForCollector(mine);
    EXPECT_EQ(player()->getCoin(), gold + 130);
    EXPECT_NE(screen().findByText("+130"), nullptr);
    ASSERT_EQ(mine->getCoins().size(), 2u);
    EXPECT_EQ(mine->getCoins()[0]->getValue(), 100);
    EXPECT_EQ(mine->getCoins()[1]->getValue(), 140);
}

TEST_F(MoneyLayerTest, ACoinGoneBeforeTheCollectorArrivesCreditsNothingAndTheCollectorRoamsOn)
{
    MoneyLayer* mine = showMine();
    CoinSprite* stone = putCoin(mine, 1, CoinType::Red, engine::Vec2(60, 160));
    ASSERT_TRUE(screen().tapNode(stone));
    // Type and value both match the tapped stone, so the collector is now running to a coin that
    // no longer exists.
    mine->gameLogicDidDisappearStone(CoinType::Red, 1);
    waitForCollector(mine);
    EXPECT_EQ(player()->getStoneRed(), 0);
    EXPECT_EQ(mine->getChildByTag(MoneyLayer::kStoneNoticeTag), nullptr);
    EXPECT_EQ(effects("SE_Coin.mp3"), 0u);
    EXPECT_FALSE(mine->getCollector()->isBusy());
    // The roaming action has to be started again after a run that found nothing, or the collector
    // would stand still from then on.
    EXPECT_NE(mine->getCollector()->getActionByTag(CollectorSprite::kRoamActionTag), nullptr);
}

TEST_F(MoneyLayerTest, TapsOnAFadingCoinWhileRunningOrBelowTheTabsAreIgnored)
{
    MoneyLayer* mine = showMine();
    CoinSprite* first = putCoin(mine, 50, CoinType::Gold, engine::Vec2(60, 350));
    CoinSprite* second = putCoin(mine, 60, CoinType::Gold, engine::Vec2(260, 150));
    // Only a coin at the full opacity of 255 can be collected, so 200 counts as still fading. The
    // same coin is tapped again at 255 to show that opacity alone made the difference.
    first->setOpacity(200);
    screen().tapNode(first);
    EXPECT_FALSE(mine->getCollector()->isBusy()) << "a coin still fading does not count";
    first->setOpacity(255);
    screen().tapNode(first);
    ASSERT_TRUE(mine->getCollector()->isBusy());
    screen().tapNode(second);
    EXPECT_EQ(mine->getTargetCoin(), first) << "a second tap while running is ignored";
    const std::int64_t gold = player()->getCoin();
    waitForCollector(mine);
    EXPECT_EQ(player()->getCoin(), gold + 50);
    // The second coin is still lying there: its tap was dropped, not queued for after the run.
    EXPECT_EQ(mine->getCoins().size(), 1u);
}

// With the item button over every cell, moving a coin away from it cannot succeed.
TEST_F(MoneyLayerTest, ACoinThatCannotLeaveTheItemButtonStaysShownAndCollectable)
{
    MoneyLayer* mine = showMine();
    mine->getItemButton()->setScale(50);
    mine->createCoin(77, CoinType::Gold);
    ASSERT_EQ(mine->getCoins().size(), 1u);
    CoinSprite* stuck = mine->getCoins().back().get();
    EXPECT_TRUE(stuck->isVisible());
    EXPECT_EQ(stuck->getOpacity(), 255);
    EXPECT_NE(mine->getPositionManager()->indexOfObject(stuck), -1) << "it keeps its last cell";

    // A full grid cannot move a coin at all; it is shown where it lies.
    for (int i = 0; i < 60; ++i) {
        mine->createCoin(10, CoinType::Gold);
    }
    // The first coin and sixty more make 61, well beyond the 28 pooled sprites as well as the
    // grid, and createCoin() still adds each of them.
    EXPECT_EQ(mine->getCoins().size(), 61u);
    EXPECT_TRUE(mine->getCoins().back()->isVisible());

    // Back to normal size, or the button would still cover the coin to be tapped.
    mine->getItemButton()->setScale(1);
    // The coin was made by createCoin() alone, so the player state has to learn of it before it is
    // collected.
    player()->addCoinToScreen(77, CoinType::Gold);
    const std::int64_t gold = player()->getCoin();
    for (const auto& other : mine->getCoins()) {
        // Moves the whole list off screen so that no other coin can lie over the target and take
        // the tap. The target is in the list too, so it must be placed after this loop.
        other->setPosition(engine::Vec2(-500, -500));
    }
    stuck->setPosition(engine::Vec2(160, 300));
    ASSERT_TRUE(screen().tapNode(stuck));
    EXPECT_EQ(mine->getTargetCoin(), stuck);
    waitForCollector(mine);
    EXPECT_EQ(player()->getCoin(), gold + 77);
}

TEST_F(MoneyLayerTest, EveryCoinLiesWholeOnScreenAndClearOfTheButtons)
{
    // The heads-up display and the tab bar measure the room the field has, as in the game.
    engine::RefPtr<HUDLayer> hud = HUDLayer::create(0, 0, 0, 432000);
    ASSERT_NE(hud, nullptr);
    // Set before the mine is built, so that its layout already sees the tab bar's height.
    GlobalParam::sharedInstance()->setTabHeight(50);
    MoneyLayer* mine = showMine();
    const engine::Rect visible = VisibleRect::getVisibleRect();
    std::vector<engine::Rect> buttons;
    for (const auto& item : mine->getChildByTag(MoneyLayer::kMenuTag)->getChildren()) {
        buttons.push_back(item->getBoundingBox());
    }
    // Without this check an empty button list would let the overlap loop below pass without
    // testing anything.
    ASSERT_EQ(buttons.size(), 3u);
    // A full grid's worth of coins, in several rounds: cells and jitter are drawn at random.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 20; ++i) {
            mine->createCoin(10, CoinType::Gold);
        }
        for (const auto& coin : mine->getCoins()) {
            const engine::Rect box = coin->getBoundingBox();
            EXPECT_GE(box.getMinX(), visible.getMinX());
            EXPECT_LE(box.getMaxX(), visible.getMaxX());
            for (const engine::Rect& button : buttons) {
                EXPECT_FALSE(box.intersectsRect(button)) << box.getMidX() << ", " << box.getMidY();
            }
        }
        // The 20 coins go back to the pool and do not return, since the player state never heard
        // of them. The next round therefore draws its cells on an empty field.
        mine->deactive();
        mine->active();
    }
    // GlobalParam is shared, so a height left behind would change the layout in later tests.
    GlobalParam::sharedInstance()->reset();
}

TEST_F(MoneyLayerTest, ThePayButtonGoesInTheLastMinute)
{
    MoneyLayer* mine = showMine();
    EXPECT_TRUE(mine->getPayButton()->isVisible());
    mine->gameLogicDidChangeCountDown(60);
    EXPECT_TRUE(mine->getPayButton()->isVisible());
    // The limit is strict: exactly 60 seconds still shows the button, 59 hides it.
    mine->gameLogicDidChangeCountDown(59);
    EXPECT_FALSE(mine->getPayButton()->isVisible());

    // Entering the tab with less than a minute left hides it too.
    engine::RefPtr<MoneyLayer> late = MoneyLayer::create();
    screen().showInScene(late);
    // Moves the clock to 30 s before the end. The test sends this layer no countdown message, so
    // active() has to look at the remaining time itself.
    m_clock.advanceSeconds(logic()->getGameRemainingTime() - 30);
    late->active();
    EXPECT_FALSE(late->getPayButton()->isVisible());
}

TEST_F(MoneyLayerTest, TheButtonsSitAsTheTabLaysThemOut)
{
    MoneyLayer* mine = showMine();
    engine::MenuItem* item = mine->getItemButton();
    const engine::Size itemSize = item->getContentSize();
    // The item is placed by its centre: half its width plus a gap of 10. A button 60 wide would
    // sit at x = 40, with its left edge at 10.
    EXPECT_FLOAT_EQ(item->getPositionX(), itemSize.width / 2 + 10);
    EXPECT_FLOAT_EQ(item->getPositionY(), mine->getTapFloor() + 10 + itemSize.height / 2);
    engine::Node* ad = screen().findByFrameName("main_btn_ad.png");
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->getTag(), MoneyLayer::kAdButtonTag);
    EXPECT_FLOAT_EQ(ad->getPositionY(), item->getPositionY());
    EXPECT_NE(screen().findByFrameName("main_back_2.png"), nullptr);
    EXPECT_EQ(mine->getCollector()->getTag(), MoneyLayer::kCollectorTag);
    screen().tapNode(ad);
    EXPECT_EQ(screen().native().count("showAppliPromotion"), 1u);
}

TEST_F(MoneyLayerTest, TheItemShopSwitchesTheFieldOffUntilItCloses)
{
    MoneyLayer* mine = showMine();
    mine->itemCallback(nullptr);
    EXPECT_FALSE(mine->isTouchEnabled());
    EXPECT_NE(TableViewLayer::sharedLayer()->getItemTableView(), nullptr);
    // Closing is reported through this callback, and it is what gives the field its touches back.
    mine->itemViewDidHide();
    EXPECT_TRUE(mine->isTouchEnabled());
    const auto calls = screen().native().described();
    // The recorded text includes the resulting call and its argument, so a changed argument fails
    // here as well as a missing call.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "showAdSplash -> showOptionalAd(180)"), calls.end());
}

// One row of the badge table: kind and amount go into update(), frame name and text are what must
// come out.
struct BadgeCase {
    CoinType kind;
    long long amount;
    const char* frame;
    const char* text;
};

TEST_F(MoneyLayerTest, TheBadgeShowsTheKindsIconAndTheAmount)
{
    const BadgeCase cases[] = {{CoinType::Gold, 500, "main_item_coin_a.png", "x 500"},
                               {CoinType::Red, 3, "main_item_gem_4.png", "x 3"},
                               {CoinType::Special, 1, "main_item_gem_5.png", "x 1"}};
    for (const BadgeCase& c : cases) {
        engine::RefPtr<StoneAndCostNode> badge = StoneAndCostNode::create();
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->getLabel()->getString(), "") << "empty at first";
        badge->update(c.kind, c.amount);
        EXPECT_EQ(badge->getDisplayFrame(),
                  engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(c.frame));
        EXPECT_EQ(badge->getLabel()->getString(), c.text);
        EXPECT_EQ(badge->getChildByTag(StoneAndCostNode::kLabelTag), badge->getLabel());
        // The size covers the icon and the amount beside it.
        const engine::Rect label = badge->getLabel()->getBoundingBox();
        // The qualified call goes round the badge's own getContentSize() and gives the icon's size
        // alone. With an icon 30 wide and a label 40 wide, the label runs from 34 to 74 and the
        // badge reports a width of 74.
        EXPECT_FLOAT_EQ(label.getMinX(), badge->engine::Node::getContentSize().width + 4);
        EXPECT_FLOAT_EQ(badge->getContentSize().width, label.getMaxX());
        EXPECT_GE(badge->getContentSize().height, badge->engine::Node::getContentSize().height);
        badge->setAnchorPoint(engine::Vec2(0, 0));
        badge->setScale(0.5f);
        badge->setPosition(engine::Vec2(10, 20));
        // The bounding box must use the widened size too: at half scale a width of 74 becomes 37.
        // With the anchor at the lower left corner, the box starts exactly at the position's x of
        // 10.
        EXPECT_FLOAT_EQ(badge->getBoundingBox().size.width, badge->getContentSize().width / 2);
        EXPECT_FLOAT_EQ(badge->getBoundingBox().getMinX(), 10);
    }
}

} // namespace
