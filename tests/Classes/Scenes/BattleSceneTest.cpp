// The Demon King battle with a running game: the gauge's drain, a lost fight through the falls and
// the thunder back to the game, the first form beaten through the egg and the rebirth, the final
// form beaten through the closing texts and the end buttons, the fight resumed at the egg, and
// the five days standing still meanwhile.
#include "Scenes/BattleScene.h"

#include "GameScreenFixture.h"
#include "Logic/ModelManager.h"
#include "Logic/SoldierModel.h"
#include "Menus/PopUpLayer.h"
#include "Scenes/RootScene.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/input/Menu.h"

#include <cmath>

namespace {

// Each test drives a running battle by advancing frames. Scene lookups go through the running
// scene each time, because a battle ends by replacing that scene with the root scene.
class BattleSceneTest : public minetest::GameScreenTest {
protected:
    // Adds only the difference to the EXP held, so a target below the current value passes a
    // negative amount.
    void setEXP(double exp) { player()->addEXP(exp - player()->getEXP()); }
    // Buys the first `count` fellows (they join the party).
    void buyParty(int count)
    {
        // Ids start at 1. The price is granted just before each purchase, so a fellow is
        // affordable whatever EXP the player had. The assertion leaves only this helper when it
        // fails, so the test itself carries on.
        for (int id = 1; id <= count; ++id) {
            player()->addEXP(ModelManager::sharedManager()->modelForSoldier(id)->getCostBuy());
            ASSERT_TRUE(logic()->buyFellow(id));
        }
    }
    BattleScene* showBattle(int level)
    {
        screen().show(BattleScene::scene(level));
        return battle();
    }
    // Null when no scene runs or when the tagged child is another type, so callers assert the
    // result before using it.
    BattleScene* battle()
    {
        engine::Scene* scene = screen().runningScene();
        return scene ? dynamic_cast<BattleScene*>(scene->getChildByTag(BattleScene::kTag)) : nullptr;
    }
    bool atRoot()
    {
        engine::Scene* scene = screen().runningScene();
        return scene && dynamic_cast<RootScene*>(scene->getChildByTag(RootScene::kTag));
    }
    // Steps until `done` holds (at most `limit` seconds); answers the seconds it took.
    template <typename Done> float waitFor(Done done, float limit)
    {
        // The limit is counted in frames of 1/60 s: 10 s allows 600. A condition that already
        // holds costs no frame and answers 0. On a timeout the failure is recorded but not fatal,
        // and the time spent is still returned.
        int count = 0;
        while (!done() && count < static_cast<int>(limit * 60)) {
            frames(1);
            ++count;
        }
        EXPECT_TRUE(done()) << "not within " << limit << " s";
        return static_cast<float>(count) / 60;
    }
    // The 3.5 s start text and the 6 s appearance.
    void untilTheDrainStarts(BattleScene* scene)
    {
        // The gauge is absent until the drain begins, so its existence marks the moment. The 10 s
        // limit leaves half a second over the 9.5 s of introduction.
        waitFor([scene] { return scene->getGauge() != nullptr; }, 10);
    }
};

// One row of the drain table: the EXP held, the boss level fought, and the share of the gauge
// expected to go, in percent.
struct DrainCase {
    double exp;
    int level;
    float percent;
};

TEST_F(BattleSceneTest, TheGaugeDrainsByTheShareOfTheTargetsDigitsHeld)
{
    // The share is log10(EXP) / log10(target). With 10 EXP against 3e9 that is 1 / 9.477, about
    // 10.55 %.
    const double first = std::log10(10.0) / std::log10(3e9) * 100;
    // The rows cover the edges: 0 EXP counts like 10, which keeps the logarithm defined; EXP above
    // the target stays at 100; level 5 uses the same target as level 1. There 1e5 EXP gives 5 /
    // 15.301, about 32.7 %.
    const DrainCase cases[] = {
        {0, 0, static_cast<float>(first)},
        {10, 0, static_cast<float>(first)},
        {3e9, 0, 100},
        {3e12, 0, 100},
        {2e15, 1, 100},
        {1e5, 1, static_cast<float>(5 / std::log10(2e15) * 100)},
        {1e5, 5, static_cast<float>(5 / std::log10(2e15) * 100)},
    };
    for (const DrainCase& c : cases) {
        EXPECT_NEAR(BattleScene::drainPercent(c.exp, c.level), c.percent, 1e-3) << c.exp << " " << c.level;
    }
    // Pins the formula to a figure worked out by hand, since the expected rows are computed with
    // the same logarithms.
    EXPECT_NEAR(first, 10.55, 0.01);
}

TEST_F(BattleSceneTest, TheTargetsEXPDrainsTheWholeGaugeInTenSecondsAndMoreDoesNotShortenIt)
{
    // Ten times the first target, so a drain that was not capped would show as a battle time other
    // than 10 s.
    setEXP(3e10);
    BattleScene* scene = showBattle(0);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->isWon());
    untilTheDrainStarts(scene);
    EXPECT_FLOAT_EQ(scene->getBattleTime(), 10);
    EXPECT_FLOAT_EQ(scene->getGauge()->getPercentage(), 100);
    seconds(5);
    EXPECT_NEAR(scene->getGauge()->getPercentage(), 50, 1);
    // Three frames more than the remaining 5 s, so the exact comparison with 0 does not hang on
    // rounding in the last frame.
    seconds(5.05f);
    EXPECT_FLOAT_EQ(scene->getGauge()->getPercentage(), 0);
}

