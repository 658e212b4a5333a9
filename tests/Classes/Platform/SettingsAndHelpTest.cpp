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
#include "Scenes/RootScene.h"
#include "ScreenHarness.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"

#include <gtest/gtest.h>

namespace {

// Runs the settings tab on the test screen with recorded sound, a clock that moves only when told
// to, and a new game already started.
class SettingsTest : public quilltest::ScreenTest {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        // The next line hands the backend over to the audio engine, so a plain pointer is kept for
        // reading the records. It is valid only while that backend stays installed.
        audio = backend.get();
        engine::SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
        // The clock is set before the game logic starts, so the new game begins at this fixed time
        // and not at the machine's.
        engine::Clock::setSource(&clock);
        clock.setSeconds(1'700'000'000);
        GameLogicManager::sharedManager()->startGameLogic();
        GameLogicManager::sharedManager()->startNewGame();
    }
    void TearDown() override
    {
        TableViewLayer::reset();
        // The source points at a member of the fixture and must be withdrawn before the fixture
        // goes.
        engine::Clock::setSource(nullptr);
    }

    // The settings tab with the menu host over it, as the root scene has them.
    SettingLayer* showSettings()
    {
        // A test may call this twice. Resetting the shared menu host first means the new scene
        // does not get one that still hangs in the scene before it.
        TableViewLayer::reset();
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        engine::RefPtr<SettingLayer> made = SettingLayer::create();
        // A fatal check cannot be used in a function that returns a value, so a failed creation is
        // only reported here.
        EXPECT_NE(made, nullptr);
        scene->addChild(made);
        scene->addChild(engine::RefPtr<engine::Node>(TableViewLayer::sharedLayer()), 8, 8);
        screen().show(scene);
        // Called by hand once the scene is showing; it is also what asks the shell for the icon
        // advert.
        made->active();
        // The scene holds the layer, so the plain pointer outlives the local reference, but only
        // as long as that scene does.
        return made.get();
    }
    // Counts since the backend was installed in SetUp, not since the last tap, so the numbers
    // tests expect are running totals.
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
    // Set before the tab is built, because the button takes its first picture from the stored
    // setting. Index 1 is the off picture and index 0 the on picture.
    PrivateUserDefault::setSound(false);
    SettingLayer* settings = showSettings();
    EXPECT_EQ(settings->getSoundToggle()->getSelectedIndex(), 1u);
    EXPECT_NE(screen().findByFrameName("title_btn_speaker_off.png"), nullptr);
    EXPECT_EQ(screen().findByFrameName("title_btn_speaker_on.png"), nullptr);

    ASSERT_TRUE(screen().tapNode(settings->getSoundToggle()));
    EXPECT_TRUE(PrivateUserDefault::getSound());
    EXPECT_EQ(settings->getSoundToggle()->getSelectedIndex(), 0u);
    EXPECT_NE(screen().findByFrameName("title_btn_speaker_on.png"), nullptr);
    // The tap that turns sound on is itself heard, so the setting is already on when the button's
    // effect is played.
    EXPECT_EQ(buttonSounds(), 1u);

