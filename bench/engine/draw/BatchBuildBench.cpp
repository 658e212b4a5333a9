// The batch-building loop alone, for instruction counts under callgrind (see batch_callgrind.sh):
// sprites with position, scale, rotation, colour and opacity, visited and batched once per frame.
//
//   bench_draw_batch_build MODE SPRITES FRAMES
//     moving    every sprite moved before each frame, so each transform is recomputed in the visit
//     static    nothing moves; cached transforms
//     submit    the renderer's share alone: ready quads submitted one at a time
//
// Without arguments: moving, 1,000 sprites, 50 frames (50 sprites, 2 frames with QUILL_BENCH_SMOKE=1).
// Exits 1 when the last batch does not hold every sprite.
//
// Only `quill_build_batch` is meant to be counted (callgrind --toggle-collect=quill_build_batch).
// Prints `name: value` lines so a plain run shows what was built.
#include "engine/draw/BatchRenderer.h"
#include "engine/draw/GLTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum class Mode { Moving, Static, Submit };

} // namespace

// Kept out of line, unmangled and uncloned, so callgrind counts every call under this one name:
// at -O3 GCC would otherwise call a copy specialised for its constant arguments
// (quill_build_batch.constprop.0) and leave nothing to count under the name. Clang does not clone
// functions that can be called from outside.
#if defined(__clang__)
#define QUILL_COUNTED_FUNCTION __attribute__((noinline))
#else
#define QUILL_COUNTED_FUNCTION __attribute__((noipa))
#endif

// One frame's batch.
extern "C" QUILL_COUNTED_FUNCTION void quill_build_batch(engine::Node* root, engine::BatchRenderer* batch,
                                                         const engine::Quad* quads, std::size_t quadCount,
                                                         engine::Texture2D* texture)
{
    batch->discardCommands();
    if (root) {
        root->visit(*batch, engine::AffineTransform::identity());
        return;
    }
    for (std::size_t i = 0; i < quadCount; ++i) {
        batch->submitQuads(texture, engine::BlendFunc::premultiplied(), &quads[i], 1);
    }
}

int main(int argc, char** argv)
{
    // A smoke run (QUILL_BENCH_SMOKE=1) only checks that the loop runs: few sprites, two frames.
    const char* smoke = std::getenv("QUILL_BENCH_SMOKE");
    bool isSmoke = smoke && std::strcmp(smoke, "1") == 0;
    std::string modeName = argc > 1 ? argv[1] : "moving";
    int spriteCount = argc > 2 ? std::atoi(argv[2]) : isSmoke ? 50 : 1000;
    int frames = argc > 3 ? std::atoi(argv[3]) : isSmoke ? 2 : 50;
    Mode mode = modeName == "static" ? Mode::Static : modeName == "submit" ? Mode::Submit : Mode::Moving;
    if (spriteCount <= 0 || frames <= 0) {
        std::fprintf(stderr, "usage: bench_draw_batch_build [moving|static|submit] SPRITES FRAMES\n");
        return 2;
    }

    engine::Director::getInstance()->setContentScaleFactor(2);
    engine::RefPtr<engine::Texture2D> texture = engine::GLTexture::createWithImage(engine::Image(64, 64));
    engine::RefPtr<engine::Node> root = engine::Node::create();
    std::vector<engine::Sprite*> sprites;
    for (int i = 0; i < spriteCount; ++i) {
        engine::RefPtr<engine::Sprite> sprite =
            engine::Sprite::createWithTexture(texture, engine::Rect(static_cast<float>(i % 8) * 4, 0, 4, 4));
        sprite->setPosition(static_cast<float>(i % 320), static_cast<float>(i % 480));
        sprite->setScale(1.25f);
        sprite->setRotation(static_cast<float>(i % 360));
        sprite->setColor(engine::Color3B(255, static_cast<std::uint8_t>(i), 128));
        sprite->setOpacity(static_cast<std::uint8_t>(128 + i % 128));
        sprites.push_back(sprite.get());
        root->addChild(sprite);
    }
    std::vector<engine::Quad> quads;
    for (engine::Sprite* sprite : sprites) {
        quads.push_back(sprite->makeQuad(sprite->getNodeToWorldTransform()));
    }

    engine::BatchRenderer batch;
    auto buildOne = [&] {
        if (mode == Mode::Submit) {
            quill_build_batch(nullptr, &batch, quads.data(), quads.size(), texture.get());
        } else {
            quill_build_batch(root.get(), &batch, nullptr, 0, nullptr);
        }
    };
    // One frame first, so the buffers have grown to size (it is counted as a frame too).
    buildOne();
    for (int frame = 0; frame < frames; ++frame) {
        if (mode == Mode::Moving) {
            float step = frame % 2 == 0 ? 0.5f : -0.5f;
            for (engine::Sprite* sprite : sprites) {
                sprite->setPosition(sprite->getPositionX() + step, sprite->getPositionY());
            }
        }
        buildOne();
    }
    std::printf("batch_build_mode: %s\n", modeName.c_str());
    std::printf("batch_build_sprites: %d\n", spriteCount);
    std::printf("batch_build_frames: %d\n", frames);
    std::printf("batch_build_commands: %zu\n", batch.getCommands().size());
    std::printf("batch_build_vertices: %zu\n", batch.getVertices().size());
    // Every sprite is one quad of the last batch; anything else means the loop measured the wrong work.
    if (batch.getVertices().size() != static_cast<std::size_t>(spriteCount) * 4) {
        std::fprintf(stderr, "bench_draw_batch_build: %zu vertices batched for %d sprites\n",
                     batch.getVertices().size(), spriteCount);
        return 1;
    }
    return 0;
}
