// Sprite throughput, side by side in one run: 10,000 moving 8 × 8-pixel sprites from one texture
// in a 640 × 960 frame, drawn by our renderer (scene graph visit, batch, GLES2 through EGL) and by
// SDL2's own renderer (SDL_Renderer on its GLES2 driver with batching on, SDL's offscreen video
// driver), both on the same Mesa GLES2 driver. Each frame moves every sprite, draws, and waits
// for the pixels (glFinish). Prints `name: value` lines: the median frame time of each, the ratio.
#include "engine/base/Random.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/GLTexture.h"
#include "engine/draw/OffscreenContext.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

constexpr int kSprites = 10000;
constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr int kSide = 8;
constexpr int kWarmUpFrames = 20;
constexpr int kFrames = 150;

// Where the sprites are, in window pixels from the top-left, and where they go; the same walk for
// both renderers.
struct Flock {
    std::vector<float> x, y, vx, vy;

    Flock()
    {
        engine::Random::srand48(77);
        for (int i = 0; i < kSprites; ++i) {
            x.push_back(static_cast<float>(engine::Random::lrand48() % (kWidth - kSide)));
            y.push_back(static_cast<float>(engine::Random::lrand48() % (kHeight - kSide)));
            vx.push_back(static_cast<float>(engine::Random::lrand48() % 600) / 100 - 3);
            vy.push_back(static_cast<float>(engine::Random::lrand48() % 600) / 100 - 3);
        }
    }
    void step()
    {
        for (int i = 0; i < kSprites; ++i) {
            x[i] += vx[i];
            y[i] += vy[i];
            if (x[i] < 0 || x[i] > kWidth - kSide) {
                vx[i] = -vx[i];
                x[i] += 2 * vx[i];
            }
            if (y[i] < 0 || y[i] > kHeight - kSide) {
                vy[i] = -vy[i];
                y[i] += 2 * vy[i];
            }
        }
    }
};

// A little picture with alpha at its edge, so blending does real work.
std::vector<std::uint8_t> spritePixels(bool premultiplied)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            bool edge = x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1;
            std::uint8_t a = edge ? 128 : 255;
            std::uint8_t r = 255;
            std::uint8_t g = static_cast<std::uint8_t>(x * 32);
            std::uint8_t b = static_cast<std::uint8_t>(y * 32);
            if (premultiplied) {
                r = static_cast<std::uint8_t>(r * a / 255);
                g = static_cast<std::uint8_t>(g * a / 255);
                b = static_cast<std::uint8_t>(b * a / 255);
            }
            pixels.insert(pixels.end(), {r, g, b, a});
        }
    }
    return pixels;
}

double medianFrameMilliseconds(const std::function<void()>& frame)
{
    for (int i = 0; i < kWarmUpFrames; ++i) {
        frame();
    }
    std::vector<double> samples;
    for (int i = 0; i < kFrames; ++i) {
        Steady::time_point start = Steady::now();
        frame();
        samples.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double runOurs(std::string& rendererName)
{
    std::unique_ptr<engine::OffscreenContext> context = engine::OffscreenContext::create(kWidth, kHeight);
    if (!context) {
        return -1;
    }
    rendererName = context->getRendererName();
    engine::Director::getInstance()->setContentScaleFactor(2);
    engine::Image picture(kSide, kSide);
    std::vector<std::uint8_t> pixels = spritePixels(true);
    std::copy(pixels.begin(), pixels.end(), picture.getData());
    engine::RefPtr<engine::Texture2D> texture = engine::GLTexture::createWithImage(picture, true);

    Flock flock;
    engine::RefPtr<engine::Node> root = engine::Node::create();
    std::vector<engine::Sprite*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithTexture(texture);
        sprites.push_back(sprite.get());
        root->addChild(sprite);
    }
    engine::GLRenderer renderer;
    // Points are half pixels, y up; the sprite's anchor is its centre.
    const float half = kSide / 4.0f;
    double ms = medianFrameMilliseconds([&] {
        flock.step();
        for (int i = 0; i < kSprites; ++i) {
            sprites[i]->setPosition(flock.x[i] / 2 + half, (kHeight - flock.y[i]) / 2 - half);
        }
        renderer.beginFrame(kWidth, kHeight, engine::Size(kWidth / 2.0f, kHeight / 2.0f));
        root->visit(renderer, engine::AffineTransform::identity());
        renderer.endFrame();
        glFinish();
    });
    std::printf("ours_draw_calls: %u\n", renderer.getLastFrameStats().drawCalls);
    root.reset();
    texture.reset();
    return ms;
}

double runSdl(std::string& rendererName)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return -1;
    }
    SDL_Window* window = SDL_CreateWindow("throughput", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!sdl) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        SDL_Quit();
        return -1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdl, &info);
    rendererName = info.name;
    SDL_Texture* texture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    std::vector<std::uint8_t> pixels = spritePixels(false);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kSide * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    Flock flock;
    double ms = medianFrameMilliseconds([&] {
        flock.step();
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (int i = 0; i < kSprites; ++i) {
            SDL_FRect destination{flock.x[i], flock.y[i], static_cast<float>(kSide),
                                  static_cast<float>(kSide)};
            SDL_RenderCopyF(sdl, texture, nullptr, &destination);
        }
        SDL_RenderFlush(sdl);
        glFinish();
        SDL_RenderPresent(sdl);
    });
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return ms;
}

} // namespace

int main()
{
    std::string ourRenderer;
    std::string sdlRenderer;
    double ours = runOurs(ourRenderer);
    double sdl = runSdl(sdlRenderer);
    std::printf("sprites: %d\n", kSprites);
    std::printf("ours_gl: %s\n", ourRenderer.c_str());
    std::printf("sdl_renderer: %s\n", sdlRenderer.c_str());
    std::printf("ours_frame_ms: %.3f\n", ours);
    std::printf("sdl_frame_ms: %.3f\n", sdl);
    if (ours > 0 && sdl > 0) {
        std::printf("sdl_over_ours_ratio: %.2f\n", sdl / ours);
    }
    return ours > 0 && sdl > 0 ? 0 : 1;
}
