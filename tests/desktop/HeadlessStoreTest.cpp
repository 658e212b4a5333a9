// The simulated store played through the desktop program, headless: a paid purchase is in the
// saved game whatever way the program ends right after it, and the saved game is read back with
// the save tool, as a person would check it.
#include "GameProbes.h"
#include "HeadlessHost.h"
#include "HostOptions.h"
#include "InApp/AppStoreUtil.h"
#include "InApp/IAPProducts.h"
#include "Logic/GameLogicManager.h"
#include "Platform/DesktopNativeInterface.h"
#include "Platform/GameApplication.h"
#include "Platform/NativeInterface.h"
#include "TestSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The story told to its end (sixteen lines), then the gold tab and its purchase shop. The shop's
// fourth row is the 20,000-gold pack; its question's はい stands at (115, 202).
std::string storyToTheShop()
{
    std::string text = "wait 2.5\n";
    for (int line = 2; line <= 17; ++line) {
        text += "tap 160 300\nwait 4\n";
    }
    text += "expect-text EXP/sec\n"
            "tap 120 75\nwait 1.5\n"  // the gold tab
            "tap 160 348\nwait 1.5\n" // ゴールドをふやす: the purchase shop
            "tap 160 128\nwait 1\n"   // the 20,000-gold pack
            "expect-text 20,000 ゴールドを\n";
    return text;
}

struct Outcome {
    int status;
    std::string err;
};

Outcome runScript(const quilltest::TempDir& dir, const std::string& text, const std::string& flags = "")
{
    quilltest::writeFile(dir.file("walk.txt"), text);
    std::string err = dir.file("stderr.txt");
    int status = desktoptest::run("cd '" + dir.path().string() + "' && " + QUILLSTONE77 +
                                  " --headless --draw-every 10 --data-dir data " + flags +
                                  " --script walk.txt >/dev/null 2>" + err);
    return {status, quilltest::readFile(err)};
}

// A number of the saved game in `dataDir` as the save tool shows it (the first match of
// `pattern`'s group); -1 when it cannot say.
double savedValue(const std::string& dataDir, const std::regex& pattern)
{
    quilltest::TempDir out;
    std::string shown = out.file("show.json");
    if (desktoptest::run(std::string(QUILL_SAVE_TOOL) + " show '" + dataDir +
                         "/user-data.dat.bin' --assets '" + QUILL_DEFAULT_ASSETS_DIR + "' >" + shown +
                         " 2>/dev/null") != 0) {
        return -1;
    }
    std::smatch found;
    std::string json = quilltest::readFile(shown);
    return std::regex_search(json, found, pattern) ? std::stod(found[1]) : -1;
}

long long savedGold(const std::string& dataDir)
{
    static const std::regex gold("\"gold\": (-?[0-9]+)");
    return static_cast<long long>(savedValue(dataDir, gold));
}

// The last EXP calculation of the saved game, in seconds of the script's clock.
double savedLastCalculation(const std::string& dataDir)
{
    static const std::regex last("\"lastCalculate\": \\{\\s*\"ms\": ([0-9.]+)");
    return savedValue(dataDir, last) / 1000.0;
}

// The purchase counter "inAppCoin" of the preferences in `dataDir`; 0 when it is not there.
long long countedGold(const std::string& dataDir)
{
    std::smatch found;
    std::string xml = quilltest::readFile(dataDir + "/UserDefault.xml");
    static const std::regex coin("key=\"Quillstone77_inAppCoin\" type=\"int\" value=\"(-?[0-9]+)\"");
    return std::regex_search(xml, found, coin) ? std::stoll(found[1]) : 0;
}

