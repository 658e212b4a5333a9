// CPU cost of one battlefield frame with the full cast (see CastScene.h): the frame's update (timers,
// actions, the HUD) and its batching (the scene visited into the batch renderer, no GL), after 120
// warm frames; the draw calls of a frame (one per run of one texture in drawing order); and the
// heap allocations per frame, counted by replacing the global operator new, over all measured
// frames and over their second half (by then every figure has been through its whole cycle of hits,
// death and return once, so what is left there is what the cast allocates for ever).
//
// Prints `name: value` lines. Exits 1 when the frame drew nothing or the cast is incomplete, so a
// fast figure cannot come from an empty scene. QUILL_BENCH_SMOKE=1 runs a few frames only.
#include "CastScene.h"
// This benchmark counts its heap allocations: the counting operator new is defined here.
#define QUILLTEST_COUNTING_ALLOCATOR
#include "CountingAllocator.h"
#include "Scenes/GameScreensReset.h"
#include "engine/base/Random.h"
#include "engine/draw/BatchRenderer.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelTTF.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#ifndef QUILL_ASSETS_DIR
#error "QUILL_ASSETS_DIR must name the built resources folder"
#endif

namespace {

using Steady = std::chrono::steady_clock;
constexpr float kFrameTime = 1.0f / 60;
constexpr double kFrameBudgetMicroseconds = 1e6 / 60;

const char* const kAtlases[] = {"main_gameimage_character.plist", "main_gameimage_bg.plist",
                                "main_gameimage_ui.plist",        "main_gameimage_item.plist",
                                "main_gameimage_alchemy.plist",   "main_gameimage_back_boss.plist",
                                "main_gameimage_back2.plist"};

// Texture changes in submission order: what the GL renderer turns into draw calls.
class RunCounter : public engine::Renderer {
public:
    void submitQuads(engine::Texture2D* texture, engine::BlendFunc blend, const engine::Quad*,
                     std::size_t count) override
    {
        if (runs == 0 || texture != m_last || !(blend == m_blend)) {
            ++runs;
        }
        m_last = texture;
        m_blend = blend;
        quads += count;
    }
    void submitTriangles(engine::Texture2D*, engine::BlendFunc, const engine::Vertex*, std::size_t,
                         const std::uint16_t*, std::size_t) override
    {
        ++runs;
        m_last = nullptr;
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    int runs = 0;
    std::size_t quads = 0;

private:
    engine::Texture2D* m_last = nullptr;
    engine::BlendFunc m_blend{};
};

// Sets the engine up as the game does at launch (320 points across a 640 × 960 frame).
bool setUpEngine()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(QUILL_ASSETS_DIR);
    files->setSearchPaths({"iphonehd", "animation_data"});
    engine::Drawing::installImageLoader();
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(kFrameTime);
    director->setFrameSize(engine::Size(640, 960));
    director->setContentScaleFactor(2.0f);
    director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FixedWidth);
    for (const char* atlas : kAtlases) {
        if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas)) {
            std::fprintf(stderr, "atlas %s not found under %s\n", atlas, QUILL_ASSETS_DIR);
            return false;
        }
    }
    return true;
}

double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    std::size_t index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    return samples[index];
}

int visibleLabels(const castscene::CastScene& cast)
{
    int count = 0;
    for (const auto& child : cast.field->getChildren()) {
        if (dynamic_cast<engine::LabelTTF*>(child.get()) && child->isVisible()) {
            ++count;
        }
    }
    return count;
}

} // namespace

int main()
{
    const char* smokeSetting = std::getenv("QUILL_BENCH_SMOKE");
    const bool smoke = smokeSetting && std::strcmp(smokeSetting, "1") == 0;
    const int warmFrames = smoke ? 5 : 120;
    const int measuredFrames = smoke ? 10 : 3000;

    if (!setUpEngine()) {
        return 1;
    }
    engine::Random::srand48(1);
    engine::Random::seedArc4random(1);
    castscene::CastScene cast = castscene::makeCastScene();
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(cast.scene);

    engine::BatchRenderer batch;
    int frame = 0;
    auto runFrame = [&] {
        castscene::tapFrame(cast, frame++);
        director->mainLoop(kFrameTime);
        batch.discardCommands();
        director->drawScene(batch);
    };
    for (int i = 0; i < warmFrames; ++i) {
        runFrame();
    }

    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(measuredFrames));
    std::vector<long long> allocations;
    allocations.reserve(static_cast<std::size_t>(measuredFrames));
    std::vector<int> inFlight;
    inFlight.reserve(static_cast<std::size_t>(measuredFrames));
    std::size_t commands = 0;
    for (int i = 0; i < measuredFrames; ++i) {
        const long long before = quilltest::heapAllocations();
        const Steady::time_point start = Steady::now();
        runFrame();
        const Steady::time_point end = Steady::now();
        allocations.push_back(quilltest::heapAllocations() - before);
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        commands += batch.getCommands().size();
        inFlight.push_back(visibleLabels(cast));
    }

    RunCounter runs;
    director->drawScene(runs);

    long long totalAllocations = 0;
    long long framesWithAllocations = 0;
    long long mostInAFrame = 0;
    long long lateFramesWithAllocations = 0;
    for (std::size_t i = 0; i < allocations.size(); ++i) {
        const long long count = allocations[i];
        totalAllocations += count;
        framesWithAllocations += count > 0 ? 1 : 0;
        mostInAFrame = std::max(mostInAFrame, count);
        lateFramesWithAllocations += count > 0 && i >= allocations.size() / 2 ? 1 : 0;
    }
    double labels = 0;
    for (int count : inFlight) {
        labels += count;
    }
    const double median = percentile(micros, 0.5);
    const double frames = static_cast<double>(measuredFrames);

    std::printf("cast_build_type: %s\n", QUILL_BENCH_BUILD_TYPE);
    std::printf("cast_figures: %d\n", cast.figures);
    std::printf("cast_frames_measured: %d\n", measuredFrames);
    std::printf("cast_floating_labels_in_flight_mean: %.1f\n", labels / frames);
    std::printf("cast_quads_per_frame: %zu\n", runs.quads);
    std::printf("cast_draw_calls_per_frame: %d\n", runs.runs);
    std::printf("cast_batched_commands_per_frame: %.1f\n", static_cast<double>(commands) / frames);
    std::printf("cast_update_batch_us_median: %.2f\n", median);
    std::printf("cast_update_batch_us_p99: %.2f\n", percentile(micros, 0.99));
    std::printf("cast_update_batch_frame_budget_percent_median: %.3f\n",
                100 * median / kFrameBudgetMicroseconds);
    std::printf("cast_heap_allocations_per_frame_mean: %.2f\n",
                static_cast<double>(totalAllocations) / frames);
    std::printf("cast_frames_with_heap_allocations: %lld\n", framesWithAllocations);
    std::printf("cast_heap_allocations_most_in_a_frame: %lld\n", mostInAFrame);
    std::printf("cast_frames_with_heap_allocations_second_half: %lld of %d\n", lateFramesWithAllocations,
                measuredFrames - measuredFrames / 2);

    const bool complete =
        cast.figures == 8 + 1 + 6 + 25 + 1 && runs.quads >= static_cast<std::size_t>(cast.figures);
    resetGameScreens();
    if (!complete || commands == 0) {
        std::fprintf(stderr, "the cast frame is incomplete (%d figures, %zu quads)\n", cast.figures,
                     runs.quads);
        return 1;
    }
    return 0;
}
