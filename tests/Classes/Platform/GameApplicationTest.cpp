// Launch: the application object sets the view up as the game needs it and picks the first scene
// from the preferences: the story on a first launch, the main game afterwards, the Demon King
// battle when one was left open.
#include "Platform/GameApplication.h"

#include "Scenes/BattleScene.h"
#include "Scenes/BeginGameScene.h"
#include "Scenes/RootScene.h"
#include "ScreenHarness.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

namespace {

class GameApplicationTest : public quilltest::ScreenTest {};

TEST(GameApplicationLaunchTest, TheFirstSceneFollowsTheLastSceneAndTheOpenBattle)
{
    struct Case {
        const char* name;
        SceneIndex scene;
        BossType boss;
        bool story, root, battle;
    };
    const Case cases[] = {
        {"first launch", SceneIndex::None, BossType::None, true, false, false},
        {"back to the game", SceneIndex::Home, BossType::None, false, true, false},
        {"a battle left open", SceneIndex::Gold, BossType::Egg, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quilltest::ScreenHarness screen;
        PrivateUserDefault::setLastSceneIndex(c.scene, c.boss);
        PrivateUserDefault::setBossType(c.boss);
        GameApplication app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* first =
            director->getRunningScene() ? director->getRunningScene() : director->getNextScene();
        ASSERT_TRUE(first);
        EXPECT_EQ(dynamic_cast<BeginGameScene*>(first) != nullptr, c.story);
        EXPECT_EQ(dynamic_cast<RootScene*>(first->getChildByTag(RootScene::kTag)) != nullptr, c.root);
        EXPECT_EQ(dynamic_cast<BattleScene*>(first->getChildByTag(BattleScene::kTag)) != nullptr, c.battle);
        EXPECT_FLOAT_EQ(director->getWinSize().width, 320);
        EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2);
        EXPECT_FLOAT_EQ(static_cast<float>(director->getAnimationInterval()), 1.0f / 60);
        // Every way in arrives at the main game (the battle left at the egg plays its end first).
        for (int frame = 0;
             frame < 60 * 30 &&
             !dynamic_cast<RootScene*>(director->getRunningScene()->getChildByTag(RootScene::kTag));
             ++frame) {
            screen.step(1);
        }
        EXPECT_TRUE(dynamic_cast<RootScene*>(director->getRunningScene()->getChildByTag(RootScene::kTag)));
    }
}

TEST_F(GameApplicationTest, BackgroundStopsTheFrameLoopAndForegroundStartsIt)
{
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

} // namespace