    // Off again: every effect and the music stop, and no button sound plays.
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Normal_Battle.mp3", true);
    ASSERT_TRUE(screen().tapNode(settings->getSoundToggle()));
    EXPECT_FALSE(PrivateUserDefault::getSound());
    // Still 1 from the first tap: the tap that turns sound off adds none.
    EXPECT_EQ(buttonSounds(), 1u);
    EXPECT_FALSE(audio->callsOf("stopAllEffects").empty());
    EXPECT_FALSE(audio->callsOf("stopMusic").empty());
}

TEST_F(SettingsTest, ActiveShowsTheIconAdvertAndTheColumnSitsBetweenTheBars)
{
    SettingLayer* settings = showSettings();
    // The one call comes from active() inside showSettings.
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
    // A second harness, besides the fixture's own, stands for the short screen. The tab is built
    // after it, so it is laid out for 700 pixels of height.
    quilltest::ScreenHarness shortScreen(small);
    engine::RefPtr<SettingLayer> settings = SettingLayer::create();
    ASSERT_NE(settings, nullptr);
    const auto& items = settings->getMenu()->getChildren();
    // Help, sound, ranking, more apps and reset.
    ASSERT_EQ(items.size(), 5u);
    // Comparing the others with the first item shows that one scale is applied to the whole
    // column, not button by button.
    EXPECT_LT(items.front()->getScale(), 1.0f);
    for (const auto& item : items) {
        EXPECT_FLOAT_EQ(item->getScale(), items.front()->getScale());
    }
    // The column fits the room between the heads-up display and the tabs.
    const float column = items.front()->getBoundingBox().getMaxY() - items.back()->getBoundingBox().getMinY();
    // 700 pixels are 350 points at two pixels to the point. The column's height runs from the top
    // edge of the first button to the bottom edge of the last, scale included.
    EXPECT_LE(column, 350.0f - 1);
}

// The column as the settings' layout rule places it: its buttons and their spacing scaled by the
// room between the bars over the column's natural height when that is short (0.78 on the 2:3
// screen), centred in the room; the choices beside it change nothing of it.
TEST_F(SettingsTest, TheColumnKeepsItsLayoutRuleWhateverTheChoices)
{
    for (int pixelsHigh : {960, 1136, 700}) {
        SCOPED_TRACE(pixelsHigh);
        quilltest::ScreenOptions options;
        options.pixelsHigh = pixelsHigh;
        quilltest::ScreenHarness sized(options);
        // The game's own bars: the root scene measures its HUD and tabs, then builds the tab.
        engine::Scene* scene = sized.show(RootScene::scene());
        RootScene* root = scene ? dynamic_cast<RootScene*>(scene->getChildByTag(RootScene::kTag)) : nullptr;
        ASSERT_NE(root, nullptr);
        SettingLayer* settings = root->getSettingLayer();
        ASSERT_NE(settings, nullptr);
        const float height = VisibleRect::getVisibleRect().size.height;
        const float ad = CommonFunction::getAdHeight();
        const float tab = GlobalParam::sharedInstance()->getTabHeight();
        const float hud = GlobalParam::sharedInstance()->getHUDHeight();
        ASSERT_GT(tab, 0);
        ASSERT_GT(hud, 0);
        const auto& items = settings->getMenu()->getChildren();
        ASSERT_EQ(items.size(), 5u);
        float natural = 4 * SettingLayer::kPadding;
        for (const auto& item : items) {
            natural += item->getContentSize().height;
        }
        const float room = height - 2 * ad - hud - tab - 20;
        const float factor = std::min(1.0f, room / natural);
        // The 2:3 screen is too short for the column at its natural size; the 9:16 one is not.
        EXPECT_EQ(factor < 1, pixelsHigh != 1136);
        engine::Menu* menu = settings->getMenu();
        for (const auto& item : items) {
            EXPECT_FLOAT_EQ(item->getScale(), factor);
        }
        EXPECT_FLOAT_EQ(menu->getPositionY(), ad + tab + (height - tab - hud - 2 * ad) / 2);
        EXPECT_FLOAT_EQ(menu->getPositionX(), VisibleRect::center().x);
        const float top = menu->getPositionY() + items.front()->getBoundingBox().getMaxY();
        const float bottom = menu->getPositionY() + items.back()->getBoundingBox().getMinY();
        EXPECT_NEAR(top - bottom, natural * factor, 0.01f);
        EXPECT_NEAR((top + bottom) / 2, menu->getPositionY(), 0.01f);
    }
}

TEST_F(SettingsTest, EveryButtonAndChoiceLiesBetweenTheTabsAndTheHeadsUpDisplay)
{
    for (float pixelsHigh : {960.0f, 1136.0f, 700.0f}) {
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
        EXPECT_EQ(checked, 8);
        // The choices stand right of the column, inside the screen, and never on one another.
        engine::Menu* menu = settings->getMenu();
        const float columnRight =
            menu->getPositionX() + menu->getChildren().front()->getBoundingBox().getMaxX();
        std::vector<engine::Rect> plates;
        for (const auto& item : settings->getChoicesMenu()->getChildren()) {
            const engine::Rect box = item->getBoundingBox();
            EXPECT_GT(box.getMinX(), columnRight);
            EXPECT_LT(box.getMaxX(), VisibleRect::right().x);
            for (const engine::Rect& other : plates) {
                EXPECT_FALSE(box.intersectsRect(other));
            }
            plates.push_back(box);
        }
        // Wide enough for their texts at full size, even beside a column at its natural width.
        EXPECT_FLOAT_EQ(settings->getWelcomeBackLabel()->getScale(), 1.0f);
        EXPECT_FLOAT_EQ(settings->getNumberStyleLabel()->getScale(), 1.0f);
        EXPECT_FLOAT_EQ(settings->getFrameRateLabel()->getScale(), 1.0f);
    }
}

// The frame-rate choice stands in the top slot, above the other two, in the same plate; a slot
// that does not exist or is taken is refused with a log line.
TEST_F(SettingsTest, TheFrameRateChoiceStandsAboveTheOthersAndTakenSlotsAreRefused)
{
    SettingLayer* settings = showSettings();
    engine::Node* frameRate = settings->getChoicesMenu()->getChildByTag(SettingLayer::kFrameRateSlot);
    engine::Node* numbers = settings->getChoicesMenu()->getChildByTag(SettingLayer::kNumberStyleSlot);
    ASSERT_NE(frameRate, nullptr);
    ASSERT_NE(numbers, nullptr);
    const engine::Rect box = frameRate->getBoundingBox();
    EXPECT_GT(box.getMinY(), numbers->getBoundingBox().getMaxY());
    EXPECT_FLOAT_EQ(box.getMidX(), numbers->getBoundingBox().getMidX());
    EXPECT_LT(box.getMaxY(), VisibleRect::getVisibleRect().size.height - CommonFunction::getAdHeight() -
                                 GlobalParam::sharedInstance()->getHUDHeight());

    quilltest::LogCapture log;
    std::vector<engine::LabelTTF*> refused;
    for (int slot :
         {SettingLayer::kChoiceSlots, -1, SettingLayer::kWelcomeBackSlot, SettingLayer::kFrameRateSlot}) {
        EXPECT_EQ(settings->addChoice(slot, "x", refused, nullptr), nullptr) << slot;
    }
    EXPECT_EQ(log.count(), 4u);
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(settings->getChoicesMenu()->getChildren().size(), 3u);
    EXPECT_EQ(settings->getWelcomeBackLabel()->getString(), SettingLayer::kWelcomeOnText);
}

// However long its text, a choice's caption keeps its padding inside its plate.
TEST_F(SettingsTest, AChoicesCaptionKeepsItsPaddingInsideThePlate)
{
    SettingLayer* settings = showSettings();
    for (NumberStyle style : {NumberStyle::Grouped, NumberStyle::JapaneseUnits, NumberStyle::Scientific}) {
        NumberFormatter::setStyle(NumberFormatter::nextStyle(NumberFormatter::nextStyle(style)));
        settings->onClickNumberStyle();
        ASSERT_EQ(NumberFormatter::getStyle(), style);
        for (engine::LabelTTF* label : {settings->getNumberStyleLabel(), settings->getWelcomeBackLabel()}) {
            SCOPED_TRACE(label->getString());
            const engine::Size plate = label->getParent()->getContentSize();
            const engine::Rect text = label->getBoundingBox();
            EXPECT_GE(text.getMinX(), 4.0f);
            EXPECT_LE(text.getMaxX(), plate.width - 4.0f);
            EXPECT_GE(text.getMinY(), 6.0f);
            EXPECT_LE(text.getMaxY(), plate.height - 6.0f);
        }
    }
    // A text too wide for the plate shrinks into it, padding kept (in the frame rate's slot, made
    // free for it).
    settings->getChoicesMenu()->removeChildByTag(SettingLayer::kFrameRateSlot);
    std::vector<engine::LabelTTF*> labels;
    ASSERT_NE(settings->addChoice(SettingLayer::kFrameRateSlot, "ながい　ながい　せつめい\n1234567890",
                                  labels, nullptr),
              nullptr);
    const engine::Rect text = labels.front()->getBoundingBox();
    EXPECT_LT(labels.front()->getScale(), 1.0f);
    EXPECT_GE(text.getMinX(), 4.0f);
    EXPECT_LE(text.getMaxX(), labels.front()->getParent()->getContentSize().width - 4.0f);
}

TEST_F(SettingsTest, RankingAndTheMakersAppsCallTheShell)
{
    SettingLayer* settings = showSettings();
    // Drops the advert call made when the tab was shown, leaving only what the two clicks cause.
    screen().native().clear();
    settings->onClickRanking();
    settings->onClickVemora();
    // The ranking click makes two calls, the leader board first and then the ranking advert; the
    // third call belongs to the other click.
    EXPECT_EQ(screen().native().described(),
              (std::vector<std::string>{
                  "leaderBoard -> rankingLeaderBoard(1)", "showOptionalAdRank()",
                  "launchUrl(\"https://www.quillstone77.example/appinfo/appinfo_A_ending.html\")"}));
    // The time noted is the fixed one from SetUp, so it can be compared exactly.
    EXPECT_EQ(PrivateUserDefault::getLastViewDateMoreApps(), 1'700'000'000);
    EXPECT_EQ(buttonSounds(), 2u);
}

// The choices beside the column: the number style goes round its three styles with a sample, and the
// welcome-back summary turns off and on; each is saved and sounds the button.
TEST_F(SettingsTest, TheNumberStyleAndTheWelcomeBackChoicesAreSaved)
{
    SettingLayer* settings = showSettings();
    EXPECT_EQ(settings->getNumberStyleLabel()->getString(), "すうじ\n12,345");
    EXPECT_EQ(settings->getWelcomeBackLabel()->getString(), SettingLayer::kWelcomeOnText);
    // Beside the column, the welcome back level with its bottom button.
    engine::Node* welcome = settings->getChoicesMenu()->getChildByTag(SettingLayer::kWelcomeBackSlot);
    ASSERT_NE(welcome, nullptr);
    EXPECT_NEAR(welcome->getBoundingBox().getMinY(),
                settings->getMenu()->getPositionY() +
                    settings->getMenu()->getChildren().back()->getBoundingBox().getMinY(),
                0.01f);

    for (const char* text : {"すうじ\n1万\u202f2345", "すうじ\n1.23e4", "すうじ\n12,345"}) {
        ASSERT_TRUE(screen().tapNode(screen().findByText(settings->getNumberStyleLabel()->getString())));
        screen().step();
        EXPECT_EQ(settings->getNumberStyleLabel()->getString(), text);
    }
    EXPECT_EQ(NumberFormatter::getStyle(), NumberStyle::Grouped);
    ASSERT_TRUE(screen().tapNode(screen().findByText("すうじ\n12,345")));
    EXPECT_EQ(NumberFormatter::getStyle(), NumberStyle::JapaneseUnits);

    ASSERT_TRUE(screen().tapNode(screen().findByText(SettingLayer::kWelcomeOnText)));
    screen().step();
    EXPECT_FALSE(PrivateUserDefault::getWelcomeBack());
    EXPECT_EQ(settings->getWelcomeBackLabel()->getString(), SettingLayer::kWelcomeOffText);
    EXPECT_EQ(buttonSounds(), 5u);

    // A settings tab built later shows what was chosen.
    SettingLayer* again = showSettings();
    EXPECT_EQ(again->getNumberStyleLabel()->getString(), "すうじ\n1万\u202f2345");
    EXPECT_EQ(again->getWelcomeBackLabel()->getString(), SettingLayer::kWelcomeOffText);
}

TEST_F(SettingsTest, ResetCancelledKeepsEverythingAndGivesTheButtonsBack)
{
    SettingLayer* settings = showSettings();
    // Gives the cancelled reset something it could lose; the same 5000 is expected back at the
    // end.
    GameLogicManager::sharedManager()->increaseCoin(5000);
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("title_btn_reset.png")));
    screen().stepSeconds(0.3f);
    EXPECT_NE(screen().findByText(SettingLayer::kResetQuestion), nullptr);
    EXPECT_NE(settings->getChildByTag(SettingLayer::kResetQuestionTag), nullptr);
    // While the question is open both rows are switched off, so a tap cannot start another action
    // beneath it.
    EXPECT_FALSE(settings->getMenu()->isEnabled());
    EXPECT_FALSE(settings->getChoicesMenu()->isEnabled());
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_no.png")));
    screen().step();
    // Answering no has to remove the question as well as switch both rows back on.
    EXPECT_EQ(settings->getChildByTag(SettingLayer::kResetQuestionTag), nullptr);
    EXPECT_TRUE(settings->getMenu()->isEnabled());
    EXPECT_TRUE(settings->getChoicesMenu()->isEnabled());
    EXPECT_EQ(GameLogicManager::sharedManager()->getUserData()->getCoin(), 5000);
    EXPECT_TRUE(GameLogicManager::sharedManager()->getUserData()->isGameStarted());
}

