// The event hub and the lifecycle: observers, start and stop, new games and resets, saving and
// loading through the saved file, and gold granted from the platform shell.
#include "LogicTestSupport.h"
#include "engine/scene/Director.h"

#include <filesystem>
#include <memory>

namespace logictest {
namespace {

// Drives the shared game manager through its public calls and compares the events its observers
// wrote down with exact lists, so a missing, extra or misplaced event fails a test. A test first
// gives the manager a player state, with setUserDataForTesting or startFreshGame, because without
// one its actions refuse and send nothing. Time passes only as the test moves the clock or steps
// frames, which makes catch-up, expiry and autosave exact. Dropping the shared instance with
// resetForTesting stands for closing the app: the next start has to read the saved file.
class GameLogicManagerTest : public LogicTest {};

// Writes its name and the event into a shared log, and can change the registrations while it hears.
class NamedObserver : public GameLogicObserver {
public:
    // The log is held by reference and shared by several observers, so it records the order
    // between them and not just what each one heard. It must outlive them.
    NamedObserver(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void gameLogicDidChangeCoin(std::int64_t, std::int64_t change) override
    {
        m_log.push_back(m_name + " " + std::to_string(change));
        // The line is logged before the callback runs, so an event sent from inside the callback
        // is logged after the one that caused it. Calling an empty std::function would throw,
        // hence the check.
        if (onEvent) {
            onEvent();
        }
    }
    std::function<void()> onEvent;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// On its first coin event it destroys another observer and then itself, as a screen closing
// itself and a child screen in answer to an event would.
class DestroyingObserver : public GameLogicObserver {
public:
    DestroyingObserver(std::vector<std::string>& log, std::unique_ptr<GameLogicObserver>& victim)
        : m_log(log), m_victim(victim)
    {
    }
    void gameLogicDidChangeCoin(std::int64_t, std::int64_t change) override
    {
        m_log.push_back("destroyer " + std::to_string(change));
        // The victim goes first because m_victim is a member: after `delete this` it could no
        // longer be reached.
        m_victim.reset();
        // Must stay the last statement, as no member may be touched afterwards. It also means that
        // the object has to come from `new` and that nobody else may own it.
        delete this;
    }

private:
    std::vector<std::string>& m_log;
    // Refers to the test's own pointer, so the reset is visible there as null.
    std::unique_ptr<GameLogicObserver>& m_victim;
};

TEST_F(GameLogicManagerTest, ObserversHearEachEventOnceInRegistrationOrder)
{
    std::vector<std::string> log;
    NamedObserver a("a", log), b("b", log), c("c", log);
    // Needed before any coin event: with no player state increaseCoin does nothing and the log
    // would stay empty.
    manager()->setUserDataForTesting(UserDataModel::createDefault());
    manager()->addObserver(&a);
    manager()->addObserver(&b);
    // Registering a second time neither adds an entry nor moves a from the front, and null is
    // ignored, so the five calls leave three observers.
    manager()->addObserver(&a);
    manager()->addObserver(nullptr);
    manager()->addObserver(&c);
    EXPECT_EQ(manager()->getObserverCount(), 3u);
    manager()->increaseCoin(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a 1", "b 1", "c 1"}));

    log.clear();
    manager()->removeObserver(&b);
    manager()->increaseCoin(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a 2", "c 2"}));

    // While an event is delivered: a removes c and itself and adds b. c hears nothing more; b first
    // hears the next event.
    log.clear();
    a.onEvent = [&] {
        manager()->removeObserver(&c);
        manager()->removeObserver(&a);
        manager()->addObserver(&b);
    };
    manager()->increaseCoin(3);
    // c was registered when this event began and still misses it, because its removal takes effect
    // at once. b's addition waits for the next event.
    EXPECT_EQ(log, (std::vector<std::string>{"a 3"}));
    log.clear();
    manager()->increaseCoin(4);
    EXPECT_EQ(log, (std::vector<std::string>{"b 4"}));
    EXPECT_EQ(manager()->getObserverCount(), 1u);
}

TEST_F(GameLogicManagerTest, AnEventSentFromInsideAnEventKeepsRemovalsForTheRestOfTheOuterOne)
{
    std::vector<std::string> log;
    NamedObserver a("a", log), b("b", log), c("c", log);
    manager()->setUserDataForTesting(UserDataModel::createDefault());
    manager()->addObserver(&a);
    manager()->addObserver(&b);
    manager()->addObserver(&c);
    // a answers the first event with a second one; b, hearing the second, removes c. c hears
    // neither the second nor the rest of the first.
    a.onEvent = [&] {
        a.onEvent = nullptr;
        manager()->increaseCoin(20);
    };
    b.onEvent = [&] { manager()->removeObserver(&c); };
    // The inner event runs to its end inside a's handler: a 20, then b 20, where b removes c. Only
    // then does the outer event go on with b 10. b's handler runs twice, and removing c again
    // changes nothing, so two observers remain.
    manager()->increaseCoin(10);
    EXPECT_EQ(log, (std::vector<std::string>{"a 10", "a 20", "b 20", "b 10"}));
    EXPECT_EQ(manager()->getObserverCount(), 2u);
}

TEST_F(GameLogicManagerTest, AnObserverDestroyedWhileRegisteredIsNeverCalledAgain)
{
    std::vector<std::string> log;
    manager()->setUserDataForTesting(UserDataModel::createDefault());
    auto gone = std::make_unique<NamedObserver>("gone", log);
    NamedObserver stays("stays", log);
    manager()->addObserver(gone.get());
    manager()->addObserver(&stays);
    // There is no removeObserver call here: destroying the observer is itself what takes it off
    // the list, and the count drops from 2 to 1.
    gone.reset();
    EXPECT_EQ(manager()->getObserverCount(), 1u);
    manager()->increaseCoin(1);
    EXPECT_EQ(log, (std::vector<std::string>{"stays 1"}));
}

TEST_F(GameLogicManagerTest, ObserversDestroyedInsideAnEventHearNothingMoreOfIt)
{
    std::vector<std::string> log;
    manager()->setUserDataForTesting(UserDataModel::createDefault());
    // Declared with the base type because the destroyer keeps a reference to exactly this kind of
    // pointer; a unique_ptr to NamedObserver would not bind to it.
    std::unique_ptr<GameLogicObserver> later = std::make_unique<NamedObserver>("later", log);
    // A raw `new` without an owner, since the object deletes itself on its first coin event.
    auto* destroyer = new DestroyingObserver(log, later);
    NamedObserver stays("stays", log);
    manager()->addObserver(destroyer);
    manager()->addObserver(later.get());
    manager()->addObserver(&stays);
    // The destroyer goes away inside its own event, taking `later` (not yet reached) with it.
    manager()->increaseCoin(1);
    EXPECT_EQ(later, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"destroyer 1", "stays 1"}));
    EXPECT_EQ(manager()->getObserverCount(), 1u);
    log.clear();
    manager()->increaseCoin(2);
    EXPECT_EQ(log, (std::vector<std::string>{"stays 2"}));
}

TEST_F(GameLogicManagerTest, AnObserverOutlivingTheManagerDoesNotBringItBack)
{
    // The fixture has dropped the shared instance: there is none until someone asks for it.
    EXPECT_EQ(GameLogicManager::existingManager(), nullptr);
    auto observer = std::make_unique<RecordingObserver>();
    manager()->addObserver(observer.get());
    EXPECT_EQ(GameLogicManager::existingManager(), manager());
    // The manager goes while the observer is still registered with it, so the observer is left to
    // clean up after something that no longer exists.
    GameLogicManager::resetForTesting();
    EXPECT_EQ(GameLogicManager::existingManager(), nullptr);
    // An observer's destruction must look for a manager without creating one. Otherwise closing a
    // leftover screen would silently start a fresh shared instance.
    observer.reset();
    EXPECT_EQ(GameLogicManager::existingManager(), nullptr);
}

TEST_F(GameLogicManagerTest, BeforeAGameStartsFramesAndTapsDoNothing)
{
    manager()->addObserver(&m_observer);
    manager()->setUserDataForTesting(UserDataModel::createDefault());
    manager()->startGameLogic();
    EXPECT_EQ(m_observer.events, (std::vector<std::string>{"Alive 1"}));
    m_observer.clear();
    // Two seconds of frames. With the logic started but no game begun, they bring no enemies, no
    // countdown and no EXP events.
    frames(120, 1.0f / 60);
    EXPECT_DOUBLE_EQ(manager()->handleUserTap(), 0);
    EXPECT_TRUE(m_observer.events.empty());
    EXPECT_EQ(user()->getEnemyCount(), 0u);
    // The full five days, 5 x 86400 seconds, stand until a game begins.
    EXPECT_EQ(manager()->getGameRemainingTime(), 432000);
}

TEST_F(GameLogicManagerTest, ANewGameAnnouncesItselfAndCannotStartTwice)
{
    manager()->addObserver(&m_observer);
    manager()->setUserDataForTesting(UserDataModel::createDefault());
    ASSERT_TRUE(manager()->startNewGame());
    // The exact order matters to this check: gold, EXP, speed, then life. A coin event carries the
    // new balance and then the change, both 0 here.
    EXPECT_EQ(m_observer.events, (std::vector<std::string>{"Coin 0 0", "EXP 0", "Speed 0.1", "Alive 1"}));
    EXPECT_TRUE(manager()->isRunning());
    m_observer.clear();
    // The refusal has to be silent as well; a repeated announcement would make the screens believe
    // that a new game had begun.
    EXPECT_FALSE(manager()->startNewGame());
    EXPECT_TRUE(m_observer.events.empty());
}

TEST_F(GameLogicManagerTest, StartingTwiceCatchesUpOnce)
{
    startFreshGame();
    user()->addEXP(100);
    ASSERT_TRUE(manager()->buyFellow(1001));
    frames(1, 1.0f / 60);
    manager()->stopGameLogic();
    EXPECT_FALSE(manager()->isRunning());
    m_clock.advanceSeconds(3600);
    // Read after the stop, so that only what the return credits is measured.
    double before = user()->getEXP();
    m_observer.clear();
    manager()->startGameLogic();
    manager()->startGameLogic();
    // An hour at 1.1 EXP/s and the offline rate of 0.005 gives 19.8 EXP. A second catch-up would
    // show up as 39.6 and a second "Alive 1".
    EXPECT_NEAR(user()->getEXP() - before, 3600 * 1.1 * 0.005, 1e-9);
    EXPECT_EQ(m_observer.events, (std::vector<std::string>{"Alive 1"}));
}

TEST_F(GameLogicManagerTest, AnItemThatRanOutWhileAwayIsAnnouncedOnReturn)
{
    startFreshGame();
    user()->increaseCoin(1000);
    ASSERT_TRUE(manager()->buyItem(101));
    manager()->stopGameLogic();
    m_clock.advanceSeconds(2 * 3600);
    // Clears the events of the purchase, so the "Item 101" found below can only come from the
    // return.
    m_observer.clear();
    manager()->startGameLogic();
    EXPECT_EQ(m_observer.only("Item"), (std::vector<std::string>{"Item 101"}));
    EXPECT_FALSE(user()->isHaveItem(101));
}

// The catch-up reports what it credited, for the welcome-back summary: the time away, the EXP of
// the rules' offline speed (0.5 % of the base speed, here 1.1 EXP/s with fellow 1001) and a revival.
TEST_F(GameLogicManagerTest, TheCatchUpReportsTheTimeAwayTheEXPAndARevival)
{
    constexpr double kOfflineSpeed = 1.1 * 0.005;
    struct Case {
        const char* name;
        bool dieFirst;
        double awaySeconds;
        double expectedEXP;
        bool revived;
    };
    // One second away earns 0.0055 EXP, so an hour gives 19.8 and nine minutes 2.97. Dead for 45
    // minutes means 2700 - 1800 = 900 earning seconds, or 4.95. After ten minutes the thirty are
    // not over, so there is neither EXP nor a revival.
    const std::vector<Case> cases = {
        {"alive, an hour", false, 3600, 3600 * kOfflineSpeed, false},
        {"alive, nine minutes", false, 540, 540 * kOfflineSpeed, false},
        // Wiped out at the close: 30 minutes dead earn nothing, then the party revives.
        {"dead, 45 minutes", true, 2700, 900 * kOfflineSpeed, true},
        {"dead, 10 minutes", true, 600, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshGame();
        user()->addEXP(100);
        ASSERT_TRUE(manager()->buyFellow(1001));
        if (c.dieFirst) {
            // Losing to the boss is the quick way to wipe out the party: this little EXP cannot
            // win.
            ASSERT_FALSE(manager()->playWithBoss(1));
        }
        frames(1, 1.0f / 60);
        manager()->stopGameLogic();
        m_clock.advanceSeconds(c.awaySeconds);
        const double before = user()->getEXP();
        manager()->startGameLogic();
        const OfflineReport report = manager()->getOfflineReport();
        EXPECT_TRUE(report.made);
        // The 20 ms of slack is a little more than one frame of 1/60 s, about 16.7 ms.
        EXPECT_NEAR(report.awayMs, c.awaySeconds * 1000, 20);
        // The party fell one frame before the close, so its revival comes a frame into the time away.
        EXPECT_NEAR(report.expGained, c.expectedEXP, 1e-3);
        // The report has to agree with the EXP really added, not merely with the formula.
        EXPECT_DOUBLE_EQ(report.expGained, user()->getEXP() - before);
        EXPECT_EQ(report.revived, c.revived);
        EXPECT_EQ(user()->getIsAlive(), !c.dieFirst || c.revived);

        // Taken once: the next look finds nothing to report.
        EXPECT_TRUE(manager()->takeOfflineReport().made);
        EXPECT_FALSE(manager()->getOfflineReport().made);
        manager()->stopGameLogic();
        // Each case needs a manager of its own, or the player state and the report of one case
        // would carry over into the next.
        GameLogicManager::resetForTesting();
    }
}

TEST_F(GameLogicManagerTest, WithoutARunningGameNothingIsReported)
{
    // Nothing was saved and no game was begun, so there is no time away to account for, and the
    // report stays unmade with 0 EXP.
    manager()->startGameLogic();
    EXPECT_FALSE(manager()->getOfflineReport().made);
    EXPECT_DOUBLE_EQ(manager()->getOfflineReport().expGained, 0);
}

TEST_F(GameLogicManagerTest, AResetKeepsGoldAndStonesAndTheNextGameCountsDownFromFiveDays)
{
    startFreshGame();
    user()->increaseCoin(500);
    user()->addStone(CoinType::Green, 2);
    user()->addEXP(100);
    ASSERT_TRUE(manager()->buyFellow(1001));
    frames(90, 1.0f);
    manager()->handleUserTap();
    m_observer.clear();

    manager()->resetGame();
    EXPECT_TRUE(manager()->isRunning());
    EXPECT_FALSE(user()->isGameStarted());
    EXPECT_EQ(user()->getCoin(), 500);
    EXPECT_EQ(user()->getStoneGreen(), 2);
    EXPECT_EQ(manager()->getTapCount(), 0);
    // The kept gold is not announced again; the only event is the one that puts the party out of
    // play.
    EXPECT_EQ(m_observer.events, (std::vector<std::string>{"Alive 0"}));
    frames(10, 1.0f);
    // The logic still runs after a reset, but ten seconds of frames must not count down a game
    // that has not begun.
    EXPECT_EQ(m_observer.count("CountDown"), 0u);

    ASSERT_TRUE(manager()->startNewGame());
    m_observer.clear();
    frames(1, 1.0f / 60);
    // The ninety seconds played before the reset leave no trace: the first frame tells the full
    // 432000.
    EXPECT_EQ(m_observer.only("CountDown"), (std::vector<std::string>{"CountDown 432000"}));
    EXPECT_TRUE(user()->getUserFellows().empty());
    EXPECT_EQ(user()->getEnemyCount(), 8u);
}

TEST_F(GameLogicManagerTest, TheGameIsSavedEveryTenSecondsAndLoadedAtTheNextLaunch)
{
    std::filesystem::path saved = m_writable.path() / "user-data.dat.bin";
    startFreshGame();
    user()->addEXP(1234.5);
    user()->increaseCoin(777);
    frames(9 * 60, 1.0f / 60);
    // Saves finish in the background. Without this wait the missing file would prove nothing, as a
    // save might merely be late.
    waitForPendingSaves();
    EXPECT_FALSE(std::filesystem::exists(saved));
    // Sixty more frames make ten seconds in all, which is when the first autosave falls due.
    frames(60, 1.0f / 60);
    waitForPendingSaves();
    EXPECT_TRUE(std::filesystem::exists(saved));

    // Going to the background saves at once; the next launch reads it back.
    manager()->stopGameLogic();
    double exp = user()->getEXP();
    std::int64_t start = user()->getStartTime();
    // Throws away the state in memory, so everything compared below must have come from the file.
    GameLogicManager::resetForTesting();
    manager()->startGameLogic();
    ASSERT_NE(user(), nullptr);
    // The same start time shows that this is the old game continued and not a new one.
    EXPECT_EQ(user()->getStartTime(), start);
    EXPECT_EQ(user()->getCoin(), 777);
    EXPECT_NEAR(user()->getEXP(), exp, 1e-6);
    EXPECT_FALSE(manager()->startNewGame()) << "the loaded game is running";
}

// The launch tells the player once when the saved game could not be read and a new game began:
// with the name the unreadable file now has. A good previous copy loads quietly.
TEST_F(GameLogicManagerTest, ADamagedSaveIsNamedOnceWhenANewGameBegins)
{
    startFreshGame();
    user()->increaseCoin(321);
    manager()->stopGameLogic();
    const std::filesystem::path current = m_writable.path() / "user-data.dat.bin";
    const std::filesystem::path previous = m_writable.path() / "user-data.dat.bin.bak";
    const std::string good = quilltest::readFile(current.string());
    const std::string aside = ".unreadable-" + std::to_string(nowSeconds());
    struct Case {
        const char* name;
        const char* currentText;  // null: no file
        const char* previousText; // null: no file; "good": the good save
        std::string notice;       // the file named, relative to the data folder
        std::int64_t gold;
    };
    const Case cases[] = {
        {"nothing there", nullptr, nullptr, "", 0},
        {"both damaged", "damaged", "damaged too", "user-data.dat.bin" + aside, 0},
        {"only the previous copy, damaged", nullptr, "damaged", "user-data.dat.bin.bak" + aside, 0},
        {"the current damaged, the previous good", "damaged", "good", "", 321},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLogicManager::resetForTesting();
        std::filesystem::remove_all(m_writable.path());
        std::filesystem::create_directories(m_writable.path());
        if (c.currentText) {
            quilltest::writeFile(current.string(), c.currentText);
        }
        if (c.previousText) {
            quilltest::writeFile(previous.string(),
                                 std::string(c.previousText) == "good" ? good : c.previousText);
        }
        manager()->lazyLoadUserData();
        EXPECT_EQ(user()->getCoin(), c.gold);
        const std::string notice = manager()->takeDamagedSaveNotice();
        EXPECT_EQ(notice, c.notice.empty() ? "" : (m_writable.path() / c.notice).string());
        if (!c.notice.empty()) {
            EXPECT_TRUE(std::filesystem::exists(notice));
        }
        EXPECT_EQ(manager()->takeDamagedSaveNotice(), "") << "told once";
    }
}

TEST_F(GameLogicManagerTest, GoldFromThePlatformArrivesOneFrameLater)
{
    startFreshGame();
    m_observer.clear();
    manager()->increaseCoinForAndroid(1500);
    EXPECT_EQ(user()->getCoin(), 0);
    EXPECT_EQ(manager()->getWaitingShellCredits(), 1u);
    frames(1, 1.0f / 60);
    EXPECT_EQ(user()->getCoin(), 1500);
    EXPECT_EQ(manager()->getWaitingShellCredits(), 0u);
    EXPECT_EQ(m_observer.only("Coin"), (std::vector<std::string>{"Coin 1500 1500"}));

    // Amounts are 32-bit on the way.
    manager()->increaseCoinForAndroid((std::int64_t{1} << 32) + 5);
    frames(1, 1.0f / 60);
    EXPECT_EQ(user()->getCoin(), 1505);
}

// A credit from the shell is in the saved game whenever the app goes away or closes: reported in
// the last frame (its own frame never comes), or reported after the logic stopped (the app away,
// or already closing). Each case reloads the saved file as the next launch does.
TEST_F(GameLogicManagerTest, CreditsFromTheShellAreInTheSaveOfEveryExit)
{
    struct Case {
        const char* name;
        bool gameOver;        // the game was reset after its five days and no new one runs yet
        bool reportedStopped; // reported after the logic stopped
    };
    const Case cases[] = {
        {"reported in the last frame", false, false},
        {"reported while the app is away", false, true},
        {"reported in the last frame, between two games", true, false},
        {"reported while closing, between two games", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLogicManager::resetForTesting();
        std::filesystem::remove_all(m_writable.path());
        std::filesystem::create_directories(m_writable.path());
        m_clock.setSeconds(kStartSeconds);
        startFreshGame();
        frames(1, 1.0f / 60);
        if (c.gameOver) {
            // The game-over screen's reset: no game runs until a new one is started.
            manager()->resetGame();
            ASSERT_FALSE(user()->isGameStarted());
        }
        const std::int64_t before = user()->getCoin();
        int appliedWith = -1;
        if (c.reportedStopped) {
            manager()->stopGameLogic();
        }
        manager()->creditFromShell([this, &appliedWith] {
            manager()->increaseCoin(20000);
            appliedWith = static_cast<int>(manager()->getWaitingShellCredits());
        });
        manager()->stopGameLogic();
        EXPECT_EQ(user()->getCoin(), before + 20000);
        EXPECT_EQ(appliedWith, 0);
        GameLogicManager::resetForTesting();
        manager()->startGameLogic();
        ASSERT_NE(user(), nullptr);
        EXPECT_EQ(user()->getCoin(), before + 20000) << "the next launch has the gold";
        frames(2, 1.0f / 60);
        EXPECT_EQ(user()->getCoin(), before + 20000) << "credited once";
    }
}

TEST_F(GameLogicManagerTest, SharingIsRewardedOncePerDay)
{
    startFreshGame();
    EXPECT_FALSE(manager()->isAlreadySharedTwitterToday());
    manager()->increaseCoinByShareTwitter(10000);
    EXPECT_EQ(user()->getCoin(), 10000);
    EXPECT_TRUE(manager()->isAlreadySharedTwitterToday());
    EXPECT_EQ(user()->getLastShareTwitterDay(), nowSeconds() / 86400);
    // The day number is the clock's seconds divided by 86400, so adding exactly one day always
    // reaches the next number, whatever the hour.
    m_clock.advanceSeconds(86400);
    EXPECT_FALSE(manager()->isAlreadySharedTwitterToday());
}

TEST_F(GameLogicManagerTest, WithoutAPlayerStateActionsRefuse)
{
    manager()->addObserver(&m_observer);
    // Asking for the player state must not create one; callers have to expect null here.
    EXPECT_EQ(manager()->getUserData(), nullptr);
    EXPECT_FALSE(manager()->buyFellow(1001));
    EXPECT_FALSE(manager()->upgradeFellow(1001));
    EXPECT_FALSE(manager()->buyItem(101));
    manager()->collectCoin(30, CoinType::Gold);
    manager()->increaseCoin(10);
    manager()->saveUserData(false);
    // Ten seconds is the autosave interval, so a save would be due now if there were anything to
    // write.
    manager()->updateSave(10);
    EXPECT_EQ(manager()->getGameRemainingTime(), 432000);
    EXPECT_EQ(manager()->getDeadRemainingTime(), 0);
    EXPECT_TRUE(m_observer.events.empty());
    EXPECT_FALSE(std::filesystem::exists(m_writable.path() / "user-data.dat.bin"));
    EXPECT_EQ(manager()->upgradeItem(101), 0);
}

TEST_F(GameLogicManagerTest, AtThirtyFramesASecondTheRulesAdvanceAsAtSixty)
{
    // Twenty seconds of play drawn at 60 and at 30 frames a second: the EXP, the gold, the speed
    // and the save every ten seconds go by the time that passed, not by frames. Taps decay on the
    // first frame after their time, so with taps the two may part by what a frame of the tap
    // bonus earns (well under a hundredth here); without them they agree but for the rounding of
    // the test clock's float frame steps (a millisecond in twenty seconds).
    struct Played {
        double exp = 0;
        std::int64_t coin = 0;
        double speed = 0;
        bool savedAtTen = false;
    };
    auto play = [&](int framesPerSecond, bool taps) {
        GameLogicManager::resetForTesting();
        std::filesystem::remove(m_writable.path() / "user-data.dat.bin");
        startFreshGame();
        user()->addEXP(500);
        const float dt = 1.0f / static_cast<float>(framesPerSecond);
        Played played;
        for (int second = 0; second < 20; ++second) {
            if (taps) {
                manager()->handleUserTap();
            }
            frames(framesPerSecond, dt);
            if (second == 10) {
                waitForPendingSaves();
                played.savedAtTen = std::filesystem::exists(m_writable.path() / "user-data.dat.bin");
            }
        }
        played.exp = user()->getEXP();
        played.coin = user()->getCoin();
        played.speed = user()->getCurrentIncreaseEXPSpeedWithItem();
        return played;
    };
    for (bool taps : {false, true}) {
        SCOPED_TRACE(taps ? "with a tap every second" : "without taps");
        const Played sixty = play(60, taps);
        const Played thirty = play(30, taps);
        EXPECT_GT(sixty.exp, 501);
        const double gained = sixty.exp - 500;
        EXPECT_NEAR(thirty.exp - 500, gained, taps ? gained / 100 : gained * 1e-3);
        EXPECT_EQ(thirty.coin, sixty.coin);
        EXPECT_NEAR(thirty.speed, sixty.speed, sixty.speed * 1e-9);
        EXPECT_TRUE(sixty.savedAtTen);
        EXPECT_TRUE(thirty.savedAtTen);
    }
}

} // namespace
} // namespace logictest
