// The opening story with the real content: sixteen lines in order, no seventeenth, then the fade
// through white into the main game.
#include "Scenes/BeginGameScene.h"

#include "GameScreenTestSupport.h"
#include "engine/scene/Transition.h"

#include <vector>

namespace {

using gamescreentest::GameScreenTest;

// Plays the opening story by alternating waits and taps, gathers each new text the box shows, and
// compares the collection with storyLine. A fade that has become the running scene ends the loop.
// The checks after the loop first look at the story during that fade, then at the root scene once
// it is over.
class BeginGameSceneTest : public GameScreenTest {};

TEST_F(BeginGameSceneTest, SixteenLinesThenAFadeThroughWhiteToTheRootScene)
{
    logic()->startGameLogic();
    engine::RefPtr<BeginGameScene> story = BeginGameScene::create();
    ASSERT_TRUE(story);
    screen().show(story);
    EXPECT_EQ(story->getCurrentLine(), 1);
    CommandText* label = story->getTextBox()->getTextControll();
    std::vector<std::string> told;
    engine::TransitionFade* fade = nullptr;
    // Each line: let it type out, then a tap goes on.
    for (int round = 0; round < 40 && !fade; ++round) {
        play(3.5f);
        // A round whose tap brought no new text would otherwise record the same line twice and
        // upset the count of sixteen.
        if (told.empty() || told.back() != label->getText()) {
            told.push_back(label->getText());
            EXPECT_EQ(label->getString(), label->getText()) << "line " << told.size() << " not typed out";
        }
        screen().tap(engine::Vec2(160, 300));
        screen().step();
        fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    }
    ASSERT_EQ(told.size(), 16u);
    for (int line = 1; line <= 16; ++line) {
        EXPECT_EQ(told[static_cast<std::size_t>(line - 1)], BeginGameScene::storyLine(line)) << line;
    }
    EXPECT_EQ(BeginGameScene::storyLine(17), "");
    EXPECT_EQ(told.front(), "これは とある せかいの\nものがたり。");
    EXPECT_EQ(told.back(), "せかいの めいうんは、\nあなたの かつやくに\nかかっています！");
    // The counter starts at 1 and moves on after each of the sixteen lines, so it ends one past
    // the last.
    EXPECT_EQ(story->getCurrentLine(), 17);
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->getFadeColor(), engine::Color3B(255, 255, 255));
    EXPECT_FALSE(story->getTextBox()->isTouchEnabled());
    play(1.5f);
    EXPECT_TRUE(runningRoot());
    EXPECT_EQ(screen().native().count("showIconAd"), 2u);
}

} // namespace
