// A small scene driven through frames with no window: a field whose timer removes one of its
// enemies and finally moves on to the next scene.
#include "SceneTestSupport.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using engine::Node;
using engine::RefPtr;
using engine::Scene;
using scenetest::ProbeNode;

namespace {

// A node that leaves evidence of three things: its updates in ticks, its drawing through its id,
// and its destruction through a flag that outlives it.
class Enemy : public Node {
public:
    static RefPtr<Enemy> create(int id, std::shared_ptr<bool> destroyed)
    {
        auto enemy = engine::makeRef<Enemy>();
        enemy->m_id = id;
        enemy->m_destroyed = std::move(destroyed);
        return enemy;
    }
    // Writes through the flag without a check, so create() must be given a non-null one.
    ~Enemy() override { *m_destroyed = true; }
    void update(float) override { ++ticks; }
    void draw(engine::Renderer& renderer, const engine::AffineTransform&) override
    {
        engine::Quad quad;
        // The id travels in the red channel, where the recording renderer's drawnIds() finds it;
        // it has to fit in 8 bits.
        quad.bl.color = engine::Color4B(static_cast<std::uint8_t>(m_id), 0, 0, 255);
        renderer.submitQuads(nullptr, engine::BlendFunc::straightAlpha(), &quad, 1);
    }
    int ticks = 0;

private:
    int m_id = 0;
    std::shared_ptr<bool> m_destroyed;
};

using SceneDrive = scenetest::DirectorTest;

TEST_F(SceneDrive, FieldTimerRemovesAnEnemyAndMovesOn)
{
    constexpr float kFrame = 1.0f / 30;
    RefPtr<Scene> battle = Scene::create();
    RefPtr<Scene> next = Scene::create();
    RefPtr<ProbeNode> field = ProbeNode::create(1);
    battle->addChild(field, 0, 1000);

    std::vector<std::shared_ptr<bool>> destroyed;
    // Plain pointers on purpose: an owning reference here would keep the removed enemy alive and
    // its flag false.
    std::vector<Enemy*> enemies;
    for (int id = 2; id <= 4; ++id) {
        destroyed.push_back(std::make_shared<bool>(false));
        RefPtr<Enemy> enemy = Enemy::create(id, destroyed.back());
        enemy->scheduleUpdate();
        // Ten seconds outlast the two seconds of the test, so the fades are still running when the
        // scene is replaced.
        enemy->runAction(engine::FadeOut::create(10.0f));
        enemies.push_back(enemy.get());
        field->addChild(enemy, 1, 1);
    }
    // The enemies were all added with tag 1; a tag of its own lets the timer pick out the one with
    // id 3.
    enemies[1]->setTag(3);

    int waves = 0;
    int ticksOfRemovedEnemy = -1;
    std::vector<std::uint64_t> waveFrames;
    // The call-back captures a plain pointer, so the field's own timer does not hold a reference
    // to the field.
    Node* rawField = field.get();
    field->schedule(
        [&, rawField](float) {
            ++waves;
            // The total does not yet include the frame in progress, hence the + 1. At 1/30 s a
            // frame, 0.5 s is 15 frames.
            waveFrames.push_back(director()->getTotalFrames() + 1);
            if (waves == 2) {
                // Read before the removal, which destroys the enemy.
                ticksOfRemovedEnemy = static_cast<Enemy*>(rawField->getChildByTag(3))->ticks;
                rawField->removeChildByTag(3);
            }
            if (waves == 4) {
                director()->replaceScene(next);
            }
        },
        "wave", 0.5f);

    ASSERT_TRUE(director()->runWithScene(battle));
    for (int frame = 1; frame <= 60; ++frame) {
        director()->mainLoop(kFrame);
        // From here on enemies[1] dangles; the later checks use only indices 0 and 2.
        if (frame == 30) {
            ASSERT_TRUE(*destroyed[1]) << "the removed enemy had no other owner";
        }
        if (frame == 45) {
            scenetest::RecordingRenderer renderer;
            director()->drawScene(renderer);
            EXPECT_EQ(renderer.drawnIds(), (std::vector<int>{1, 2, 4}));
            EXPECT_LT(enemies[0]->getOpacity(), 255) << "the enemies' fades ran";
        }
    }
    // Updates run before timers: the enemy had its update of the frame it was removed in.
    EXPECT_EQ(ticksOfRemovedEnemy, 30);
    EXPECT_EQ(waves, 4);
    EXPECT_EQ(waveFrames, (std::vector<std::uint64_t>{15, 30, 45, 60}));
    // Includes frame 60: the updates had already run when that frame's timer asked for the next
    // scene.
    EXPECT_EQ(enemies[0]->ticks, 60);
    EXPECT_EQ(enemies[2]->ticks, 60);
    EXPECT_EQ(field->getChildrenCount(), 2u);

    // The battle left: its timers and the enemies' updates are gone, the new scene runs.
    EXPECT_EQ(director()->getRunningScene(), next.get());
    EXPECT_FALSE(battle->isRunning());
    EXPECT_FALSE(field->isScheduled("wave"));
    EXPECT_FALSE(enemies[0]->isUpdateScheduled());
    EXPECT_EQ(enemies[0]->numberOfRunningActions(), 0u);
    // One more frame shows that the old scene's updates really stopped: ticks stays at 60.
    director()->mainLoop(kFrame);
    EXPECT_EQ(enemies[0]->ticks, 60);
    EXPECT_FALSE(*destroyed[0]) << "still owned by the field, which the test keeps";
}

} // namespace
