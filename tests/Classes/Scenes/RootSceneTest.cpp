// The root scene with the real content: the tabs and their states, the advert counter, the
// new-monster badge and the new-content notice, and both endings through to the game-over screen.
#include "GameScreenTestSupport.h"
#include "Menus/PopUpLayer.h"
#include "Platform/GlobalParam.h"
#include "Platform/VisibleRect.h"
#include "Scenes/GameOverScene.h"
#include "Scenes/HUDLayer.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/scene/Transition.h"
#include "engine/text/Font.h"
#include "engine/text/LabelTTF.h"

#include <algorithm>

namespace {

using gamescreentest::GameScreenTest;

// Checks the root scene as the place where the tab bar, the sliding page container, the heads-up
// display, the shared menu layer and the two endings meet. Tests show the scene with showRoot(),
// tap tabs or call its callbacks directly, and look its parts up by tag. The ending tests follow
// one path: endTheFiveDays() uses up the game time, one step lets the scene notice, and play()
// runs the animation on towards the GameOverScene. Saved settings, GlobalParam and the shared
// TableViewLayer live outside the scene, so their values are checked apart from it.
class RootSceneTest : public GameScreenTest {
protected:
    // Answers the buttons in child order, which is also page order: 0 home, 1 gold, 2 summons, 3
    // settings. Without a tab menu the list is empty, and a child that is no MenuItem would give a
    // null entry, so check the size before indexing.
    std::vector<engine::MenuItem*> tabs(RootScene* root)
    {
        std::vector<engine::MenuItem*> items;
        if (engine::Node* menu = root->getChildByTag(RootScene::kTabMenuTag)) {
            for (const auto& child : menu->getChildren()) {
                items.push_back(dynamic_cast<engine::MenuItem*>(child.get()));
            }
        }
        return items;
    }
    // The game-over screen is the first child of its scene. While the fade runs, the transition is
    // the running scene and the answer is still null, so times measured with this include the
    // whole fade.
    static GameOverScene* runningGameOver()
    {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) {
            return nullptr;
        }
        return dynamic_cast<GameOverScene*>(scene->getChildren()[0].get());
    }
    // Plays until the game-over screen runs (at most `limit` seconds); answers the seconds it took.
    float playUntilGameOver(float limit)
    {
        // Time advances in steps of 0.1 s, so the answer can be up to one step late; the callers'
        // tolerance of 0.25 s leaves room for that. If the screen never comes, the answer is about
        // `limit`, which then fails the caller's comparison.
        float spent = 0;
        while (!runningGameOver() && spent < limit) {
            play(0.1f);
            spent += 0.1f;
        }
        return spent;
    }
    // getChildByTag() answers a single child and cannot show that something was added twice, so
    // duplicates have to be counted.
    int countChildrenWithTag(engine::Node* node, int tag)
    {
        return static_cast<int>(std::count_if(node->getChildren().begin(), node->getChildren().end(),
                                              [tag](const auto& child) { return child->getTag() == tag; }));
    }
};

TEST_F(RootSceneTest, AtStartTheBattleTabIsOnAndTheOthersAreEnabled)
{
    RootScene* root = showRoot();
    ASSERT_TRUE(root);
    std::vector<engine::MenuItem*> items = tabs(root);
    ASSERT_EQ(items.size(), 4u);
    // The current tab is the disabled one, so it cannot be chosen again.
    EXPECT_FALSE(items[0]->isEnabled());
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(items[i]->isEnabled()) << i;
    }
    // Four buttons side by side across the visible width, above the advert banner.
    const float width = VisibleRect::getVisibleRect().size.width;
    EXPECT_NEAR(items[3]->getBoundingBox().getMaxX(), width, 0.01f);
    EXPECT_NEAR(items[0]->getBoundingBox().getMinY(), 50, 0.01f);
    // The scene publishes the height of its tab bar here for other layers to measure against.
    EXPECT_FLOAT_EQ(GlobalParam::sharedInstance()->getTabHeight(), items[0]->getBoundingBox().size.height);
    EXPECT_EQ(root->getPageIndex(), 0);
    EXPECT_TRUE(root->getHomeLayer()->isVisible());
    EXPECT_TRUE(root->getChildByTag(RootScene::kHUDTag));
    EXPECT_EQ(root->getChildByTag(RootScene::kMenuHostTag), TableViewLayer::sharedLayer());
    EXPECT_EQ(PrivateUserDefault::getLastSceneIndex(), SceneIndex::Home);
}

