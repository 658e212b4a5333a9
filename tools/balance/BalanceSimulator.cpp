/*
 * Plays the real game rules under a hand-moved clock, one player profile at a time, and turns what
 * happened into figures and text lines. runProfile sets up a World, then lets a Runner go through
 * the profile's sessions day after day. Within a session, looks (coins, fight, spending, trial)
 * alternate with taps and main-loop steps; between sessions the clock jumps ahead. The rules live
 * in process-wide singletons that World resets, so two runs must not overlap and the World has to
 * outlive its Runner. The text functions work on finished results, and the list of unbought
 * soldiers loads the tables again for itself.
 */
#include "BalanceSimulator.h"

#include "BalancePolicy.h"
#include "Logic/GameLogicManager.h"
#include "Logic/GameRulesReset.h"
#include "Logic/UserDataModel.h"
#include "Platform/LocalNotification.h"
#include "Platform/NativeInterface.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

namespace balance {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr std::int64_t kMicros = 1'000'000;
// Where the clock stands when a game begins (any moment would do).
constexpr std::int64_t kGameStartSeconds = 1'700'000'000;

// Rounds to the nearest microsecond, because a product that lands just below a whole number would
// lose one if it were cut off.
std::int64_t micros(double seconds)
{
    return static_cast<std::int64_t>(std::llround(seconds * 1e6));
}

// Reminders and adverts go nowhere while the simulator plays.
class QuietNotifications : public LocalNotificationBackend {
public:
    void show(const std::string&, int, const std::string&) override {}
    void cancel(const std::string&) override {}
};

class QuietNativeInterface : public EngineExt::NativeInterfaceBackend {
public:
    void call(const EngineExt::NativeCall&) override {}
    bool callBool(const EngineExt::NativeCall&) override { return false; }
    void log(const std::string&) override {}
};

// Everything the game rules reach for, set up for one run and put back afterwards: the clock, the
// random generators, a writable folder of its own, the data tables, fresh singletons, and quiet
// platform backends.
class World {
public:
    World(long seed, const ModelManager::TableFiles& tables) : m_clock(kGameStartSeconds)
    {
        engine::setLogSink([](engine::LogLevel level, const std::string& line) {
            // The rules log every trial draw at debug level; only trouble is worth showing.
            if (level == engine::LogLevel::Warning || level == engine::LogLevel::Error) {
                std::fprintf(stderr, "%s: %s\n", engine::logLevelName(level), line.c_str());
            }
        });
        // Drops whatever an earlier run in the same process left behind before this run's clock
        // and seeds go in.
        resetGameRules();
        engine::Clock::setSource(&m_clock);
        // Both generators get the run's seed, so the same seed, profile and tables can give the
        // same draws again.
        engine::Random::srand48(seed);
        engine::Random::seedArc4random(static_cast<std::uint64_t>(seed));

        std::string pattern =
            (std::filesystem::temp_directory_path() / "quillstone77-balance-XXXXXX").string();
        // mkdtemp replaces the X's inside the string it is given, so the pattern must be a
        // writable buffer, and it returns null on failure.
        if (char* made = ::mkdtemp(pattern.data())) {
            m_writable = made;
        } else {
            engine::logError("balance: no temporary folder for the saved game; saving next to the program");
            m_writable = ".";
        }
        engine::FileUtils::getInstance()->setWritablePath(m_writable.string() + "/");
        // The simulator plays no sound (and has none to find).
        PrivateUserDefault::setSound(false);
        ModelManager::loadFromFiles(tables);
        LocalNotification::setBackend(&m_notifications);
        EngineExt::NativeInterface::setBackend(&m_native);
    }

    ~World()
    {
        // Waits for the saves still being written before their folder goes.
        resetGameRules();
        // The fallback "." is the working directory, not a folder made for this run, so it must
        // not be deleted.
        if (m_writable != ".") {
            // With an error code remove_all reports failure without throwing; an exception leaving
            // a destructor would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(m_writable, ignored);
        }
        engine::setLogSink({});
    }

