// The game-over screen for both endings, and its play-again button starting a new five days.
#include "Scenes/GameOverScene.h"

#include "GameScreenTestSupport.h"
#include "Platform/CustomButton.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/input/Menu.h"

namespace {

using gamescreentest::GameScreenTest;

// Adds nothing to the shared fixture, so both tests drive the real screens through its hand-set
// clock, where play(seconds) steps 1/60 s frames.
class GameOverSceneTest : public GameScreenTest {};

TEST_F(GameOverSceneTest, EachEndingShowsItsPictureThenTitleThenThePlayAgainButton)
{
    // The ending hangs on the killed boss level alone: 0 and 1 both lose, and 2 is the lowest
    // level here that wins.
    const struct {
        int killedBossLevel;
        bool won;
        const char* title;
    } cases[] = {{0, false, "main_logo_gameover_.png"},
                 {1, false, "main_logo_gameover_.png"},
                 {2, true, "main_logo_Congratulations.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.killedBossLevel);
        showRoot();
        user()->setKilledBossLevel(c.killedBossLevel);
        engine::Scene* scene = screen().show(GameOverScene::scene());
        auto* over = dynamic_cast<GameOverScene*>(scene->getChildren()[0].get());
        ASSERT_TRUE(over);
        EXPECT_EQ(over->isWon(), c.won);
        EXPECT_EQ(screen().findByFrameName("gameover_back.png") != nullptr, !c.won);
        EXPECT_FALSE(screen().findByFrameName(c.title));
        // The entrance is checked in stages: 123 frames bring the title but no menu, 30 more bring
        // the menu, and another 30 leave its button fully opaque.
        play(2.05f);
        ASSERT_TRUE(screen().findByFrameName(c.title));
        EXPECT_FALSE(over->getChildByTag(GameOverScene::kResetMenuTag));
        play(0.5f);
        ASSERT_TRUE(over->getChildByTag(GameOverScene::kResetMenuTag));
        play(0.5f);
        engine::Node* button = screen().findByFrameName("main_btn_playagain.png");
        ASSERT_TRUE(button);
        EXPECT_EQ(button->getOpacity(), 255);
    }
}

TEST_F(GameOverSceneTest, PlayAgainStartsANewFiveDays)
{
    showRoot();
    // EXP and a boss type are left behind as marks of the old game, so that their loss later
    // proves a restart.
    user()->addEXP(12345);
    PrivateUserDefault::setBossType(BossType::Egg);
    play(1);
    screen().show(GameOverScene::scene());
    // 186 frames, just past the 183 after which the test above finds the button opaque.
    play(3.1f);
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_playagain.png")));
    play(1);
    RootScene* root = runningRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(PrivateUserDefault::getBossType(), BossType::None);
    EXPECT_TRUE(user()->isGameStarted());
    // The new game has already run for a second, so EXP is compared with the old amount, not with
    // zero.
    EXPECT_LT(user()->getEXP(), 12345);
    EXPECT_NEAR(static_cast<double>(user()->getRemainingTime()), UserDataModel::kGameLengthSeconds, 3);
    EXPECT_TRUE(logic()->isRunning());
}

} // namespace