TEST_F(RootSceneTest, SwitchingTabsMovesTheContainerAndCountsAdvertsOnlyForGoldAndSummons)
{
    RootScene* root = showRoot();
    ASSERT_TRUE(root);
    engine::Node* container = root->getChildByTag(RootScene::kContainerTag);
    const float w = VisibleRect::getVisibleRect().size.width;
    // Page n lies n screen widths to the right, so the container moves to -n * w. The advert count
    // goes 1, 2, stays at 2 over settings and home, then reaches 3 on the second visit to gold. No
    // tab follows itself, because the current one is disabled and could not be tapped.
    const struct {
        int tab;
        float x;
        int advertsAfter;
    } steps[] = {{1, -w, 1}, {2, -2 * w, 2}, {3, -3 * w, 2}, {0, 0, 2}, {1, -w, 3}, {0, 0, 3}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tab);
        ASSERT_TRUE(screen().tapNode(tabs(root)[static_cast<std::size_t>(step.tab)]));
        screen().step();
        EXPECT_EQ(root->getPageIndex(), step.tab);
        EXPECT_FLOAT_EQ(container->getPosition().x, step.x);
        EXPECT_EQ(PrivateUserDefault::getADCountCoin(), step.advertsAfter);
        std::vector<engine::MenuItem*> items = tabs(root);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(items[static_cast<std::size_t>(i)]->isEnabled(), i != step.tab) << i;
            // The current tab is disabled but not dimmed; the grey look belongs to an open menu.
            EXPECT_EQ(items[static_cast<std::size_t>(i)]->getColor(), engine::Color3B(255, 255, 255));
        }
        EXPECT_EQ(root->getHomeLayer()->isVisible(), step.tab == 0);
        // The HUD's EXP face over home and settings, its gold face over gold and summons.
        const bool expFace = step.tab == 0 || step.tab == 3;
        ASSERT_TRUE(root->getHUD());
        EXPECT_EQ(root->getHUD()->getExpLabel()->isVisible(), expFace);
        EXPECT_EQ(root->getHUD()->getTimeLabel()->isVisible(), expFace);
        EXPECT_EQ(root->getHUD()->getGoldLabel()->isVisible(), !expFace);
    }
    // The three counted visits (gold, summons, gold) each made one native call, so the stored
    // counter and the calls agree.
    EXPECT_EQ(screen().native().count("showAdSplashCoin"), 3u);
}

TEST_F(RootSceneTest, AnOpenMenuLocksEveryTabAndClosingItUnlocksAllButTheCurrent)
{
    RootScene* root = showRoot();
    ASSERT_TRUE(root);
    // The callback is called directly and no menu is really opened, so only the scene's own
    // reaction is tested.
    root->tableViewDidShow();
    for (engine::MenuItem* item : tabs(root)) {
        EXPECT_FALSE(item->isEnabled());
        EXPECT_EQ(item->getColor(), engine::Color3B(166, 166, 166));
    }
    root->tableViewDidHide();
    std::vector<engine::MenuItem*> items = tabs(root);
    for (int i = 0; i < 4; ++i) {
        // Home is still the current page, so its button stays disabled when the others are
        // released.
        EXPECT_EQ(items[static_cast<std::size_t>(i)]->isEnabled(), i != 0);
        EXPECT_EQ(items[static_cast<std::size_t>(i)]->getColor(), engine::Color3B(255, 255, 255));
    }
}

TEST_F(RootSceneTest, TheLastSecondLocksTheBattlefieldAndTabsAfterTheTimeDoNothing)
{
    RootScene* root = showRoot();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->getHomeLayer()->isTouchEnabled());
    root->gameLogicDidChangeCountDown(1);
    EXPECT_FALSE(root->getHomeLayer()->isTouchEnabled());
    // Puts the start a whole game length before now, which leaves no time remaining without having
    // to play through it.
    user()->setStartTime(
        static_cast<std::int32_t>(engine::Clock::timeSeconds() - UserDataModel::kGameLengthSeconds));
    root->goldCallback();
    // The page index does follow the callback even now; what stays put is the container and the
    // advert count.
    EXPECT_EQ(root->getPageIndex(), 1);
    EXPECT_FLOAT_EQ(root->getChildByTag(RootScene::kContainerTag)->getPosition().x, 0);
    EXPECT_EQ(PrivateUserDefault::getADCountCoin(), 0);
}

TEST_F(RootSceneTest, TheBadgeFollowsTheNewMonsterMark)
{
    RootScene* root = showRoot();
    ASSERT_TRUE(root);
    engine::Node* badge = root->getChildByTag(RootScene::kNewMonsterTag);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->isVisible(), user()->isHaveNewMonsterMark());
    // Shows the badge whatever the mark says. If the mark is not set, badge and mark now disagree,
    // and the notification below has to bring them together again.
    root->createNewMonsterIcon();
    EXPECT_TRUE(badge->isVisible());
    // The notification makes the scene look at the mark again.
    engine::NotificationCenter::getInstance()->postNotification(RootScene::kNewMonsterNotification);
    EXPECT_EQ(badge->isVisible(), user()->isHaveNewMonsterMark());
}