    // The clock and both backends are registered globally by address, so a copy would leave those
    // registrations pointing at the first object.
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    engine::ManualClock& clock() { return m_clock; }

private:
    engine::ManualClock m_clock;
    std::filesystem::path m_writable;
    QuietNotifications m_notifications;
    QuietNativeInterface m_native;
};

// Hears what the game tells the screens.
class Recorder : public GameLogicObserver {
public:
    explicit Recorder(std::function<double()> day) : m_day(std::move(day)) {}

    // Filled in step with boughtDay: entry i of one belongs to entry i of the other, which
    // firstBoughtLine relies on.
    std::vector<int> bought;
    std::vector<double> boughtDay;
    std::int64_t goldEarned = 0;
    bool ended = false;

    void gameLogicDidBuySoldier(int id) override
    {
        bought.push_back(id);
        boughtDay.push_back(m_day());
    }
    void gameLogicDidChangeCoin(std::int64_t /*coin*/, std::int64_t change) override
    {
        // Spending arrives as a negative change and is left out: +500, -300, +200 counts as 700
        // earned.
        if (change > 0) {
            goldEarned += change;
        }
    }
    // Stops both the session loop and the loop over days, even if the schedule has time left.
    void gameLogicDidEndGameTime() override { ended = true; }

private:
    std::function<double()> m_day;
};

// Good for one run, since the counters and samples only add up. It keeps references to the
// profile, options and clock, which must outlive it, and its recorder calls back through `this`,
// so a copied Runner would still ask the first one for the day.
class Runner {
public:
    Runner(const Profile& profile, const RunOptions& options, engine::ManualClock& clock)
        : m_profile(profile), m_options(options), m_clock(clock), m_policy(profile),
          m_recorder([this] { return day(); })
    {
        m_policy.setPurchaseLog(options.purchaseLog);
    }

    RunResult run();

private:
    GameLogicManager* logic() { return GameLogicManager::sharedManager(); }
    UserDataModel* user() { return logic()->getUserData(); }
    // Seconds since the game's start.
    double now() const { return static_cast<double>(m_clock.nowMicroseconds() - m_startMicros) / 1e6; }
    double day() const { return now() / kSecondsPerDay; }
    // The last moment of the five days (stop-clock items move it), in seconds since the start.
    double gameEnd();
    // Where this run stops: the end of the game or of the shortened schedule.
    double stopAt() { return std::min(m_options.days * kSecondsPerDay, gameEnd() + 1.0); }

    void open();
    void close();
    void playSession(double until);
    void look();
    void step(std::int64_t dtMicros);
    void noteEXP();
    void sample();
    void collectCoins();
    void fightWhenReady();
    void quietSaves();

