// The settings tab and the help screen through the harness: the sound toggle and its picture,
// the reset cancelled and confirmed, ranking and the maker's apps, the column fitted to a small
// screen, and help opening and closing.
#include "Logic/GameLogicManager.h"
#include "Menus/TableViewLayer.h"
#include "Platform/CommonFunction.h"
#include "Platform/GlobalParam.h"
#include "Platform/HelpLayer.h"
#include "Platform/NumberFormatter.h"
#include "Platform/SettingLayer.h"
#include "Platform/VisibleRect.h"
#include "Scenes/BeginGameScene.h"
#include "ScreenHarness.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"

#include <gtest/gtest.h>

namespace {

class SettingsTest : public quilltest::ScreenTest {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        audio = backend.get();
        engine::SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
        engine::Clock::setSource(&clock);
        clock.setSeconds(1'700'000'000);
        GameLogicManager::sharedManager()->startGameLogic();
        GameLogicManager::sharedManager()->startNewGame();
    }
    void TearDown() override
    {
        TableViewLayer::reset();
        engine::Clock::setSource(nullptr);
    }

    // The settings tab with the menu host over it, as the root scene has them.
    SettingLayer* showSettings()
    {
        TableViewLayer::reset();
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        engine::RefPtr<SettingLayer> made = SettingLayer::create();
        EXPECT_NE(made, nullptr);
        scene->addChild(made);
        scene->addChild(engine::RefPtr<engine::Node>(TableViewLayer::sharedLayer()), 8, 8);
        screen().show(scene);
        made->active();
        return made.get();
    }
    std::size_t buttonSounds() const
    {
        std::size_t n = 0;
        for (const auto& call : audio->callsOf("playEffect")) {
            n += call.path.find("SE_Button.mp3") != std::string::npos ? 1 : 0;
        }
        return n;
    }