TEST_F(SettingsTest, ResetConfirmedStartsTheStoryAfreshWithBossTypeZero)
{
    // Starts from a type other than None, so the check after the reset shows a real change.
    PrivateUserDefault::setBossType(BossType::Egg);
    showSettings();
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("title_btn_reset.png")));
    screen().stepSeconds(0.3f);
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_yes.png")));
    // The saved state is already cleared at the tap, before the fade has brought in the next
    // scene.
    EXPECT_EQ(PrivateUserDefault::getBossType(), BossType::None);
    EXPECT_FALSE(GameLogicManager::sharedManager()->getUserData()->isGameStarted());
    // A fade through white of 3 s into the story.
    screen().stepSeconds(1.0f);
    // During a fade the running scene is the transition itself, and the story is found as the
    // scene coming in.
    auto* fade = dynamic_cast<engine::TransitionFade*>(screen().runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_NE(dynamic_cast<BeginGameScene*>(fade->getInScene()), nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 3.0f);
    // 1.0 s and 2.1 s make 3.1 s, just past the 3 s fade, so the transition must have given way by
    // now.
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
    // Forgets the advert call from opening the tab, so that the one made on closing can be counted
    // alone.
    screen().native().clear();

    // A touch in a corner, far from the picture, closes it too.
    engine::RefPtr<HelpLayer> keep(help);
    screen().tap(engine::Vec2(5, 5));
    EXPECT_TRUE(help->isClosing());
    // Half of the 0.2 s fade: the layer is closing but still attached.
    screen().stepSeconds(0.1f);
    EXPECT_EQ(help->getParent(), host);
    // The picture's fade (0.2 s) ends first and takes the layer away.
    screen().stepSeconds(0.15f);
    EXPECT_EQ(help->getParent(), nullptr);
    EXPECT_EQ(screen().native().described(), (std::vector<std::string>{"showIconAd(1)"}));
    // Time beyond the first fade must not run the closing a second time; the advert call stays at
    // one.
    screen().stepSeconds(0.3f);
    EXPECT_EQ(screen().native().count("showIconAd"), 1u);
}

} // namespace