    const Profile& m_profile;
    const RunOptions& m_options;
    engine::ManualClock& m_clock;
    Policy m_policy;
    Recorder m_recorder;
    RunResult m_result;
    std::int64_t m_startMicros = 0;
    // Far enough in the past that the first look already passes the trial interval.
    double m_lastTrial = -1e18;
    double m_nextSample = 0;
};

// Asked again at each use because a purchase during a look may move the end. With a start at 0, a
// game of 432000 s and 3600 s of stopped clock, the result is 435600.
double Runner::gameEnd()
{
    UserDataModel* u = user();
    double start = static_cast<double>(u->getStartTime() - kGameStartSeconds);
    return start + static_cast<double>(UserDataModel::kGameLengthSeconds + u->getStopCountDownValue());
}

// Must be repeated after calls that may schedule the save again, which is why it follows the start
// of the logic, a fight and a trial.
void Runner::quietSaves()
{
    // The saved file plays no part in the figures; writing it every 10 s of five simulated days
    // would only cost time. Saves the rules make at once (trial, fight, closing) still happen.
    logic()->unschedule(&GameLogicManager::updateSave);
}

// Keeps only the first moment each amount was held, as later spending can bring EXP back below it.
// This is the day the EXP was there, not the day of the win, which wonDay holds.
void Runner::noteEXP()
{
    double exp = user()->getEXP();
    const double goals[2] = {UserDataModel::kBossOneEXP, UserDataModel::kBossTwoEXP};
    for (int k = 0; k < 2; ++k) {
        if (!m_result.bossDay[k] && exp >= goals[k]) {
            m_result.bossDay[k] = day();
        }
    }
}

void Runner::sample()
{
    UserDataModel* u = user();
    m_result.samples.push_back({day(), u->getEXP(), u->getBaseIncreaseEXPSpeed(),
                                static_cast<double>(u->getCoin()), u->getBaseExpSpeedOffline(true),
                                u->getNumOfLevelFeelow()});
    // Counted from now rather than from the last due time, so a long closed stretch yields one
    // sample on return and not a burst of overdue ones.
    m_nextSample = now() + m_options.sampleSeconds;
}

// The clock moves before the main loop runs, so rules that read the clock and rules that count the
// passed time see the same moment.
void Runner::step(std::int64_t dtMicros)
{
    m_clock.advanceMicroseconds(dtMicros);
    engine::Director::getInstance()->mainLoop(static_cast<float>(static_cast<double>(dtMicros) / 1e6));
    noteEXP();
    if (now() >= m_nextSample) {
        sample();
    }
}

void Runner::collectCoins()
{
    for (const CoinStruct& coin : user()->getCoinsInScreenValue()) {
        if (coin.type == CoinType::Gold) {
            logic()->collectCoin(coin.value, CoinType::Gold);
        } else {
            logic()->collectTreasure(coin);
        }
    }
}

// Fights at most once per call. After a defeat the next look tries again if the EXP is still
// enough.
void Runner::fightWhenReady()
{
    UserDataModel* u = user();
    int wins = u->getKilledBossLevel();
    std::optional<double> goal = nextFightEXP(wins);
    if (!goal || u->getEXP() < *goal) {
        return;
    }
    GameLogicManager* m = logic();
    m->beginBattleWithBoss();
    bool won = m->playWithBoss(wins + 1);
    m->endBattleWithBoss();
    quietSaves();
    if (won) {
        // `wins` was read before the fight, so the first victory goes to index 0 and the second to
        // 1; nextFightEXP gives no goal after that, which keeps the index in range.
        m_result.wonDay[wins] = day();
    }
}

// The order matters: coins first, so their gold can be spent in this look; then the fight, before
// EXP is considered for purchases; then spending, which can revive the party or change the odds
// that the trial check reads.
void Runner::look()
{
    collectCoins();
    fightWhenReady();
    m_policy.spend(now(), gameEnd());
    UserDataModel* u = user();
    if (u->getIsAlive() && now() - m_lastTrial >= m_profile.trialInterval &&
        u->getChangeToWinTrial() >= m_profile.trialChance) {
        m_lastTrial = now();
        double reward = 0;
        bool won = logic()->playGamble(reward);
        quietSaves();
        if (won) {
            ++m_result.trialsWon;
            // The reward may lift EXP over a goal, and the spending below may take it down again,
            // so it is noted in between.
            noteEXP();
            fightWhenReady();
            m_policy.spend(now(), gameEnd());
        } else {
            ++m_result.trialsLost;
        }
    }
}

// Runs from the current moment to `until`, in absolute microseconds. With looks 240 s apart and
// bursts of 20 s, it looks at 0, taps until 20, then idles in one-second steps until 240. A look
// itself takes no simulated time, so lookInterval must be above zero or the loop would stay at one
// moment.
void Runner::playSession(double until)
{
    const std::int64_t end = m_startMicros + micros(until);
    const std::int64_t lookEvery = micros(m_profile.lookInterval);
    // At least one microsecond, since a spacing of zero would tap forever without moving the
    // clock.
    const std::int64_t tapEvery = std::max<std::int64_t>(1, micros(m_profile.tapSpacing));
    std::int64_t nextLook = m_clock.nowMicroseconds();
    std::int64_t burstUntil = 0;
    while (m_clock.nowMicroseconds() < end && !m_recorder.ended) {
        std::int64_t t = m_clock.nowMicroseconds();
        if (t >= nextLook) {
            look();
            burstUntil = t + micros(m_profile.burstSeconds);
            // Advances from the planned time, not from `t`: a tap step can run slightly past a
            // look, and the delay would otherwise add up.
            nextLook += lookEvery;
            continue;
        }
        // A wiped-out party gets no taps; time then passes in idle steps, and tapping resumes if
        // it is alive again before the burst ends.
        if (t < burstUntil && user()->getIsAlive()) {
            logic()->handleUserTap();
            ++m_result.taps;
            step(std::min(tapEvery, end - t));
            continue;
        }
        // Shortened to land exactly on the next look or the session's end: 0.4 s before a look,
        // the step is 400000 microseconds. Both differences are positive here, so time always
        // advances.
        step(std::min({kMicros, nextLook - t, end - t}));
    }
}

// The clock must already stand at the session's start. EXP is not checked while the app is closed,
// so a goal passed in that time gets the day of this opening.
void Runner::open()
{
    logic()->startGameLogic();
    quietSaves();
    noteEXP();
    sample();
}

void Runner::close()
{
    logic()->stopGameLogic();
}

RunResult Runner::run()
{
    m_result.profile = m_profile.name;
    GameLogicManager* m = logic();
    m->addObserver(&m_recorder);
    m->setUserDataForTesting(UserDataModel::createDefault());
    m->startGameLogic();
    m->startNewGame();
    quietSaves();
    // now() and day() count from here, so this has to be set before the first sample, which then
    // falls on day 0.
    m_startMicros = m_clock.nowMicroseconds();
    sample();

    bool isOpen = true;
    // A profile that never opens the app plays nothing.
    bool done = m_profile.day.empty();
    // Only the inner loop can set `done`, so an empty day would repeat without end if `done` did
    // not start as true.
    for (int d = 0; !done; ++d) {
        for (const Session& session : m_profile.day) {
            double start = d * kSecondsPerDay + session.start;
            // The limit is asked again before each session. With a schedule of 2 days, a session
            // starting at 172800 s is no longer played.
            if (start >= stopAt() || m_recorder.ended) {
                done = true;
                break;
            }
            if (!isOpen) {
                // Closed time is skipped in one jump instead of being stepped through. Sessions
                // must therefore be in ascending order and not overlap, or the clock would be set
                // back.
                m_clock.setMicroseconds(m_startMicros + micros(start));
                open();
                isOpen = true;
            }
            playSession(std::min(start + session.length, stopAt()));
            close();
            isOpen = false;
        }
    }
    // Each played session ends closed, so this applies only when not a single one was played.
    if (isOpen) {
        close();
    }

    UserDataModel* u = user();
    m_result.bought = m_recorder.bought;
    m_result.boughtDay = m_recorder.boughtDay;
    m_result.goldEarned = m_recorder.goldEarned;
    m_result.finalEXP = u->getEXP();
    m_result.finalBaseSpeed = u->getBaseIncreaseEXPSpeed();
    m_result.finalGold = u->getCoin();
    m_result.fieldLevel = u->getFieldLevel();
    m_result.trialLevel = u->getTrialLevel();
    m_result.itemsBought = m_policy.getItemsBought();
    m_result.stonesBought = m_policy.getStonesBought();
    // This order is also the order of the five numbers after "held=" in detailLine.
    const CoinType kinds[5] = {CoinType::Red, CoinType::Green, CoinType::Blue, CoinType::Yellow,
                               CoinType::Special};
    for (int k = 0; k < 5; ++k) {
        m_result.stonesHeld[k] = u->getStoneCount(kinds[k]);
    }
    m_result.levelCount = u->getNumOfLevelFeelow();
    m_result.revivalsByGold = m_policy.getRevivalsByGold();
    // The manager outlives this Runner and would otherwise keep a pointer to a destroyed recorder.
    m->removeObserver(&m_recorder);
    return m_result;
}

// Two decimals of a day: 1.5 gives "1.50".
std::string days(const std::optional<double>& day)
{
    if (!day) {
        return "never";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", *day);
    return text;
}

} // namespace

// Sessions that overlap would be counted twice. Eight visits of 600 s give 4800 / 86400, about
// 0.056.
double Profile::openShare() const
{
    double open = 0;
    for (const Session& session : day) {
        open += session.length;
    }
    return open / kSecondsPerDay;
}

// Share of the open time spent tapping, counting looks as playSession makes them, with one at the
// very start. A 600 s session with looks every 240 s has ceil(2.5) = 3 looks; bursts of 20 s make
// that 60 / 600 = 0.1. Bursts longer than the gap between looks would pass 1, hence the cap.
double Profile::tapShare() const
{
    double open = 0;
    double tapping = 0;
    for (const Session& session : day) {
        double looks = std::ceil(session.length / lookInterval);
        open += session.length;
        tapping += looks * std::min(burstSeconds, session.length);
    }
    return open > 0 ? std::min(1.0, tapping / open) : 0.0;
}

// An upper estimate, since a poor chance or a wiped-out party can leave fewer tries. With
// trialInterval 300 and looks every 240 s, the spacing rounds up to 480, and a 600 s session fits
// ceil(1.25) = 2 tries, at 0 and 480.
double Profile::trialsPerDay() const
{
    // A try needs a look at least trialInterval after the last try.
    double spacing = std::ceil(trialInterval / lookInterval) * lookInterval;
    double tries = 0;
    for (const Session& session : day) {
        tries += std::ceil(session.length / spacing);
    }
    return tries;
}

// Adds the overlap of the span with each session of each day it touches. For sessions at 0 to 600
// and 7200 to 7800, the span 300 to 7500 gives 300 + 300 = 600; sessions outside it have a
// negative overlap and add 0. The search starts on the day of `from`, so a session has to end
// within its own day.
double Profile::openSecondsBetween(double from, double to) const
{
    if (to <= from) {
        return 0;
    }
    double open = 0;
    for (double d = std::floor(from / kSecondsPerDay); d * kSecondsPerDay < to; d += 1) {
        for (const Session& session : day) {
            double start = d * kSecondsPerDay + session.start;
            double overlap = std::min(to, start + session.length) - std::max(from, start);
            open += std::max(0.0, overlap);
        }
    }
    return open;
}

std::vector<Profile> standardProfiles()
{
    std::vector<Profile> profiles;

    // Open twelve hours a day, a burst of taps every four minutes.
    Profile keptOpen;
    keptOpen.name = "kept-open";
    keptOpen.day = {{0, 12 * 3600}};
    profiles.push_back(keptOpen);

    // Eight visits of ten minutes, two hours apart, closed in between.
    Profile checkIns;
    checkIns.name = "check-ins";
    // The last visit starts at 14 h, which leaves almost ten hours closed before the next day's
    // first.
    for (int visit = 0; visit < 8; ++visit) {
        checkIns.day.push_back({visit * 2.0 * 3600, 600});
    }
    profiles.push_back(checkIns);

    // One minute a day.
    Profile idle;
    idle.name = "idle";
    idle.day = {{0, 60}};
    profiles.push_back(idle);
    return profiles;
}

// The result points into the caller's vector and is valid only while that stays unchanged; null
// when no name matches, the first match when several do.
const Profile* findProfile(const std::vector<Profile>& profiles, const std::string& name)
{
    for (const Profile& profile : profiles) {
        if (profile.name == name) {
            return &profile;
        }
    }
    return nullptr;
}

RunResult runProfile(const Profile& profile, const RunOptions& options)
{
    World world(options.seed, options.tables);
    // Declared after the world, so it is destroyed first, while the clock it refers to still
    // exists.
    Runner runner(profile, options, world.clock());
    return runner.run();
}

std::string bossLine(const RunResult& result)
{
    return result.profile + " boss1=" + days(result.bossDay[0]) + " boss2=" + days(result.bossDay[1]);
}

// The set sorts the ids and drops repeats: 7, 3, 7 becomes "3,7". With nothing bought the line
// ends at the equals sign.
std::string boughtLine(const RunResult& result)
{
    std::set<int> ids(result.bought.begin(), result.bought.end());
    std::string line = result.profile + " bought=";
    bool first = true;
    for (int id : ids) {
        line += (first ? "" : ",") + std::to_string(id);
        first = false;
    }
    return line;
}

std::string detailLine(const RunResult& result)
{
    char text[512];
    // "trials" reads won / tried, so 3 wins and 2 losses show as 3/5. Text beyond 511 characters
    // is cut off, and the "won" days at the end would go first.
    std::snprintf(text, sizeof text,
                  "%s exp=%.6g speed=%.6g gold=%lld earned=%lld field=%d trial=%d trials=%d/%d revivals=%d "
                  "items=%d stones=%d held=%d/%d/%d/%d/%d levels=%d taps=%lld won=%s/%s",
                  result.profile.c_str(), result.finalEXP, result.finalBaseSpeed,
                  static_cast<long long>(result.finalGold), static_cast<long long>(result.goldEarned),
                  result.fieldLevel, result.trialLevel, result.trialsWon,
                  result.trialsWon + result.trialsLost, result.revivalsByGold, result.itemsBought,
                  result.stonesBought, result.stonesHeld[0], result.stonesHeld[1], result.stonesHeld[2],
                  result.stonesHeld[3], result.stonesHeld[4], result.levelCount, result.taps,
                  days(result.wonDay[0]).c_str(), days(result.wonDay[1]).c_str());
    return text;
}

std::string firstBoughtLine(const RunResult& result)
{
    std::string line = result.profile + " first=";
    for (std::size_t i = 0; i < result.bought.size(); ++i) {
        char entry[48];
        std::snprintf(entry, sizeof entry, "%s%d@%.2f", i ? "," : "", result.bought[i], result.boughtDay[i]);
        line += entry;
    }
    return line;
}

// Loads the tables and purges the manager afterwards, so it must not be called while a run is
// using them. The ids are copied as plain numbers and survive the purge.
std::vector<int> unboughtSoldiers(const std::vector<RunResult>& results,
                                  const ModelManager::TableFiles& tables)
{
    std::set<int> bought;
    for (const RunResult& result : results) {
        bought.insert(result.bought.begin(), result.bought.end());
    }
    ModelManager::loadFromFiles(tables);
    std::set<int> never;
    for (const auto& [id, object] : *ModelManager::sharedManager()->getSoldierDictionary()) {
        auto* row = dynamic_cast<SoldierModel*>(object.get());
        SoldierType type = row ? row->getType() : SoldierType::None;
        // Click and Offline soldiers are left out, so one of those that nobody bought is not
        // reported; a row of another class counts as None.
        bool counted =
            type == SoldierType::Fellow || type == SoldierType::SpecialAttack || type == SoldierType::Monster;
        if (counted && bought.count(static_cast<int>(id)) == 0) {
            never.insert(static_cast<int>(id));
        }
    }
    ModelManager::purgeManager();
    return {never.begin(), never.end()};
}

// Lines are grouped by kind, not by profile, and the "unbought" line covers all the results
// together: a soldier bought in just one run is not listed.
std::string report(const std::vector<RunResult>& results, const ModelManager::TableFiles& tables,
                   bool details)
{
    std::string text;
    for (const RunResult& result : results) {
        text += bossLine(result) + "\n";
    }
    for (const RunResult& result : results) {
        text += boughtLine(result) + "\n";
    }
    std::string never;
    for (int id : unboughtSoldiers(results, tables)) {
        never += (never.empty() ? "" : ",") + std::to_string(id);
    }
    text += "unbought=" + (never.empty() ? std::string("none") : never) + "\n";
    if (details) {
        for (const RunResult& result : results) {
            text += detailLine(result) + "\n" + firstBoughtLine(result) + "\n";
        }
    }
    return text;
}

// Only joins paths; whether the files exist shows when they are loaded.
ModelManager::TableFiles tablesIn(const std::string& folder)
{
    std::filesystem::path dir(folder);
    ModelManager::TableFiles files;
    files.soldiers = (dir / "fellows.plist").string();
    files.items = (dir / "items.plist").string();
    files.fields = (dir / "items_fields.plist").string();
    files.trials = (dir / "trial.plist").string();
    return files;
}

} // namespace balance
