/*
 * Gives the rule tests a controlled world and turns what the game reports into text they can
 * compare. SetUp puts the fixture's own clock, seeds, folder, data tables and platform backends in
 * place, then startFreshGame registers the observer and begins a game on them, so SetUp has to
 * come first. From there frames and jumpFrame move time forward, the game's callbacks land as
 * lines in RecordingObserver::events, and only and shown pick lines out of the recordings by their
 * first word.
 */
#include "LogicTestSupport.h"

#include "Logic/GameRulesReset.h"
#include "Storage/SavedGameStore.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"

#include <cstdio>

namespace logictest {

namespace {
// Six significant digits hide rounding noise: 0.1 + 1 reads "1.1" and 280.0 reads "280". Large
// values switch to an exponent, so 1e9 reads "1e+09".
std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string enemyText(const EnemyStruct& enemy)
{
    // Types other than Rare, None included, read "normal".
    return std::to_string(enemy.id) + (enemy.type == EnemyType::Rare ? " rare " : " normal ") +
           number(enemy.exp);
}

} // namespace

// Background saves run on their own threads; a test does not end before they wrote (or failed).
void LogicTest::waitForPendingSaves()
{
    EXPECT_TRUE(SavedGameStore::waitForSavesInFlight(30.0));
}

std::vector<std::string> RecordingObserver::only(const std::string& name) const
{
    std::vector<std::string> found;
    for (const std::string& line : events) {
        // rfind from position 0 can match at the very start and nowhere else. The added space
        // keeps out longer names with the same beginning, and the equality test catches events
        // without arguments, such as "Party".
        if (line == name || line.rfind(name + " ", 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

void RecordingObserver::gameLogicDidChangeCoin(std::int64_t coin, std::int64_t change)
{
    add("Coin " + std::to_string(coin) + " " + std::to_string(change));
}
void RecordingObserver::gameLogicDidChangeEXP(double exp)
{
    add("EXP " + number(exp));
}
void RecordingObserver::gameLogicDidChangeEXPIncreaseSpeed(double speed)
{
    add("Speed " + number(speed));
}
void RecordingObserver::gameLogicDidUpgradeSoldier(int id, int level)
{
    add("Upgrade " + std::to_string(id) + " " + std::to_string(level));
}
void RecordingObserver::gameLogicDidCreateStone(CoinType kind, std::int64_t value)
{
    add("CreateStone " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(value));
}
void RecordingObserver::gameLogicDidDisappearStone(CoinType kind, std::int64_t value)
{
    add("DisappearStone " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(value));
}
void RecordingObserver::gameLogicDidAppearEnemy(EnemyStruct enemy)
{
    add("Appear " + enemyText(enemy));
}
void RecordingObserver::gameLogicDidDisappearEnemy(EnemyStruct enemy)
{
    add("Disappear " + enemyText(enemy));
}

std::vector<std::string> RecordingNotifications::shown() const
{
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        if (call.rfind("show ", 0) == 0) {
            found.push_back(call);
        }
    }
    return found;
}

ModelManager::TableFiles LogicTest::fixtureTables()
{
    ModelManager::TableFiles files;
    files.soldiers = quilltest::fixturePath("Classes/Logic/fixtures/rules/fellows.plist").string();
    files.items = quilltest::fixturePath("Classes/Logic/fixtures/rules/items.plist").string();
    files.fields = quilltest::fixturePath("Classes/Logic/fixtures/rules/items_fields.plist").string();
    files.trials = quilltest::fixturePath("Classes/Logic/fixtures/rules/trial.plist").string();
    return files;
}

void LogicTest::SetUp()
{
    resetGameRules();
    engine::Clock::setSource(&m_clock);
    engine::Random::srand48(7);
    engine::Random::seedArc4random(7);
    engine::FileUtils::getInstance()->setWritablePath(m_writable.path().string() + "/");
    ModelManager::loadFromFiles(fixtureTables());
    LocalNotification::setBackend(&m_notifications);
    EngineExt::NativeInterface::setBackend(&m_native);
}

void LogicTest::TearDown()
{
    resetGameRules();
}

void LogicTest::startFreshGame()
{
    // Registered before the logic starts, so events raised during the start are recorded too; a
    // test that wants a blank list clears it afterwards.
    manager()->addObserver(&m_observer);
    // A fresh player rather than whatever an earlier step of the test saved.
    manager()->setUserDataForTesting(UserDataModel::createDefault());
    manager()->startGameLogic();
    ASSERT_TRUE(manager()->startNewGame());
}

void LogicTest::frames(int count, float dt)
{
    for (int i = 0; i < count; ++i) {
        // Moved first, so that code reading the clock during the step sees the time at the frame's
        // end.
        m_clock.advanceSeconds(dt);
        engine::Director::getInstance()->mainLoop(dt);
    }
}

// The engine gets the whole gap in a single step: jumpFrame(60) runs one loop, where frames(60, 1)
// runs sixty.
void LogicTest::jumpFrame(double seconds)
{
    m_clock.advanceSeconds(seconds);
    engine::Director::getInstance()->mainLoop(static_cast<float>(seconds));
}

} // namespace logictest