    engine::RecordingAudioBackend* audio = nullptr;
    engine::ManualClock clock;
};

TEST_F(SettingsTest, TheSoundButtonShowsAndFlipsTheSoundSetting)
{
    PrivateUserDefault::setSound(false);
    SettingLayer* settings = showSettings();
    EXPECT_EQ(settings->getSoundToggle()->getSelectedIndex(), 1u);
    EXPECT_NE(screen().findByFrameName("title_btn_speaker_off.png"), nullptr);
    EXPECT_EQ(screen().findByFrameName("title_btn_speaker_on.png"), nullptr);

    ASSERT_TRUE(screen().tapNode(settings->getSoundToggle()));
    EXPECT_TRUE(PrivateUserDefault::getSound());
    EXPECT_EQ(settings->getSoundToggle()->getSelectedIndex(), 0u);
    EXPECT_NE(screen().findByFrameName("title_btn_speaker_on.png"), nullptr);
    EXPECT_EQ(buttonSounds(), 1u);

    // Off again: every effect and the music stop, and no button sound plays.
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Normal_Battle.mp3", true);
    ASSERT_TRUE(screen().tapNode(settings->getSoundToggle()));
    EXPECT_FALSE(PrivateUserDefault::getSound());
    EXPECT_EQ(buttonSounds(), 1u);
    EXPECT_FALSE(audio->callsOf("stopAllEffects").empty());
    EXPECT_FALSE(audio->callsOf("stopMusic").empty());
}

TEST_F(SettingsTest, ActiveShowsTheIconAdvertAndTheColumnSitsBetweenTheBars)
{
    SettingLayer* settings = showSettings();
    EXPECT_EQ(screen().native().count("showIconAd"), 1u);
    EXPECT_EQ(screen().native().described().back(), "showIconAd(1)");
    for (const char* frame : {"title_btn_help.png", "title_btn_worldranking.png", "title_btn_moreapps.png",
                              "title_btn_reset.png", "main_config_background.png"}) {
        EXPECT_NE(screen().findByFrameName(frame), nullptr) << frame;
    }
    settings->deactive();
    EXPECT_FALSE(settings->isVisible());
}

TEST_F(SettingsTest, OnASmallScreenTheButtonsShrinkWithTheirSpacing)
{
    quilltest::ScreenOptions small;
    small.pixelsHigh = 700;
    quilltest::ScreenHarness shortScreen(small);
    engine::RefPtr<SettingLayer> settings = SettingLayer::create();
    ASSERT_NE(settings, nullptr);
    const auto& items = settings->getMenu()->getChildren();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_LT(items.front()->getScale(), 1.0f);
    for (const auto& item : items) {
        EXPECT_FLOAT_EQ(item->getScale(), items.front()->getScale());
    }
    // The column fits the room between the heads-up display and the tabs.
    const float column = items.front()->getBoundingBox().getMaxY() - items.back()->getBoundingBox().getMinY();
    EXPECT_LE(column, 350.0f - 1);
}

TEST_F(SettingsTest, EveryButtonAndChoiceLiesBetweenTheTabsAndTheHeadsUpDisplay)
{
    for (float pixelsHigh : {960.0f, 700.0f}) {
        SCOPED_TRACE(pixelsHigh);
        quilltest::ScreenOptions options;
        options.pixelsHigh = static_cast<int>(pixelsHigh);
        quilltest::ScreenHarness sized(options);
        engine::RefPtr<SettingLayer> settings = SettingLayer::create();
        ASSERT_NE(settings, nullptr);
        const float height = VisibleRect::getVisibleRect().size.height;
        const float ad = CommonFunction::getAdHeight();
        const float bottom = ad + GlobalParam::sharedInstance()->getTabHeight();
        const float top = height - ad - GlobalParam::sharedInstance()->getHUDHeight();
        int checked = 0;
        for (int tag : {SettingLayer::kMenuTag, SettingLayer::kChoicesTag}) {
            engine::Node* row = settings->getChildByTag(tag);
            ASSERT_NE(row, nullptr) << tag;
            for (const auto& item : row->getChildren()) {
                const engine::Rect box = item->getBoundingBox();
                EXPECT_GE(row->getPositionY() + box.getMinY(), bottom) << "tag " << tag;
                EXPECT_LE(row->getPositionY() + box.getMaxY(), top) << "tag " << tag;
                ++checked;
            }
        }
        EXPECT_EQ(checked, 7);
    }
}

TEST_F(SettingsTest, RankingAndTheMakersAppsCallTheShell)
{
    SettingLayer* settings = showSettings();
    screen().native().clear();
    settings->onClickRanking();
    settings->onClickVemora();
    EXPECT_EQ(screen().native().described(),
              (std::vector<std::string>{
                  "leaderBoard -> rankingLeaderBoard(1)", "showOptionalAdRank()",
                  "launchUrl(\"https://www.quillstone77.example/appinfo/appinfo_A_ending.html\")"}));
    EXPECT_EQ(PrivateUserDefault::getLastViewDateMoreApps(), 1'700'000'000);
    EXPECT_EQ(buttonSounds(), 2u);
}

// The row under the column: the number style goes round its three styles with a sample, and the
// welcome-back summary turns off and on; each is saved and sounds the button.
TEST_F(SettingsTest, TheNumberStyleAndTheWelcomeBackChoicesAreSaved)
{
    SettingLayer* settings = showSettings();
    EXPECT_EQ(settings->getNumberStyleLabel()->getString(), "すうじ　12,345");
    EXPECT_EQ(settings->getWelcomeBackLabel()->getString(), SettingLayer::kWelcomeOnText);
    // Under the column, inside the screen.
    const engine::Rect row = settings->getChoicesMenu()->getChildren().front()->getBoundingBox();
    EXPECT_LT(settings->getChoicesMenu()->getPositionY() + row.getMaxY(),
              settings->getMenu()->getPositionY() +
                  settings->getMenu()->getChildren().back()->getBoundingBox().getMinY());
    EXPECT_GT(settings->getChoicesMenu()->getPositionY() + row.getMinY(), 0);

    for (const char* text : {"すうじ　1万\u202f2345", "すうじ　1.23e4", "すうじ　12,345"}) {
        ASSERT_TRUE(screen().tapNode(screen().findByText(settings->getNumberStyleLabel()->getString())));
        screen().step();
        EXPECT_EQ(settings->getNumberStyleLabel()->getString(), text);
    }
    EXPECT_EQ(NumberFormatter::getStyle(), NumberStyle::Grouped);
    ASSERT_TRUE(screen().tapNode(screen().findByText("すうじ　12,345")));
    EXPECT_EQ(NumberFormatter::getStyle(), NumberStyle::JapaneseUnits);

    ASSERT_TRUE(screen().tapNode(screen().findByText(SettingLayer::kWelcomeOnText)));
    screen().step();
    EXPECT_FALSE(PrivateUserDefault::getWelcomeBack());
    EXPECT_EQ(settings->getWelcomeBackLabel()->getString(), SettingLayer::kWelcomeOffText);
    EXPECT_EQ(buttonSounds(), 5u);

    // A settings tab built later shows what was chosen.
    SettingLayer* again = showSettings();
    EXPECT_EQ(again->getNumberStyleLabel()->getString(), "すうじ　1万\u202f2345");
    EXPECT_EQ(again->getWelcomeBackLabel()->getString(), SettingLayer::kWelcomeOffText);
}

TEST_F(SettingsTest, ResetCancelledKeepsEverythingAndGivesTheButtonsBack)
{
    SettingLayer* settings = showSettings();
    GameLogicManager::sharedManager()->increaseCoin(5000);
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("title_btn_reset.png")));
    screen().stepSeconds(0.3f);
    EXPECT_NE(screen().findByText(SettingLayer::kResetQuestion), nullptr);
    EXPECT_NE(settings->getChildByTag(SettingLayer::kResetQuestionTag), nullptr);
    EXPECT_FALSE(settings->getMenu()->isEnabled());
    EXPECT_FALSE(settings->getChoicesMenu()->isEnabled());
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_no.png")));
    screen().step();
    EXPECT_EQ(settings->getChildByTag(SettingLayer::kResetQuestionTag), nullptr);
    EXPECT_TRUE(settings->getMenu()->isEnabled());
    EXPECT_TRUE(settings->getChoicesMenu()->isEnabled());
    EXPECT_EQ(GameLogicManager::sharedManager()->getUserData()->getCoin(), 5000);
    EXPECT_TRUE(GameLogicManager::sharedManager()->getUserData()->isGameStarted());
}

