// The platform facade: each entry reaches the shell's method with the arguments the shell takes,
// the desktop writes one log line per call, and the reminders go through the same seam.
#include "Platform/NativeInterface.h"

#include "Platform/LocalNotification.h"
#include "Platform/RecordingNativeInterface.h"
#include "TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using EngineExt::NativeInterface;

namespace {

// Each test gets a fresh recorder, installed as the backend before its body and taken out after
// it. The recorder is a member, so it dies with the fixture; TearDown has to uninstall it first,
// or the static facade would be left pointing at a destroyed object.
class NativeInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override { NativeInterface::setBackend(&m_recorder); }
    // Null puts the desktop backend back, which the DesktopNativeInterfaceTest cases below rely
    // on.
    void TearDown() override { NativeInterface::setBackend(nullptr); }

    EngineExt::RecordingNativeInterface m_recorder;
};

// One row feeds three tests: the recorder's description and signature, the quiet flag, and the
// desktop's log line are all checked from the same entry. A changed `described` text therefore
// affects both the recorder test and the desktop test.
struct Entry {
    std::function<void()> call;
    // As the shell receives it: its method with the arguments passed on.
    const char* described;
    // JNI notation: argument types in brackets, then the return type. "(IZFFFF)V" takes an int, a
    // boolean and four floats and returns nothing, matching setAmoadButton(1, true, 0.25, 0.5,
    // 0.5, 0.125).
    const char* signature;
    // Lines of the bridge's own log written before the call.
    std::size_t bridgeLines = 0;
};

// Every entry that calls the shell, with the arguments it passes on.
const std::vector<Entry>& entries()
{
    // Where the shell's method has another name, the text reads "entry -> method(arguments)". Rows
    // called without an optional argument pin its default: leaderBoard() must pass 1, and
    // reportScoreAndroid(4321) must pass 4321 and 1. A row that leaves out the last field gets
    // bridgeLines 0.
    static const std::vector<Entry> table = {
        {[] { NativeInterface::launchUrl("http://example.org/apps"); },
         "launchUrl(\"http://example.org/apps\")", "(Ljava/lang/String;)V"},
        {[] { NativeInterface::launchTwitter(2, 10000, "G"); }, "launchTwitter(2, 10000, \"G\")",
         "(IILjava/lang/String;)V"},
        // The flags of showAd and showIconAd do not reach the shell.
        {[] { NativeInterface::showAd(true); }, "showAd()", "()V"},
        {[] { NativeInterface::showGenuineAd(true); }, "showGenuineAd(1)", "(I)V"},
        {[] { NativeInterface::showGenuineAd(false); }, "showGenuineAd(0)", "(I)V"},
        {[] { NativeInterface::genuineAdPreparation(); }, "genuineAdPreparation()", "()V"},
        {[] { NativeInterface::showIconAd(1, true); }, "showIconAd(1)", "(I)V"},
        {[] { NativeInterface::showIconAd(0, false); }, "showIconAd(0)", "(I)V"},
        {[] { NativeInterface::showAppliPromotion(); }, "showAppliPromotion()", "()V"},
        {[] { NativeInterface::initAppliPromotionSplash(); }, "initAppliPromotionSplash()", "()V"},
        {[] { NativeInterface::showAppliPromotionSplash(); }, "showAppliPromotionSplash()", "()V"},
        {[] { NativeInterface::showOptionalAd(7); }, "showOptionalAd(7)", "(I)V"},
        {[] { NativeInterface::showAdSplash(180); }, "showAdSplash -> showOptionalAd(180)", "(I)V"},
        {[] { NativeInterface::showOptionalAdWall(); }, "showOptionalAdWall()", "()V"},
        {[] { NativeInterface::showOptionalAdRank(); }, "showOptionalAdRank()", "()V"},
        {[] { NativeInterface::showAdSplashCoin(3); }, "showAdSplashCoin(3)", "(I)V"},
        {[] { NativeInterface::showAdSplashDead(); }, "showAdSplashDead()", "()V"},
        {[] { NativeInterface::showExitAd(); }, "showExitAd()", "()V"},
        {[] { NativeInterface::vibrate(); }, "vibrate()", "()V"},
        {[] { NativeInterface::showBeadOptionalAd(); }, "showBeadOptionalAd()", "()V"},
        {[] { NativeInterface::showBeadExitAd(); }, "showBeadExitAd()", "()V"},
        {[] { NativeInterface::showAidOptionalAd(); }, "showAidOptionalAd()", "()V"},
        {[] { NativeInterface::showAidExitAd(); }, "showAidExitAd()", "()V"},
        {[] { NativeInterface::leaderBoard(); }, "leaderBoard -> rankingLeaderBoard(1)", "(I)V"},
        {[] { NativeInterface::leaderBoard(3); }, "leaderBoard -> rankingLeaderBoard(3)", "(I)V"},
        {[] { NativeInterface::reportScoreAndroid(4321); },
         "reportScoreAndroid -> rankingReportScore(4321, 1)", "(II)V"},
        {[] { NativeInterface::reportScoreAndroid(5, 2); }, "reportScoreAndroid -> rankingReportScore(5, 2)",
         "(II)V"},
        {[] { NativeInterface::showVideoReward(); }, "showVideoReward -> showFullScreenAd()", "()V", 1},
        {[] { NativeInterface::reportGameCountToFlurry(12); }, "reportGameCountToFlurry(12)", "(I)V"},
        {[] { NativeInterface::reportFlurryWithEvent("buy pack 3"); },
         "reportFlurryWithEvent(\"buy pack 3\")", "(Ljava/lang/String;)V"},
        {[] { NativeInterface::setAmoadButton(1, true, 0.25f, 0.5f, 0.5f, 0.125f); },
         "setAmoadButton(1, true, 0.25, 0.5, 0.5, 0.125)", "(IZFFFF)V"},
        {[] { NativeInterface::showTapJoyWall(); }, "showTapJoyWall()", "()V"},
        {[] { LocalNotification::showFelloLocalNotification("まおうが くる", 3600, "boss"); },
         "showFelloLocalNotification(\"まおうが くる\", 3600, \"boss\")",
         "(Ljava/lang/String;ILjava/lang/String;)V"},
        {[] { LocalNotification::cancelFelloLocalNotification("boss"); },
         "cancelFelloLocalNotification(\"boss\")", "(Ljava/lang/String;)V"},
    };
    return table;
}

