// Per-frame cost of the scene graph on a battlefield-sized tree: drawing (visit and sprite quads),
// stepping the scheduler, and the pooled-sprite churn of adding and removing children of a running
// layer. Prints `name: value` lines (nanoseconds), and the heap allocations of steady scheduler
// frames (global operator new is replaced by a counting one) beside the updates those frames ran.
#include "BenchSmoke.h"
// This benchmark counts its heap allocations: the counting operator new is defined here.
#define QUILLTEST_COUNTING_ALLOCATOR
#include "CountingAllocator.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

double nanosecondsPer(Steady::duration elapsed, long count)
{
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / count;
}

// Counts quads so the work cannot be optimised away.
class CountingRenderer : public engine::Renderer {
public:
    void submitQuads(engine::Texture2D*, engine::BlendFunc, const engine::Quad* quads,
                     std::size_t count) override
    {
        quadCount += count;
        checksum += static_cast<double>(quads[0].tr.position.x);
    }
    void submitTriangles(engine::Texture2D*, engine::BlendFunc, const engine::Vertex*, std::size_t,
                         const std::uint16_t*, std::size_t) override
    {
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    std::size_t quadCount = 0;
    double checksum = 0;
};

} // namespace

int main()
{
    engine::Director* director = engine::Director::getInstance();
    director->setContentScaleFactor(2);
    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::createPlaceholder(1024, 1024);
    engine::RefPtr<engine::SpriteFrame> frame =
        engine::SpriteFrame::create(texture, engine::Rect(0, 0, 64, 64));

    // Five layers of 100 sprites, half of them with a child label-sized sprite.
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    director->runWithScene(scene);
    std::vector<engine::Node*> layers;
    for (int l = 0; l < 5; ++l) {
        engine::RefPtr<engine::Node> layer = engine::Node::create();
        layer->setCascadeOpacityEnabled(true);
        scene->addChild(layer, l, l);
        layers.push_back(layer.get());
        for (int i = 0; i < 100; ++i) {
            engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrame(frame);
            sprite->setPosition(static_cast<float>(i * 3 % 320), static_cast<float>(i * 7 % 480));
            sprite->setRotation(static_cast<float>(i));
            if (i % 2 == 0) {
                sprite->addChild(engine::Sprite::createWithSpriteFrame(frame), 1);
            }
            layer->addChild(sprite, i % 3 - 1);
        }
    }

    CountingRenderer renderer;
    const int kDrawFrames = bench::count(2000, 5);
    Steady::time_point start = Steady::now();
    for (int f = 0; f < kDrawFrames; ++f) {
        director->drawScene(renderer);
    }
    double drawNs = nanosecondsPer(Steady::now() - start, kDrawFrames);
    std::printf("draw_frame_750_sprites_ns: %.0f\n", drawNs);
    std::printf("draw_per_sprite_ns: %.1f\n", drawNs / 750);

    // 300 every-frame timers, 200 timers of mixed intervals and 100 per-frame node updates.
    std::vector<engine::RefPtr<engine::Node>> owners;
    long calls = 0;
    long updates = 0;
    for (int i = 0; i < 500; ++i) {
        engine::RefPtr<engine::Node> node = engine::Node::create();
        scene->addChild(node);
        if (i < 300) {
            node->schedule([&calls](float) { ++calls; }, "frame");
        } else {
            node->schedule([&calls](float) { ++calls; }, "timer", 0.05f * static_cast<float>(i % 20 + 1));
        }
        owners.push_back(node);
    }
    class Updating : public engine::Node {
    public:
        explicit Updating(long* counter) : m_counter(counter) {}
        void update(float) override { ++*m_counter; }

    private:
        long* m_counter;
    };
    for (int i = 0; i < 100; ++i) {
        engine::RefPtr<engine::Node> node = engine::makeRef<Updating>(&updates);
        scene->addChild(node);
        node->scheduleUpdateWithPriority(i % 3);
        owners.push_back(node);
    }
    const int kSchedulerFrames = bench::count(5000, 5);
    start = Steady::now();
    for (int f = 0; f < kSchedulerFrames; ++f) {
        director->mainLoop(1.0f / 60);
    }
    std::printf("main_loop_500_scheduled_ns: %.0f\n",
                nanosecondsPer(Steady::now() - start, kSchedulerFrames));

    // The same frames again, counting heap allocations: the scheduler copies nothing per frame.
    // The work done is printed beside the count, so a zero cannot come from frames doing nothing.
    constexpr int kCountedFrames = 600;
    const long callsBefore = calls;
    const long updatesBefore = updates;
    const long long allocationsBefore = quilltest::heapAllocations();
    for (int f = 0; f < kCountedFrames; ++f) {
        director->mainLoop(1.0f / 60);
    }
    const long long steadyAllocations = quilltest::heapAllocations() - allocationsBefore;
    // All the allocations of the counted frames, not an average that could round a few down to 0.
    std::printf("scheduler_steady_frame_allocations: %lld\n", steadyAllocations);
    std::printf("scheduler_steady_frames: %d\n", kCountedFrames);
    std::printf("scheduler_steady_updates_run: %ld\n", updates - updatesBefore);
    std::printf("scheduler_steady_timer_firings: %ld\n", calls - callsBefore);

    // Pool churn: a sprite taken from a pool, shown on a running layer, then removed again.
    std::vector<engine::RefPtr<engine::Sprite>> pool;
    for (int i = 0; i < 16; ++i) {
        pool.push_back(engine::Sprite::createWithSpriteFrame(frame));
    }
    const int kChurn = bench::count(200000, 100);
    start = Steady::now();
    for (int i = 0; i < kChurn; ++i) {
        engine::Sprite* sprite = pool[static_cast<std::size_t>(i % 16)];
        layers[2]->addChild(pool[static_cast<std::size_t>(i % 16)], 1, 16);
        layers[2]->removeChild(sprite, false);
    }
    std::printf("add_remove_child_running_ns: %.0f\n", nanosecondsPer(Steady::now() - start, kChurn));

    std::printf("checksum: %.0f\n",
                renderer.checksum +
                    static_cast<double>(calls + updates + static_cast<long>(renderer.quadCount)));
    return 0;
}