TEST_F(SettingsTest, ResetConfirmedStartsTheStoryAfreshWithBossTypeZero)
{
    PrivateUserDefault::setBossType(BossType::Egg);
    showSettings();
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("title_btn_reset.png")));
    screen().stepSeconds(0.3f);
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_yes.png")));
    EXPECT_EQ(PrivateUserDefault::getBossType(), BossType::None);
    EXPECT_FALSE(GameLogicManager::sharedManager()->getUserData()->isGameStarted());
    // A fade through white of 3 s into the story.
    screen().stepSeconds(1.0f);
    auto* fade = dynamic_cast<engine::TransitionFade*>(screen().runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_NE(dynamic_cast<BeginGameScene*>(fade->getInScene()), nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 3.0f);
    screen().stepSeconds(2.1f);
    EXPECT_EQ(dynamic_cast<engine::TransitionFade*>(screen().runningScene()), nullptr);
}

TEST_F(SettingsTest, HelpOpensOverEverythingAndATouchFadesItAway)
{
    showSettings();
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("title_btn_help.png")));
    TableViewLayer* host = TableViewLayer::sharedLayer();
    auto* help = dynamic_cast<HelpLayer*>(host->getChildByTag(TableViewLayer::kHelpTag));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(buttonSounds(), 1u);
    EXPECT_FLOAT_EQ(help->getScaleRate(), 1.0f);
    EXPECT_NE(screen().findByFrameName("help_help.png"), nullptr);
    screen().native().clear();

    // A touch in a corner, far from the picture, closes it too.
    engine::RefPtr<HelpLayer> keep(help);
    screen().tap(engine::Vec2(5, 5));
    EXPECT_TRUE(help->isClosing());
    screen().stepSeconds(0.1f);
    EXPECT_EQ(help->getParent(), host);
    // The picture's fade (0.2 s) ends first and takes the layer away.
    screen().stepSeconds(0.15f);
    EXPECT_EQ(help->getParent(), nullptr);
    EXPECT_EQ(screen().native().described(), (std::vector<std::string>{"showIconAd(1)"}));
    screen().stepSeconds(0.3f);
    EXPECT_EQ(screen().native().count("showIconAd"), 1u);
}

} // namespace
