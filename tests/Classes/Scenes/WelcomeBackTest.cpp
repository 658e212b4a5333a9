// The welcome-back summary: when it is due (ten minutes away, EXP gained, the preference on), its
// texts, and the application object showing it on the main screen after a launch or a return from
// the background, but never over the story or a Demon King battle. One tap closes it.
#include "GameScreenTestSupport.h"
#include "Menus/WelcomeBackLayer.h"
#include "Platform/GameApplication.h"
#include "Platform/NumberFormatter.h"
#include "Scenes/BattleScene.h"
#include "Scenes/BeginGameScene.h"
#include "Storage/PrivateUserDefault.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr double kMinuteMs = 60 * 1000.0;

OfflineReport report(double awayMinutes, double exp, bool revived = false)
{
    OfflineReport made;
    made.made = true;
    made.awayMs = awayMinutes * kMinuteMs;
    made.expGained = exp;
    made.revived = revived;
    return made;
}

class WelcomeBackRulesTest : public quilltest::ScreenTest {};

TEST_F(WelcomeBackRulesTest, DueAfterTenMinutesWithSomethingGainedAndThePreferenceOn)
{
    struct Case {
        const char* name;
        OfflineReport report;
        bool due;
    };
    const std::vector<Case> cases = {
        {"nine minutes", report(9, 50), false},
        {"a second short of ten", report(10 - 1.0 / 60, 50), false},
        {"ten minutes", report(10, 50), true},
        {"a day", report(24 * 60, 1e9), true},
        {"nothing gained (dead all the time)", report(20, 0), false},
        {"no catch-up (no game running)", OfflineReport(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WelcomeBackLayer::isDue(c.report), c.due);
    }
    PrivateUserDefault::setWelcomeBack(false);
    EXPECT_FALSE(WelcomeBackLayer::isDue(report(60, 50)));
}

TEST_F(WelcomeBackRulesTest, TheTextSaysHowLongWhatWasGainedAndTheRevival)
{
    struct Case {
        double minutes;
        const char* duration;
    };
    for (const Case& c :
         {Case{10, "10ふん"}, Case{59.99, "59ふん"}, Case{65, "1じかん05ふん"},
          Case{23 * 60 + 59, "23じかん59ふん"}, Case{2 * 24 * 60 + 4 * 60 + 30, "2にち4じかん"}}) {
        EXPECT_EQ(WelcomeBackLayer::durationText(c.minutes * kMinuteMs), c.duration);
    }
    EXPECT_EQ(WelcomeBackLayer::textFor(report(65, 1234567)),
              "おかえりなさい！\n\nるすのあいだ　1じかん05ふん\n1,234,567 EXP　を　てにいれた！");
    NumberFormatter::setStyle(NumberStyle::JapaneseUnits);
    EXPECT_EQ(WelcomeBackLayer::textFor(report(45, 123456789, true)),
              "おかえりなさい！\n\nるすのあいだ　45ふん\n1億\u202f2345万 "
              "EXP　を　てにいれた！\nパーティは　ふっかつした！");
}

// The application object with a game saved on the main screen.
class WelcomeBackTest : public gamescreentest::GameScreenTest {
protected:
    // A five-day game with a fellow (so time away earns EXP), then the app closed.
    void saveAGame(bool wipedOut = false)
    {
        PrivateUserDefault::setLastSceneIndex(SceneIndex::Home, BossType::None);
        logic()->setUserDataForTesting(UserDataModel::createDefault());
        logic()->startGameLogic();
        ASSERT_TRUE(logic()->startNewGame());
        user()->addEXP(100);
        ASSERT_TRUE(logic()->buyFellow(1001));
        if (wipedOut) {
            ASSERT_FALSE(logic()->playWithBoss(1));
        }
        logic()->stopGameLogic();
    }
    // Launches the app and lets its first scene enter.
    RootScene* launch()
    {
        EXPECT_TRUE(m_app.applicationDidFinishLaunching());
        screen().step();
        return runningRoot();
    }
    // The app goes away for `minutes` and comes back; one frame runs.
    void awayFor(double minutes)
    {
        m_app.applicationDidEnterBackground();
        m_clock.advanceSeconds(minutes * 60);
        m_expBefore = user()->getEXP();
        m_app.applicationWillEnterForeground();
        screen().step();
    }
    WelcomeBackLayer* box(RootScene* root) const
    {
        return root ? dynamic_cast<WelcomeBackLayer*>(root->getChildByTag(RootScene::kWelcomeBackTag))
                    : nullptr;
    }
    std::string boxText(RootScene* root) const
    {
        WelcomeBackLayer* shown = box(root);
        return shown ? shown->getTextLabel()->getString() : std::string();
    }

    GameApplication m_app;
    double m_expBefore = 0;
};

TEST_F(WelcomeBackTest, ALaunchAfterAnHourAwayShowsTheSummaryOnTheMainScreen)
{
    saveAGame();
    m_clock.advanceSeconds(3600);
    const double before = user()->getEXP();
    RootScene* root = launch();
    ASSERT_TRUE(root);
    ASSERT_TRUE(box(root));
    const std::string gained = NumberFormatter::format(user()->getEXP() - before, ',');
    EXPECT_EQ(boxText(root),
              "おかえりなさい！\n\nるすのあいだ　1じかん00ふん\n" + gained + " EXP　を　てにいれた！");
    EXPECT_NE(screen().findByText(WelcomeBackLayer::kHintText), nullptr);
}

TEST_F(WelcomeBackTest, AReturnFromTheBackgroundShowsItFromTenMinutesOn)
{
    saveAGame();
    RootScene* root = launch();
    ASSERT_TRUE(root);
    EXPECT_FALSE(box(root)) << "no time away at the launch";

    awayFor(9);
    EXPECT_FALSE(box(root));
    awayFor(10);
    ASSERT_TRUE(box(root));
    EXPECT_NE(boxText(root).find("るすのあいだ　10ふん\n" +
                                 NumberFormatter::format(user()->getEXP() - m_expBefore, ',') + " EXP"),
              std::string::npos)
        << boxText(root);
    EXPECT_EQ(boxText(root).find("ふっかつ"), std::string::npos);
}

TEST_F(WelcomeBackTest, AwayWhileWipedOutSaysThePartyRevivedOrStaysSilentWhenNothingWasGained)
{
    saveAGame(true);
    RootScene* root = launch();
    ASSERT_TRUE(root);
    // Twenty minutes of the thirty dead: no EXP, nothing to report.
    awayFor(20);
    EXPECT_FALSE(box(root));
    EXPECT_FALSE(user()->getIsAlive());
    // Revived ten minutes into the next 25, which earned the rest.
    awayFor(25);
    ASSERT_TRUE(box(root));
    EXPECT_TRUE(user()->getIsAlive());
    EXPECT_NE(boxText(root).find("るすのあいだ　25ふん"), std::string::npos) << boxText(root);
    EXPECT_NE(boxText(root).find("\nパーティは　ふっかつした！"), std::string::npos) << boxText(root);
    // The HUD has left the 0 EXP/sec of the death behind.
    EXPECT_NE(screen().findByText("0.1 EXP/sec"), nullptr);
    EXPECT_EQ(screen().findByText("0 EXP/sec"), nullptr);
}

TEST_F(WelcomeBackTest, ThePreferenceTurnsItOff)
{
    saveAGame();
    PrivateUserDefault::setWelcomeBack(false);
    m_clock.advanceSeconds(3600);
    RootScene* root = launch();
    ASSERT_TRUE(root);
    EXPECT_FALSE(box(root));
    awayFor(60);
    EXPECT_FALSE(box(root));
}

TEST_F(WelcomeBackTest, NotDuringADemonKingBattleNorLaterForThatReturn)
{
    saveAGame();
    RootScene* root = launch();
    ASSERT_TRUE(root);
    screen().show(BattleScene::scene(1));
    awayFor(60);
    EXPECT_FALSE(screen().findByTextPart("おかえりなさい"));
    // The return was not reported: going back to the main screen shows nothing late.
    EXPECT_FALSE(logic()->getOfflineReport().made);
    RootScene* again =
        dynamic_cast<RootScene*>(screen().show(RootScene::scene())->getChildByTag(RootScene::kTag));
    ASSERT_TRUE(again);
    again->showWelcomeBack();
    EXPECT_FALSE(box(again));
}

TEST_F(WelcomeBackTest, NotOnTheFirstLaunchNorDuringTheStory)
{
    PrivateUserDefault::setLastSceneIndex(SceneIndex::None, BossType::None);
    EXPECT_TRUE(m_app.applicationDidFinishLaunching());
    screen().step();
    EXPECT_FALSE(logic()->getOfflineReport().made);
    awayFor(60);
    EXPECT_FALSE(screen().findByTextPart("おかえりなさい"));
}

TEST_F(WelcomeBackTest, OneTapAnywhereClosesItAndReachesNothingBehind)
{
    saveAGame();
    m_clock.advanceSeconds(3600);
    RootScene* root = launch();
    ASSERT_TRUE(box(root));
    screen().step(30);
    audio()->clear();
    screen().tap(engine::Vec2(160, 200));
    screen().step();
    EXPECT_FALSE(box(root));
    EXPECT_EQ(logic()->getTapCount(), 0) << "the field behind did not hear the tap";
    EXPECT_EQ(audio()->callsOf("playEffect").size(), 1u);
}

} // namespace