TEST_F(BattleSceneTest, ALostFightFellsTheFellowsOneIntervalApartThenThunderTakesTheGameBack)
{
    buyParty(3);
    setEXP(1000);
    BattleScene* scene = showBattle(0);
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->isWon());
    ASSERT_EQ(scene->getStandingFellowCount(), 3u);
    // A 4 s fight: 40 % of the first target's digits.
    setEXP(std::pow(10.0, 0.4 * std::log10(3e9)));
    engine::Node* frame = scene->getChildByTag(BattleScene::kTextFrameTag);
    ASSERT_NE(frame, nullptr);
    auto* startText = dynamic_cast<CommandText*>(frame->getChildByTag(BattleScene::kTextTag));
    ASSERT_NE(startText, nullptr);
    EXPECT_EQ(startText->getText(), "まおうが あらわれた!");
    EXPECT_EQ(count("playMusic", "BGM_Boss_Battle.mp3"), 1u);
    untilTheDrainStarts(scene);
    // The EXP was changed after the scene was shown, and the time follows the new value: 1000 EXP
    // would have given about 3.2 s. The outcome was settled earlier and stays a loss.
    EXPECT_NEAR(scene->getBattleTime(), 4, 1e-3);
    EXPECT_NEAR(scene->getFallInterval(), 1, 1e-3);
    std::vector<float> falls;
    // 260 frames are about 4.3 s, just past the 4 s fight, so the thunder has begun when the loop
    // ends.
    for (int step = 1; step <= 260; ++step) {
        // The count is compared across a single frame, so two fellows falling together would add
        // one entry and fail the size check below.
        const std::size_t standing = scene->getStandingFellowCount();
        frames(1);
        if (scene->getStandingFellowCount() < standing) {
            falls.push_back(static_cast<float>(step) / 60);
        }
    }
    ASSERT_EQ(falls.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // With an interval of 1 s the falls are due at 1, 2 and 3 s; one and a half frames of
        // drift are allowed.
        EXPECT_NEAR(falls[static_cast<std::size_t>(k)], k + 1, 1.5 / 60) << "fall " << k + 1;
    }
    // The last placed fellow fell first; all of them stay on the field.
    EXPECT_EQ(scene->getAllFellows().size(), 3u);
    for (FellowSprite* fellow : scene->getAllFellows()) {
        EXPECT_EQ(fellow->getParent(), scene);
    }
    EXPECT_NE(scene->getChildByTag(BattleScene::kThunderTag), nullptr);
    EXPECT_EQ(effects("SE_Thunder_L.mp3"), 1u);
    waitFor([scene] { return scene->getChildByTag(BattleScene::kLogoTag) != nullptr; }, 2);
    EXPECT_EQ(effects("Jingle_Gameover.mp3"), 1u);
    waitFor([this] { return atRoot(); }, 6);
}