TEST_F(RootSceneTest, TheNewContentNoticeShowsOncePerFlag)
{
    // The flag must be set before the scene is built, since that is when the notice is decided on.
    PrivateUserDefault::setValue(RootScene::kNewContentKey, true);
    RootScene* root = showRoot();
    ASSERT_TRUE(root);
    auto* notice = dynamic_cast<PopUpLayer*>(root->getChildByTag(RootScene::kNoticeTag));
    ASSERT_TRUE(notice);
    EXPECT_TRUE(
        screen().findByText("あらたに\nとくしゅこうげき：４つ\nモンスター：６体\nが　ついか　された！"));
    // At size 13, its four lines unbroken inside the text's box.
    engine::LabelTTF* text = notice->getTextLabel();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getFontSize(), RootScene::kNoticeFontSize);
    EXPECT_EQ(RootScene::kNoticeFontSize, 13);
    // The text has three line breaks, so four lines mean that none was wrapped.
    ASSERT_EQ(text->getLineCount(), 4u);
    const engine::Size box = text->getContentSize();
    for (const engine::TextLine& line : text->getLayout().lines) {
        EXPECT_LE(line.x + line.width, box.width);
        EXPECT_GE(line.x, 0);
    }
    // The box itself inside the frame, which grew for it.
    const engine::Rect placed = text->getBoundingBox();
    EXPECT_GE(placed.getMinY(), 0);
    EXPECT_LE(placed.getMaxY(), notice->getFrame()->getContentSize().height);
    const engine::TextLine& last = text->getLayout().lines.back();
    // The font's metrics are for size 1 and are scaled by 13 here. With a line height of 1.2 and
    // an ascender of 0.9, the part below the baseline would be 0.3 * 13 = 3.9, so the last
    // baseline must lie at least that far above the bottom of the box.
    const float descent = (text->getFont()->getLineHeight() - text->getFont()->getAscender()) * 13;
    EXPECT_GE(last.baseline - descent, -0.01f);
    EXPECT_LE(text->getLayout().lines.front().baseline + text->getFont()->getAscender() * 13,
              box.height + 0.01f);
    // The fallback passed in is true, so a false answer proves that the scene stored false and did
    // not merely drop the key.
    EXPECT_FALSE(PrivateUserDefault::getValue(RootScene::kNewContentKey, true));
    // Showing a second scene replaces the first, so `root`, `notice` and `text` are not used from
    // here on.
    RootScene* again =
        dynamic_cast<RootScene*>(screen().show(RootScene::scene())->getChildByTag(RootScene::kTag));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->getChildByTag(RootScene::kNoticeTag));
}

TEST_F(RootSceneTest, TheLostEndingBlinksAndThundersIntoTheGameOverScreen)
{
    RootScene* root = showRoot();
    ASSERT_TRUE(root);
    // Leaves home first, so that the page index of 0 checked below shows the ending itself
    // returning to the battlefield.
    root->goldCallback();
    endTheFiveDays();
    screen().step();
    ASSERT_TRUE(root->isGameEnded());
    EXPECT_EQ(root->getPageIndex(), 0);
    EXPECT_FALSE(TableViewLayer::sharedLayer()->isVisible());
    for (engine::MenuItem* item : tabs(root)) {
        EXPECT_FALSE(item->isEnabled());
    }
    EXPECT_FALSE(root->getChildByTag(RootScene::kHUDTag));
    engine::Node* boss = root->getChildByTag(RootScene::kBossTag);
    ASSERT_TRUE(boss);
    // The boss starts out black, and the tint back to white is the first part of the ending.
    EXPECT_EQ(boss->getColor(), engine::Color3B(0, 0, 0));
    // The tint back to white and the wait take 8 s; then the thunder strikes the hero.
    play(7.9f);
    EXPECT_FALSE(root->getChildByTag(RootScene::kThunderTag));
    // 7.9 s and 0.2 s make 8.1 s, so the two checks stand close on either side of the 8 s mark.
    play(0.2f);
    EXPECT_TRUE(root->getChildByTag(RootScene::kThunderTag));
    EXPECT_EQ(boss->getColor(), engine::Color3B(255, 255, 255));
    // Both sides are booleans: an effect must have been played exactly when the sound setting is
    // on, whichever way it is set.
    EXPECT_EQ(audio()->countOf("playEffect") > 0, PrivateUserDefault::getSound());
    const float toGameOver = playUntilGameOver(10);
    // The thunder's five frames take 1 s, then the 3 s fade through white.
    EXPECT_NEAR(toGameOver, 1.0f + 3.0f, 0.25f);
    play(2);
    GameOverScene* over = runningGameOver();
    ASSERT_TRUE(over);
    // No boss level was set in this test, so the ending counts as lost.
    EXPECT_FALSE(over->isWon());
}