TEST_F(NativeInterfaceTest, EveryEntryReachesItsShellMethodWithTheArgumentsPassedOn)
{
    for (const Entry& entry : entries()) {
        SCOPED_TRACE(entry.described);
        // Without clearing, the calls of earlier rows would pile up and the count of one would
        // fail from the second row on.
        m_recorder.clear();
        entry.call();
        // Fatal on purpose: the lines below index the first call, which must exist. It also pins
        // that an entry calls the shell once, not twice.
        ASSERT_EQ(m_recorder.calls().size(), 1u);
        EXPECT_EQ(m_recorder.calls()[0].describe(), entry.described);
        EXPECT_EQ(m_recorder.calls()[0].signature, entry.signature);
    }
}

TEST_F(NativeInterfaceTest, OnlyTheRemindersAreSkippedQuietlyWhenTheShellLacksThem)
{
    for (const Entry& entry : entries()) {
        m_recorder.clear();
        entry.call();
        const EngineExt::NativeCall& call = m_recorder.calls().at(0);
        // Reminders are recognised by the shell method's name, so showFelloLocalNotification and
        // cancelFelloLocalNotification give true and the other rows false. A new reminder whose
        // method lacks this text would be expected not to be quiet.
        bool reminder = call.method.find("LocalNotification") != std::string::npos;
        EXPECT_EQ(call.quietWhenMissing, reminder) << entry.described;
    }
}

// These entries must leave the shell alone: some do nothing visible here, one answers true, and
// one leaves a log line.
TEST_F(NativeInterfaceTest, EntriesWithoutAShellMethodAnswerTheirFixedValues)
{
    NativeInterface::showHouseAd(true);
    NativeInterface::showReviewPopup();
    EXPECT_TRUE(NativeInterface::getIsNeedToDisplay());
    NativeInterface::getVideoReward();
    EXPECT_TRUE(m_recorder.calls().empty());
    // Comparing the whole list, not searching it, also proves that the other three entries log
    // nothing.
    EXPECT_EQ(m_recorder.logLines(), std::vector<std::string>{"TapJoy:getVideoRewardJNI"});
}