TEST_F(BattleSceneTest, BeatingTheFirstFormHatchesTheEggIntoTheNextFormAndGoesBack)
{
    // Exactly the target is enough to win.
    setEXP(3e9);
    BattleScene* scene = showBattle(0);
    ASSERT_TRUE(scene->isWon());
    // The win is already stored when the scene appears, before any of the fight has played.
    EXPECT_TRUE(PrivateUserDefault::getValue("new_monster", false));
    EXPECT_EQ(player()->getKilledBossLevel(), 1);
    EXPECT_NE(screen().findByFrameName("main_back_3a.png"), nullptr);
    untilTheDrainStarts(scene);
    waitFor([scene] { return scene->getChildByTag(BattleScene::kCongratulationTag) != nullptr; }, 13);
    EXPECT_EQ(effects("SE_Boss.mp3"), 1u);
    EXPECT_EQ(effects("Jingle_Clear.mp3"), 1u);
    waitFor([scene] { return scene->getChildByTag(BattleScene::kRebornTag) != nullptr; }, 10);
    EXPECT_EQ(scene->getGauge(), nullptr) << "the gauge goes with the egg";
    EXPECT_EQ(scene->getChildByTag(BattleScene::kGaugeFrameTag), nullptr);
    engine::Node* reborn = scene->getChildByTag(BattleScene::kRebornTag);
    EXPECT_EQ(reborn->getColor(), engine::Color3B(0, 0, 0));
    // The next form starts as a black silhouette and must have reached its full colours by now.
    seconds(6.2f);
    EXPECT_EQ(reborn->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(scene->getChildByTag(BattleScene::kEndMenuTag), nullptr)
        << "no end buttons after the first form";
    waitFor([this] { return atRoot(); }, 10);
}

TEST_F(BattleSceneTest, BeatingTheFinalFormTellsTheEndingAndOffersBothButtons)
{
    // Points between the text frame's outer edge and its texts: past the drawn border.
    constexpr float kBorderClearance = 10;
    player()->setKilledBossLevel(1);
    setEXP(2e15);
    BattleScene* scene = showBattle(1);
    ASSERT_TRUE(scene->isWon());
    EXPECT_FALSE(PrivateUserDefault::getValue("new_monster", false)) << "only the first win sets it";
    EXPECT_NE(screen().findByFrameName("main_back_3b.png"), nullptr);
    untilTheDrainStarts(scene);
    for (int step = 0; step < 4; ++step) {
        const std::string text = BattleScene::kClosingTexts[step];
        // The text is searched for anew at each step. The first wait also has to cover the 10 s
        // drain, hence the generous limit.
        waitFor([this, &text] { return screen().findByText(text) != nullptr; }, 40);
        // The spent gauge has gone with the win, and each text keeps clear of its frame's drawn
        // border (a few points wide).
        EXPECT_EQ(scene->getChildByTag(BattleScene::kGaugeFrameTag), nullptr);
        EXPECT_EQ(scene->getChildByTag(BattleScene::kGaugeBarTag), nullptr);
        engine::Node* label = screen().findByText(text);
        engine::Node* frame = scene->getChildByTag(BattleScene::kTextFrameTag);
        ASSERT_TRUE(label && frame);
        // A bounding box is in the parent's coordinates, so it can be held against the frame's
        // content size without conversion as long as the label is the frame's child.
        const engine::Rect inFrame = label->getBoundingBox();
        const engine::Size outer = frame->getContentSize();
        EXPECT_GE(inFrame.getMinX(), kBorderClearance);
        EXPECT_LE(inFrame.getMaxX(), outer.width - kBorderClearance);
        EXPECT_GE(inFrame.getMinY(), kBorderClearance);
        EXPECT_LE(inFrame.getMaxY(), outer.height - kBorderClearance);
    }
    waitFor([scene] { return scene->getChildByTag(BattleScene::kWhiteTag) != nullptr; }, 10);
    waitFor([scene] { return scene->getChildByTag(BattleScene::kEndMenuTag) != nullptr; }, 10);
    auto* menu = dynamic_cast<engine::Menu*>(scene->getChildByTag(BattleScene::kEndMenuTag));
    ASSERT_NE(menu, nullptr);
    engine::Node* again = screen().findByFrameName("main_btn_playagain.png");
    engine::Node* goOn = screen().findByFrameName("main_btn_continue.png");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(goOn, nullptr);
    EXPECT_GT(again->getPositionY(), goOn->getPositionY());
    // The buttons need about a second to become fully opaque; they are tapped only after that.
    seconds(1.1f);
    EXPECT_EQ(again->getOpacity(), 255);

    // Cancelled: the buttons work again.
    ASSERT_TRUE(screen().tapNode(again));
    auto* reset = dynamic_cast<PopUpLayer*>(scene->getChildByTag(BattleScene::kResetTag));
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->getTextLabel()->getString(), "データをリセットします。");
    // The menu is disabled while the pop-up is open, so the buttons beneath it cannot be pressed.
    EXPECT_FALSE(menu->isEnabled());
    reset->onClickCancel(nullptr);
    frames(1);
    EXPECT_TRUE(menu->isEnabled());

    // Accepted: a new game.
    ASSERT_TRUE(screen().tapNode(again));
    // Set to the egg first, so that finding None afterwards proves the reset cleared it.
    PrivateUserDefault::setBossType(BossType::Egg);
    dynamic_cast<PopUpLayer*>(scene->getChildByTag(BattleScene::kResetTag))->onClickOK(nullptr);
    EXPECT_EQ(PrivateUserDefault::getBossType(), BossType::None);
    // The old five days are gone (the root scene that comes next starts the new ones).
    EXPECT_EQ(player()->getKilledBossLevel(), 0);
    EXPECT_LT(player()->getEXP(), 1e9);
    waitFor([this] { return atRoot(); }, 2);
}

