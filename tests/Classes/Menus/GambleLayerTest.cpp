// The trial cave through the menu host: the chance and reward in the question, no, the hero's
// walk and the dots, a won draw paying its reward and a lost one wiping the party out.
#include "Menus/GambleLayer.h"

#include "ListsTestSupport.h"
#include "Platform/CommonFunction.h"
#include "Scenes/HUDLayer.h"

namespace {

using liststest::ListsTest;

class GambleLayerTest : public ListsTest {
protected:
    GambleLayer* open()
    {
        host->showGambleLayer();
        screen().stepSeconds(0.3f);
        return host->getGambleLayer();
    }
    // Seeds the draw so that the coming one is won (or lost) at `chance`.
    static void seedDraw(bool win, float chance)
    {
        for (long seed = 1; seed < 10'000; ++seed) {
            engine::Random::srand48(seed);
            const float draw = static_cast<float>(engine::Random::lrand48()) * 4.6566128730773926e-10f;
            if ((draw < chance) == win) {
                engine::Random::srand48(seed);
                return;
            }
        }
        ADD_FAILURE() << "no seed found";
    }
    // Yes, then the walk (1 s) and the dots (2.5 s): the draw has just been made. The figures on
    // screen draw random numbers of their own meanwhile (the hero's hops), so the generator is
    // seeded for the outcome only just before the draw.
    void enterAndWaitForTheDraw(GambleLayer* cave, bool win)
    {
        ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_yes.png", cave)));
        screen().stepSeconds(3.4f);
        seedDraw(win, user()->getChangeToWinTrial());
        screen().stepSeconds(0.1f);
        screen().step();
    }
};

TEST(GambleChanceTextTest, OneDecimalUnlessWholeAndATenthRoundingUpCarries)
{
    struct Case {
        float chance;
        const char* text;
    };
    for (const Case& c : {Case{0.45f, "45"}, Case{0.453f, "45.3"}, Case{0.4597f, "46.0"}, Case{0.7f, "70"},
                          Case{0.2f, "20"}, Case{0.6966f, "69.7"}, Case{0.0f, "0"}, Case{1.0f, "100"}}) {
        EXPECT_EQ(GambleLayer::chanceText(c.chance), c.text) << c.chance;
    }
}

TEST_F(GambleLayerTest, TheQuestionTellsTheChanceAndTheRewardOfTheTrialLevel)
{
    // With a fellow the chance has a tenth.
    own(1);
    const float chance = user()->getChangeToWinTrial();
    ASSERT_GT(chance, 0.6f);
    ASSERT_LT(chance, 0.7f);
    GambleLayer* cave = open();
    ASSERT_NE(cave, nullptr);
    const std::string shown = GambleLayer::chanceText(chance);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(cave->getTextLabel()->getString(), "しれんのどうくつ：かくりつ " + shown +
                                                     "%\nせいこうすると\n150 EXP、\n"
                                                     "しっぱいするとぜんめつ。\nちょうせんする？");
    EXPECT_EQ(cave->getDimLayer()->getOpacity(), 128);
    EXPECT_FLOAT_EQ(cave->getContainer()->getScale(), 1.0f);
    EXPECT_NE(screen().findByFrameName("main_back_cave_1.png", cave), nullptr);
    // The question stays inside the frame.
    const engine::Rect frame = cave->getFrame()->getBoundingBox();
    const engine::Rect text = cave->getTextLabel()->getBoundingBox();
    EXPECT_GE(text.getMinX(), frame.getMinX());
    EXPECT_LE(text.getMaxX(), frame.getMaxX());
}

TEST_F(GambleLayerTest, TheBoxLeavesTheExpPerSecondInSightAndItsButtonsAboveTheBanner)
{
    // The heads-up display and the tab bar of the game, measuring the room as they do there.
    engine::RefPtr<HUDLayer> hud = HUDLayer::create(0, 1.5, 0, 432000);
    ASSERT_NE(hud, nullptr);
    screen().runningScene()->addChild(hud, 1);
    GlobalParam::sharedInstance()->setTabHeight(50);
    GambleLayer* cave = open();
    ASSERT_TRUE(cave);
    engine::Node* speed = screen().findByTextPart("EXP/sec", hud.get());
    ASSERT_NE(speed, nullptr);
    const engine::Rect frame = cave->getChildByTag(GambleLayer::kContainerTag)
                                   ->getChildByTag(GambleLayer::kFrameTag)
                                   ->getBoundingBox();
    EXPECT_LE(frame.getMaxY(), speed->getBoundingBox().getMinY());
    for (engine::Node* button : {screen().findByFrameName("main_btn_yes.png", cave),
                                 screen().findByFrameName("main_btn_no.png", cave)}) {
        ASSERT_NE(button, nullptr);
        EXPECT_GE(button->getBoundingBox().getMinY(),
                  VisibleRect::bottom().y + CommonFunction::getAdHeight());
    }
}

TEST_F(GambleLayerTest, NoClosesTheDialogInATenthAndTellsTheObservers)
{
    GambleLayer* cave = open();
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_no.png", cave)));
    EXPECT_EQ(cave->getDimLayer()->getOpacity(), 0);
    screen().stepSeconds(0.1f);
    screen().step();
    EXPECT_EQ(log.events, (std::vector<std::string>{"show", "gamble", "hide"}));
    EXPECT_EQ(cave->getContainer()->getScale(), 0);
    EXPECT_TRUE(user()->getIsAlive());
}

TEST_F(GambleLayerTest, AWonDrawShowsTheRewardPaid)
{
    GambleLayer* cave = open();
    const double before = user()->getEXP();
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_yes.png", cave)));
    // The question and buttons are gone at once and the buttons answer no more.
    EXPECT_FALSE(cave->getTextLabel()->isVisible());
    EXPECT_FALSE(cave->getMenu()->isVisible());
    EXPECT_FALSE(cave->getMenu()->isEnabled());
    EXPECT_NE(cave->getContainer()->getChildByTag(GambleLayer::kHeroTag), nullptr);
    screen().stepSeconds(1.0f);
    screen().step();
    auto* dots = dynamic_cast<engine::LabelTTF*>(cave->getContainer()->getChildByTag(GambleLayer::kDotsTag));
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->getString(), ".");
    screen().stepSeconds(2.45f);
    EXPECT_EQ(dots->getString(), ".....");
    EXPECT_EQ(user()->getEXP(), before);
    // The hero's hops draw random numbers too: the outcome is seeded just before the draw.
    seedDraw(true, user()->getChangeToWinTrial());
    screen().stepSeconds(0.1f);
    EXPECT_EQ(dots->getString(), "......");
    EXPECT_TRUE(cave->isWon());
    EXPECT_EQ(user()->getEXP(), before + 150);
    EXPECT_EQ(sounds.effects("SE_Cave_Clear.mp3"), 1u);
    // A level bought meanwhile does not change what was paid.
    setEXP(1e9);
    ASSERT_TRUE(GameLogicManager::sharedManager()->upgradeTrial());
    screen().stepSeconds(1.0f);
    screen().stepSeconds(0.25f);
    ASSERT_NE(screen().findByText("しれんを　のりこえた！\n150 EXP　を　てにいれた！"), nullptr);
    EXPECT_NE(cave->getChildByTag(GambleLayer::kResultTag), nullptr);
    EXPECT_FALSE(cave->getFrame()->isVisible());
    EXPECT_TRUE(log.events == std::vector<std::string>{"show"});

    pressBoxButton();
    screen().stepSeconds(0.15f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"show", "gamble", "hide"}));
    EXPECT_TRUE(user()->getIsAlive());
}

TEST_F(GambleLayerTest, ALostDrawKillsThePartyAndClosesTwoSecondsAfterTheDots)
{
    GambleLayer* cave = open();
    enterAndWaitForTheDraw(cave, false);
    EXPECT_FALSE(cave->isWon());
    EXPECT_FALSE(user()->getIsAlive());
    screen().stepSeconds(1.9f);
    EXPECT_EQ(log.events, std::vector<std::string>{"show"});
    EXPECT_EQ(cave->getCave()->getColor(), engine::Color3B(166, 166, 166));
    screen().stepSeconds(0.25f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"show", "gamble", "hide"}));
    EXPECT_EQ(sounds.effects("Jingle_Gameover.mp3"), 1u);
    EXPECT_EQ(cave->getChildByTag(GambleLayer::kResultTag), nullptr);

    // The next visit finds the cave as it was, not darkened.
    host->showGambleLayer();
    EXPECT_EQ(cave->getCave()->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_TRUE(cave->getCave()->isVisible());
    EXPECT_TRUE(cave->getMenu()->isEnabled());
}

} // namespace