TEST_F(SettingsTest, TheFrameRateChoiceSwitchesBetweenSixtyAndThirtyAndIsSaved)
{
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / 60);
    SettingLayer* settings = showSettings();
    ASSERT_NE(settings->getFrameRateLabel(), nullptr);
    EXPECT_EQ(settings->getFrameRateLabel()->getString(), "FPS\n60");
    // The third button of the row of choices, inside the screen.
    ASSERT_EQ(settings->getChoicesMenu()->getChildrenCount(), 3u);
    const engine::Rect last = settings->getChoicesMenu()->getChildren().back()->getBoundingBox();
    EXPECT_LT(settings->getChoicesMenu()->getPositionX() + last.getMaxX(), 320);

    struct Step {
        const char* shown;
        int saved;
        double interval;
    };
    const Step steps[] = {{"FPS\n30", 30, 1.0 / 30}, {"FPS\n60", 60, 1.0 / 60}, {"FPS\n30", 30, 1.0 / 30}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shown);
        ASSERT_TRUE(screen().tapNode(screen().findByText(settings->getFrameRateLabel()->getString())));
        screen().step();
        EXPECT_EQ(settings->getFrameRateLabel()->getString(), step.shown);
        EXPECT_EQ(PrivateUserDefault::getFrameRate(), step.saved);
        EXPECT_DOUBLE_EQ(director->getAnimationInterval(), step.interval);
    }
    EXPECT_EQ(buttonSounds(), 3u);
    // A settings tab built later shows what was chosen.
    EXPECT_EQ(showSettings()->getFrameRateLabel()->getString(), "FPS\n30");
}
