// A seeded battlefield-like run pinned by a hash: a fresh game on the game's own data tables, a
// settable clock and seeded generators, 600 frames of 1/60 s through the director's main loop, taps
// injected as touches at fixed frames and a coin picked up now and then. A touch layer stands in
// for the battlefield screen: it taps, shows a shaking node per enemy, a falling node per coin and
// a rising spark per tap, so the scheduler and the actions move what the hash covers.
//
// The hash covers the saved record's JSON text, every event the game logic announced, and the
// position, rotation, scale and opacity of every node of the scene. A deliberate change of the
// rules, the tables or the engine changes it: check that the change is the one intended, then
// replace kPinnedHash with the hash the failure prints.
#include "LogicTestSupport.h"
#include "Storage/JSONUtils.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstdio>

namespace logictest {
namespace {

constexpr const char* kPinnedHash = "5383262007000741";
constexpr int kFrames = 600;
constexpr float kFrame = 1.0f / 60;
constexpr long kSeed = 20240601;

using engine::Vec2;

// The stand-in battlefield.
class Battlefield : public engine::Layer, public GameLogicObserver {
public:
    ~Battlefield() override = default;

    int taps = 0;
    int enemiesShown = 0;

    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override
    {
        for (engine::Touch* touch : touches) {
            ++taps;
            GameLogicManager::sharedManager()->handleUserTap();
            engine::RefPtr<engine::Node> spark = engine::Node::create();
            spark->setPosition(touch->getLocation());
            spark->runAction(engine::Sequence::create(
                {engine::Spawn::create({engine::MoveBy::create(0.3f, Vec2(0, 30)),
                                        engine::FadeOut::create(0.3f), engine::RotateBy::create(0.3f, 90)}),
                 engine::RemoveSelf::create()}));
            addChild(spark, 3);
        }
    }

    void gameLogicDidAppearEnemy(EnemyStruct enemy) override
    {
        engine::RefPtr<engine::Node> node = engine::Node::create();
        node->setPosition(40.0f + static_cast<float>(enemy.id % 10) * 24,
                          300.0f + 10.0f * (enemiesShown % 5));
        node->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveBy::create(0.05f, Vec2(-2, 0)), engine::MoveBy::create(0.05f, Vec2(2, 0)),
             engine::DelayTime::create(0.3f)})));
        addChild(node, 1, enemy.id);
        ++enemiesShown;
    }

    void gameLogicDidDisappearEnemy(EnemyStruct enemy) override
    {
        if (engine::Node* node = getChildByTag(enemy.id)) {
            node->setTag(-1);
            node->stopAllActions();
            node->runAction(
                engine::Sequence::create({engine::FadeOut::create(0.2f), engine::RemoveSelf::create()}));
        }
    }

    void gameLogicDidCreateCoin(std::int64_t value) override
    {
        engine::RefPtr<engine::Node> coin = engine::Node::create();
        coin->setPosition(100.0f + static_cast<float>(value % 7) * 20, 400);
        coin->runAction(engine::Sequence::create(
            {engine::MoveBy::create(0.4f, Vec2(0, -60)), engine::ScaleTo::create(0.1f, 1.2f)}));
        addChild(coin, 2);
    }
};

// Position, rotation, scale and opacity of every node below `node`, depth first.
void describeNodes(const engine::Node* node, std::string& out)
{
    for (const engine::RefPtr<engine::Node>& child : node->getChildren()) {
        char line[160];
        std::snprintf(line, sizeof line, "%d %.9g %.9g %.9g %.9g %d\n", child->getTag(),
                      static_cast<double>(child->getPosition().x),
                      static_cast<double>(child->getPosition().y), static_cast<double>(child->getRotation()),
                      static_cast<double>(child->getScale()), child->getOpacity());
        out += line;
        describeNodes(child.get(), out);
    }
}