TEST_F(BattleSceneTest, AfterTheFirstFormOnlyTheContinueButtonIsOffered)
{
    setEXP(3e9);
    BattleScene* scene = showBattle(0);
    // Called directly to skip the fight and the rebirth, because the normal course after the first
    // form never shows these buttons.
    scene->showEndButtons();
    EXPECT_EQ(screen().findByFrameName("main_btn_playagain.png", nullptr, false), nullptr);
    engine::Node* goOn = screen().findByFrameName("main_btn_continue.png", nullptr, false);
    ASSERT_NE(goOn, nullptr);
    // Gives the continue button something to clear, as None could otherwise have been there from
    // the start.
    PrivateUserDefault::setBossType(BossType::Egg);
    seconds(1.1f);
    ASSERT_TRUE(screen().tapNode(goOn));
    EXPECT_EQ(PrivateUserDefault::getBossType(), BossType::None);
    waitFor([this] { return atRoot(); }, 2);
}

TEST_F(BattleSceneTest, AFightLeftAtTheEggGoesStraightBackToTheEgg)
{
    player()->setKilledBossLevel(1);
    PrivateUserDefault::setBossType(BossType::Egg);
    // The stored egg makes the scene skip the introduction: the gauge exists at once, where a
    // fresh fight takes seconds to create it.
    BattleScene* scene = showBattle(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->getGauge(), nullptr);
    EXPECT_TRUE(scene->isTouchEnabled());
    EXPECT_EQ(scene->getChildByTag(BattleScene::kTextFrameTag), nullptr) << "no start text";
    EXPECT_EQ(count("playMusic", "BGM_Boss_Battle.mp3"), 0u);
    waitFor([scene] { return scene->getChildByTag(BattleScene::kRebornTag) != nullptr; }, 5);
    EXPECT_FLOAT_EQ(scene->getBoss()->getPositionX(), 160);
}

TEST_F(BattleSceneTest, TheFiveDaysStandStillDuringTheBattle)
{
    setEXP(1000);
    // Taken before the battle is shown, as the reference for both comparisons below.
    const std::int64_t before = logic()->getGameRemainingTime();
    BattleScene* scene = showBattle(0);
    ASSERT_NE(scene, nullptr);
    const float lasted = waitFor([this] { return atRoot(); }, 30);
    // Guards the next check: a battle that ended at once would leave the remaining time unchanged
    // without proving that it was held. The clock advances with every frame, so a running
    // countdown would have lost over 15 s here.
    EXPECT_GT(lasted, 15) << "the lost fight took its time";
    EXPECT_NEAR(static_cast<double>(logic()->getGameRemainingTime()), static_cast<double>(before), 1.0);
    // Outside the battle the time runs again.
    seconds(3);
    // Three seconds have passed since the return, so a drop of more than one second shows the
    // countdown moving again, beyond the tolerance allowed above.
    EXPECT_LT(logic()->getGameRemainingTime(), before - 1);
}

} // namespace
