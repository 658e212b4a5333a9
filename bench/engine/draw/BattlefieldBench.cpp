// Visit-and-batch cost of a battlefield-like screen per frame, and its draw calls: CPU alone (the
// batch built and thrown away) and with the GL renderer drawing it offscreen (Mesa llvmpipe).
// Prints `name: value` lines.
#include "BattlefieldScene.h"
#include "engine/draw/BatchRenderer.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/OffscreenContext.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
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

// The median of `rounds` timings of `frames` frames, per frame.
template <typename Frame> double medianMicrosecondsPerFrame(int rounds, int frames, Frame frame)
{
    std::vector<double> samples;
    int counter = 0;
    for (int round = 0; round < rounds; ++round) {
        Steady::time_point start = Steady::now();
        for (int i = 0; i < frames; ++i) {
            frame(counter++);
        }
        samples.push_back(microseconds(Steady::now() - start) / frames);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main()
{
    drawbench::Battlefield field = drawbench::makeBattlefield();

    RunCounter counter;
    field.root->visit(counter, engine::AffineTransform::identity());

    engine::BatchRenderer batch;
    double cpu = medianMicrosecondsPerFrame(25, 2000, [&](int frame) {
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
    // CPU side of a GL frame (the driver's queueing included, the rasterising not).
    double glCpu = medianMicrosecondsPerFrame(9, 200, drawOnce);
    // Whole frames, waiting for the pixels each time.
    double glFrame = medianMicrosecondsPerFrame(5, 40, [&](int frame) {
        drawOnce(frame);
        glFinish();
    });
    std::printf("battlefield_gl_draw_calls: %u\n", renderer.getLastFrameStats().drawCalls);
    std::printf("battlefield_gl_submit_us_per_frame: %.2f\n", glCpu);
    std::printf("battlefield_gl_finished_frame_us: %.2f\n", glFrame);
    std::printf("battlefield_gl_renderer: %s\n", context->getRendererName().c_str());
    field.root.reset();
    return 0;
}