TEST_F(NativeInterfaceTest, TheVideoRewardQuestionIsLoggedAroundTheShellsAnswer)
{
    for (bool answer : {false, true}) {
        // Drops the calls and log lines of the previous pass, since the checks below compare the
        // complete lists. The answer is set afterwards, before the question is asked.
        m_recorder.clear();
        m_recorder.setBoolAnswer(answer);
        EXPECT_EQ(NativeInterface::getIsVideoRewardEnabled(), answer);
        ASSERT_EQ(m_recorder.calls().size(), 1u);
        EXPECT_EQ(m_recorder.calls()[0].method, "getMovieEnabled");
        EXPECT_EQ(m_recorder.calls()[0].signature, "()Z");
        // Order matters here: the question's line comes first and the answer's line second, with
        // the boolean written as 0 or 1.
        EXPECT_EQ(m_recorder.logLines(), (std::vector<std::string>{"TapJoy:getIsVideoRewardEnabledJNI",
                                                                   answer ? "TapJoy:getMovieEnabled:1"
                                                                          : "TapJoy:getMovieEnabled:0"}));
    }
    m_recorder.clear();
    // The line expected from this call is the one that its table row counts as bridgeLines 1.
    NativeInterface::showVideoReward();
    EXPECT_EQ(m_recorder.logLines(), std::vector<std::string>{"TapJoy:showVideoRewardJNI"});
}

// The desktop backend: one log line per call, naming the method and its arguments; a page that
// no browser opens (none is installed in the tests) is named once more for the player.
TEST(DesktopNativeInterfaceTest, WritesOneLinePerCallWithItsArguments)
{
    // No fixture here, so the test selects the desktop backend itself instead of depending on what
    // ran before.
    NativeInterface::setBackend(nullptr);
    for (const Entry& entry : entries()) {
        // A new capture for each row starts the count at zero, so the sums below concern this
        // entry alone.
        quilltest::LogCapture log;
        entry.call();
        const std::string described = entry.described;
        // rfind with position 0 can match only at the start, which makes it a prefix test. The two
        // page-opening entries are picked out by it.
        const bool page = described.rfind("launchUrl", 0) == 0 || described.rfind("launchTwitter", 0) == 0;
        // A plain entry gives 1 line; showVideoReward gives 1 + 1 = 2 with the bridge's own line;
        // launchUrl gives 1 + 1 = 2 with the page line. The check is fatal because the index below
        // is computed from the count.
        ASSERT_EQ(log.count(), 1 + entry.bridgeLines + (page ? 1 : 0)) << entry.described;
        // A reminder's line goes on to say when it would fire.
        const std::string expected = std::string("NativeInterface: ") + entry.described;
        // Bridge lines come before the call's line and the page line after it. For showVideoReward
        // the index is 2 - 1 - 0 = 1, past the bridge's line; for launchUrl it is 2 - 1 - 1 = 0,
        // before the page line.
        const std::string callLine = log.lines()[log.count() - 1 - (page ? 1 : 0)].text;
        EXPECT_EQ(callLine.substr(0, expected.size()), expected);
        if (page) {
            // The match stops at "http", so one check serves both page entries whatever address
            // each one opens.
            EXPECT_NE(log.lines().back().text.find("no browser opens pages here; the page is http"),
                      std::string::npos)
                << log.lines().back().text;
        }
    }
}

// With no shell to ask, the answer must be false. Both the desktop's line and the bridge's answer
// line are looked for, in no particular order.
TEST(DesktopNativeInterfaceTest, HasNoVideoReward)
{
    NativeInterface::setBackend(nullptr);
    quilltest::LogCapture log;
    EXPECT_FALSE(NativeInterface::getIsVideoRewardEnabled());
    EXPECT_TRUE(log.contains("NativeInterface: getIsVideoRewardEnabled -> getMovieEnabled() -> false"));
    EXPECT_TRUE(log.contains("TapJoy:getMovieEnabled:0"));
}

// A reminder backend installed by a test still takes the reminders instead of the shell.
TEST_F(NativeInterfaceTest, AnInstalledReminderBackendTakesTheRemindersInstead)
{
    struct Reminders : LocalNotificationBackend {
        std::vector<std::string> calls;
        void show(const std::string& message, int delay, const std::string& key) override
        {
            // Joined as key, delay, message, so the call below becomes "k 60 text"; swapped
            // strings would show up in the comparison.
            calls.push_back(key + " " + std::to_string(delay) + " " + message);
        }
        void cancel(const std::string& key) override { calls.push_back("cancel " + key); }
    } reminders;
    // From here both backends are installed, the fixture's recorder for the shell and this one for
    // reminders, and the reminder backend must win.
    LocalNotification::setBackend(&reminders);
    LocalNotification::showFelloLocalNotification("text", 60, "k");
    LocalNotification::cancelFelloLocalNotification("k");
    // The backend is a local object, so it is uninstalled before it goes out of scope. The checks
    // follow this line, so a failing one cannot skip it.
    LocalNotification::setBackend(nullptr);
    EXPECT_EQ(reminders.calls, (std::vector<std::string>{"k 60 text", "cancel k"}));
    EXPECT_TRUE(m_recorder.calls().empty());
}

} // namespace