struct RunResult {
    std::string hash;
    int taps = 0;
    int enemiesShown = 0;
    std::size_t events = 0;
    std::size_t nodes = 0;
    double exp = 0;
};

class DeterminismTest : public LogicTest {
protected:
    RunResult run()
    {
        // The game's own tables rather than the small fixtures, so their changes show too.
        ModelManager::TableFiles tables;
        const std::string data = (quilltest::sourceDir() / "assets" / "data").string() + "/";
        tables.soldiers = data + "fellows.plist";
        tables.items = data + "items.plist";
        tables.fields = data + "items_fields.plist";
        tables.trials = data + "trial.plist";
        ModelManager::loadFromFiles(tables);
        m_clock.setMicroseconds(kStartSeconds * 1'000'000);
        engine::Random::srand48(kSeed);
        engine::Random::seedArc4random(kSeed);

        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        auto field = engine::makeRef<Battlefield>();
        EXPECT_TRUE(field->init());
        field->setTouchEnabled(true);
        scene->addChild(field);
        engine::Director::getInstance()->runWithScene(scene);
        manager()->addObserver(field.get());
        startFreshGame();

        engine::TouchInjector fingers;
        for (int frame = 0; frame < kFrames; ++frame) {
            // Bursts of taps, as a player gives them, at places of the field.
            if ((frame >= 30 && frame < 150 && frame % 6 == 0) ||
                (frame >= 400 && frame < 480 && frame % 4 == 0)) {
                fingers.tap(
                    Vec2(60.0f + static_cast<float>(frame % 200), 250.0f + static_cast<float>(frame % 37)));
            }
            // Now and then the newest coin on the field is picked up.
            if (frame % 120 == 119) {
                std::vector<CoinStruct> coins = user()->getCoinsInScreenValue();
                if (!coins.empty()) {
                    manager()->collectCoin(coins.back().value, coins.back().type);
                }
            }
            frames(1, kFrame);
        }

        std::string nodes;
        describeNodes(scene.get(), nodes);
        std::string events;
        for (const std::string& line : m_observer.events) {
            events += line + "\n";
        }
        std::string record = JSONUtils::JSONStringFromParamsDictionary(user()->toDictionary());
        std::uint64_t hash = quilltest::fnv1a64(record);
        hash = quilltest::fnv1a64(events, hash);
        hash = quilltest::fnv1a64(nodes, hash);

        RunResult result;
        result.hash = quilltest::hashText(hash);
        result.taps = field->taps;
        result.enemiesShown = field->enemiesShown;
        result.events = m_observer.events.size();
        result.nodes = static_cast<std::size_t>(std::count(nodes.begin(), nodes.end(), '\n'));
        result.exp = user()->getEXP();

        manager()->removeObserver(field.get());
        manager()->removeObserver(&m_observer);
        GameLogicManager::resetForTesting();
        waitForPendingSaves();
        engine::resetEngine();
        m_observer.clear();
        return result;
    }
};

TEST_F(DeterminismTest, ASeededRunOfTenSecondsGivesThePinnedHash)
{
    RunResult result = run();
    // The run must have played: taps heard, enemies shown, EXP earned, nodes on the field.
    // Every injected touch reached the layer.
    EXPECT_EQ(result.taps, 40);
    EXPECT_GT(result.enemiesShown, 0);
    EXPECT_GT(result.exp, 0);
    EXPECT_GT(result.nodes, 1u);
    EXPECT_GT(result.events, 10u);
    EXPECT_EQ(result.hash, kPinnedHash) << "the seeded run now hashes to " << result.hash
                                        << "; if the change is intended, pin it in kPinnedHash";
}

TEST_F(DeterminismTest, TheRunDependsOnlyOnItsSeed)
{
    // The same run twice in one process: what the pin rests on.
    RunResult first = run();
    SetUp();
    RunResult second = run();
    EXPECT_EQ(second.hash, first.hash);
    EXPECT_EQ(second.taps, first.taps);
}

} // namespace
} // namespace logictest