TEST(HeadlessStore, APurchaseQuitOneFrameAfterYesIsInTheSavedGame)
{
    quilltest::TempDir dir;
    // One frame: the store's result arrives; the program quits before another.
    Outcome run = runScript(dir, storyToTheShop() + "tap 115 202\nwait 0.0167\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("store: quillstone77_item1 bought"), std::string::npos);
    EXPECT_EQ(savedGold(dir.file("data")), 20000);
    EXPECT_EQ(countedGold(dir.file("data")), 20000);
}

// The store's question is the game's own box; its はい stands at (101, 197), its いいえ at (218, 197).
const char* const kAskedScript = "tap 115 202\nwait 1\nexpect-text テスト用ストア（シミュレーション）\n"
                                 "expect-text 20,000 ゴールド　100円\n";

TEST(HeadlessStore, TheGamesOwnStoreQuestionBuysOrCancels)
{
    struct Case {
        const char* name;
        const char* answer;
        long long gold;
        const char* logged;
    };
    const Case cases[] = {
        {"はい buys", "tap 101 197\nwait 1\nexpect-text 20,000 G\n", 20000,
         "store: quillstone77_item1 bought"},
        {"いいえ cancels", "tap 218 197\nwait 1\nexpect-text 0 G\n", 0,
         "store: quillstone77_item1 cancelled"},
        // A minute with the question open, then the quit.
        {"a quit while it asks cancels", "wait 60\nexpect-text テスト用ストア\n", 0,
         "store: quillstone77_item1 cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quilltest::TempDir dir;
        Outcome run = runScript(dir, storyToTheShop() + kAskedScript + c.answer + "quit\n", "--store ask");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("store: asking the player about quillstone77_item1 in the game"),
                  std::string::npos);
        EXPECT_NE(run.err.find(c.logged), std::string::npos);
        EXPECT_EQ(savedGold(dir.file("data")), c.gold);
        EXPECT_EQ(countedGold(dir.file("data")), c.gold);
    }
}

// While the question waits the game saves every ten seconds as always (the saved game's last
// calculation moves on, read while the program runs); SIGTERM then ends it through its exit path
// and the purchase is cancelled: nothing counted, no gold.
TEST(HeadlessStore, WhileTheStoreAsksTheGameSavesAndSigtermChargesNothing)
{
    quilltest::TempDir dir;
    const std::string data = dir.file("data");
    quilltest::writeFile(dir.file("walk.txt"), storyToTheShop() + kAskedScript + "wait 100000\n");
    const std::string err = dir.file("stderr.txt");
    const std::string command = "cd '" + dir.path().string() + "' && exec " + QUILLSTONE77 +
                                " --headless --draw-every 10 --data-dir data --store ask --script walk.txt" +
                                " >/dev/null 2>" + err;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The question opens about 72 s into the script's clock; wait for a save from 30 s later.
    constexpr double kQuestionOpenBy = host::HostOptions::kDefaultClockStart + 75.0;
    double last = -1;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (last < kQuestionOpenBy + 30 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        last = savedLastCalculation(data);
    }
    const std::string meanwhile = quilltest::readFile(err);
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_GE(last, kQuestionOpenBy + 30) << "no save while the store asked";
    EXPECT_NE(meanwhile.find("store: asking the player about quillstone77_item1"), std::string::npos);
    EXPECT_EQ(meanwhile.find("quillstone77_item1 bought"), std::string::npos);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string after = quilltest::readFile(err);
    EXPECT_NE(after.find("store: quillstone77_item1 cancelled"), std::string::npos) << after.substr(0, 2000);
    EXPECT_EQ(savedGold(data), 0);
    EXPECT_EQ(countedGold(data), 0);
}

// The game as it launches, with a running game and a purchase asked of the store at once (no
// shop to hear the result: the store credits it itself).
class BuyingApplication : public GameApplication {
public:
    bool applicationDidFinishLaunching() override
    {
        if (!GameApplication::applicationDidFinishLaunching()) {
            return false;
        }
        GameLogicManager::sharedManager()->startNewGame();
        AppStoreUtil::sharedAppStoreUtil()->buyItem(IAPProducts::productId(0), nullptr);
        return true;
    }
};

// The desktop shell, which sends the program SIGTERM at the moment the store reports the purchase
// (its report is the bridge's first line of the store operation).
class TerminatedWhileBuying : public EngineExt::DesktopNativeInterface {
public:
    void log(const std::string& line) override
    {
        EngineExt::DesktopNativeInterface::log(line);
        if (!m_sent && line.find("appStoreUtilCallbackDidFinishStoreOperation") != std::string::npos) {
            m_sent = true;
            std::raise(SIGTERM);
        }
    }

private:
    bool m_sent = false;
};

TEST(HeadlessStore, APurchaseReportedAsSigtermArrivesIsInTheSavedGame)
{
    quilltest::TempDir dir;
    const std::string data = dir.file("data");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The host's own loop and exit path, in a process of its own: the signal is real.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        host::HostOptions options;
        options.headless = true;
        options.width = 320;
        options.height = 480;
        options.frames = 100000;
        options.dataDir = data;
        options.store = "accept";
        TerminatedWhileBuying shell;
        EngineExt::NativeInterface::setBackend(&shell);
        BuyingApplication app;
        _exit(host::runHeadless(options, app, QUILL_DEFAULT_ASSETS_DIR));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(countedGold(data), 20000) << "the purchase was reported";
    EXPECT_EQ(savedGold(data), 20000) << "and its gold saved";
}

} // namespace