TEST_F(RootSceneTest, TheWonEndingMakesTheDemonKingVanishIntoTheCongratulations)
{
    RootScene* root = showRoot();
    ASSERT_TRUE(root);
    // A killed boss level of 2 is what turns the same end of time into the final win.
    user()->setKilledBossLevel(2);
    endTheFiveDays();
    screen().step();
    ASSERT_TRUE(root->getChildByTag(RootScene::kBossTag));
    // The waits and the tint end at 11 s, so 11.2 s falls inside the 0.4 s pause: the boss is
    // already fading and the change of scene has not begun.
    play(11.2f);
    // No thunder after the final win: the Demon King fades away.
    EXPECT_FALSE(root->getChildByTag(RootScene::kThunderTag));
    EXPECT_LT(root->getChildByTag(RootScene::kBossTag)->getOpacity(), 255);
    // 4.5 s wait, 4.5 s tint, 2 s wait, a 0.4 s pause, then the 3 s fade.
    const float toGameOver = 11.2f + playUntilGameOver(20);
    EXPECT_NEAR(toGameOver, 11.0f + 0.4f + 3.0f, 0.25f);
    play(2);
    ASSERT_TRUE(runningGameOver());
    EXPECT_TRUE(runningGameOver()->isWon());
}

TEST_F(RootSceneTest, ABackgroundTripDuringTheEndingRunsItOnce)
{
    RootScene* root = showRoot();
    ASSERT_TRUE(root);
    endTheFiveDays();
    screen().step();
    ASSERT_TRUE(root->isGameEnded());
    // Stopping and starting the game logic stands for the trip to the background; on its return
    // the logic finds the time already used up.
    logic()->stopGameLogic();
    logic()->startGameLogic();
    screen().step();
    // The end is reported once more by hand, so the scene has to recognise an ending that is
    // already running.
    root->gameLogicDidEndGameTime();
    EXPECT_EQ(countChildrenWithTag(root, RootScene::kBossTag), 1);
    play(8.2f);
    // 8.2 s is just past the thunder at 8 s. A second ending running beside the first would show
    // here as a second thunder.
    EXPECT_EQ(countChildrenWithTag(root, RootScene::kThunderTag), 1);
}

TEST_F(RootSceneTest, GoldArrivingAfterTheHUDWasRemovedIsHarmless)
{
    RootScene* root = showRoot();
    ASSERT_TRUE(root);
    endTheFiveDays();
    screen().step();
    // This is the condition under test: the ending has removed the display that the callbacks
    // below would normally update.
    ASSERT_FALSE(root->getHUD());
    // A store or sharing reward arriving during the ending.
    logic()->increaseCoin(500);
    // The callbacks are also called directly, so each one meets the missing display whether or not
    // the logic above passes its change on.
    root->gameLogicDidChangeCoin(500, 500);
    root->gameLogicDidChangeEXP(1);
    root->gameLogicDidChangeEXPIncreaseSpeed(1);
    root->gameLogicDidChangeCountDown(0);
    // None of the late messages may bring the display back during the ending.
    EXPECT_FALSE(root->getHUD());
}

TEST_F(RootSceneTest, ThePurchaseShopClosingDuringTheEndingLeavesTheBattlefieldLocked)
{
    RootScene* root = showRoot();
    ASSERT_TRUE(root);
    HomeLayer* home = root->getHomeLayer();
    // The shop has to be open before the time runs out, so that its closing falls inside the
    // ending.
    TableViewLayer::sharedLayer()->showIAPLayer();
    screen().step();
    endTheFiveDays();
    screen().step();
    ASSERT_TRUE(home->isGameOver());
    TableViewLayer::sharedLayer()->hideIAPLayer();
    play(0.5f);
    // Closing the shop normally gives the touches back. Both ways of doing so are called again by
    // hand, and the game-over state must win over each of them.
    home->iAPLayerDidHide();
    home->enableTouch();
    EXPECT_FALSE(home->isTouchEnabled());
    engine::Node* menu = home->getChildByTag(HomeLayer::kMenuTag);
    auto* devil = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(HomeLayer::kBossButtonTag));
    ASSERT_TRUE(devil);
    // The boss button is checked separately, because a menu item has an enabled state of its own
    // beside the layer's touch flag.
    EXPECT_FALSE(devil->isEnabled());
}

} // namespace
