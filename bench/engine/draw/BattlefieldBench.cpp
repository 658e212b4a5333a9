// Visit-and-batch cost of a battlefield-like screen per frame, and its draw calls: CPU alone (the
// batch built and thrown away) and with the GL renderer drawing it offscreen (Mesa llvmpipe).
// Prints `name: value` lines; exits 1 when the GL frames drew nothing. QUILL_BENCH_SMOKE=1 runs a
// few frames of each figure.
#include "BattlefieldScene.h"
#include "engine/draw/BatchRenderer.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/OffscreenContext.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

double microseconds(Steady::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// Texture changes in submission order, counted apart from the batcher.
class RunCounter : public engine::Renderer {
public:
    void submitQuads(engine::Texture2D* texture, engine::BlendFunc blend, const engine::Quad*,
                     std::size_t) override
    {
        if (runs == 0 || texture != m_last || !(blend == m_blend)) {
            ++runs;
        }
        m_last = texture;
        m_blend = blend;
    }
    void submitTriangles(engine::Texture2D*, engine::BlendFunc, const engine::Vertex*, std::size_t,
                         const std::uint16_t*, std::size_t) override
    {
        ++runs;
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    int runs = 0;

private:
    engine::Texture2D* m_last = nullptr;
    engine::BlendFunc m_blend{};
};

// The median of `rounds` timings of `frames` frames, per frame. `settle` runs after each frame
// outside the timing (waiting for the GL driver, so no frame is timed against a queue of others).
template <typename Frame, typename Settle>
double medianMicrosecondsPerFrame(int rounds, int frames, Frame frame, Settle settle)
{
    std::vector<double> samples;
    int counter = 0;
    for (int round = 0; round < rounds; ++round) {
        Steady::duration spent{};
        for (int i = 0; i < frames; ++i) {
            Steady::time_point start = Steady::now();
            frame(counter++);
            spent += Steady::now() - start;
            settle();
        }
        samples.push_back(microseconds(spent) / frames);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

template <typename Frame> double medianMicrosecondsPerFrame(int rounds, int frames, Frame frame)
{
    return medianMicrosecondsPerFrame(rounds, frames, frame, [] {});
}

// Rounds × frames of each figure; a smoke run (QUILL_BENCH_SMOKE=1) only checks that all of it runs.
struct Sizes {
    int cpuRounds = 25, cpuFrames = 2000;
    int submitRounds = 9, submitFrames = 200;
    int finishedRounds = 5, finishedFrames = 40;
};

Sizes sizes()
{
    const char* smoke = std::getenv("QUILL_BENCH_SMOKE");
    if (smoke && std::strcmp(smoke, "1") == 0) {
        return {3, 20, 3, 5, 3, 3};
    }
    return {};
}

} // namespace

int main()
{
    const Sizes size = sizes();
    drawbench::Battlefield field = drawbench::makeBattlefield();

    RunCounter counter;
    field.root->visit(counter, engine::AffineTransform::identity());

    engine::BatchRenderer batch;
    double cpu = medianMicrosecondsPerFrame(size.cpuRounds, size.cpuFrames, [&](int frame) {
        drawbench::moveFigures(field, frame);
        batch.discardCommands();
        field.root->visit(batch, engine::AffineTransform::identity());
    });
    std::size_t batchedCommands = batch.getCommands().size();

    std::printf("battlefield_sprites: %d\n", field.spriteCount);
    std::printf("battlefield_nine_slices: %d\n", field.nineSliceCount);
    std::printf("battlefield_label_stand_ins: %d\n", field.labelCount);
    std::printf("battlefield_texture_runs: %d\n", counter.runs);
    std::printf("battlefield_batched_commands: %zu\n", batchedCommands);
    std::printf("battlefield_visit_batch_us_per_frame: %.2f\n", cpu);

    std::unique_ptr<engine::OffscreenContext> context = engine::OffscreenContext::create(640, 960);
    if (!context) {
        std::printf("battlefield_gl: unavailable\n");
        return 0;
    }
    engine::GLRenderer renderer;
    auto drawOnce = [&](int frame) {
        drawbench::moveFigures(field, frame);
        renderer.beginFrame(640, 960, engine::Size(320, 480));
        field.root->visit(renderer, engine::AffineTransform::identity());
        renderer.endFrame();
    };
    drawOnce(0);
    glFinish();
    // CPU side of a GL frame: visiting, batching and handing the draws to the driver. The driver
    // finishes each frame before the next one starts, untimed; without that the figure would
    // measure a queue of unfinished frames (a software rasteriser keeps every one of them).
    double glCpu =
        medianMicrosecondsPerFrame(size.submitRounds, size.submitFrames, drawOnce, [] { glFinish(); });
    // Whole frames, waiting for the pixels each time.
    double glFrame = medianMicrosecondsPerFrame(size.finishedRounds, size.finishedFrames, [&](int frame) {
        drawOnce(frame);
        glFinish();
    });
    const engine::GLRenderer::FrameStats& drawn = renderer.getLastFrameStats();
    // A frame that drew nothing would time as fast as can be.
    if (drawn.drawCalls == 0 || drawn.quads == 0) {
        std::fprintf(stderr, "battlefield: the GL renderer drew nothing\n");
        return 1;
    }
    std::printf("battlefield_gl_draw_calls: %u\n", drawn.drawCalls);
    std::printf("battlefield_gl_quads: %u\n", drawn.quads);
    std::printf("battlefield_gl_submit_us_per_frame: %.2f\n", glCpu);
    std::printf("battlefield_gl_finished_frame_us: %.2f\n", glFrame);
    std::printf("battlefield_gl_renderer: %s\n", context->getRendererName().c_str());
    field.root.reset();
    return 0;
}
