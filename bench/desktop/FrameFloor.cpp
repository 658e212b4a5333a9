// The floors the kept-open benchmark measures the game against: a window made as the desktop host
// makes it (SDL2, GLES 2, double-buffered, swap interval 1) whose frames are paced exactly as the
// host paces them (draw, swap, then sleep what is left of the frame), drawing either nothing but
// the clear (`clear`) or one textured quad over the whole game area (`quad`), with the game's
// renderer. Runs until killed.
//
//     bench_frame_floor clear|quad FPS WIDTH HEIGHT
#include "engine/draw/GLContext.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/GLTexture.h"
#include "engine/draw/Image.h"

#include <SDL.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void stop(int)
{
    g_stop = 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 || (std::strcmp(argv[1], "clear") != 0 && std::strcmp(argv[1], "quad") != 0)) {
        std::fprintf(stderr, "usage: bench_frame_floor clear|quad FPS WIDTH HEIGHT\n");
        return 2;
    }
    const bool quad = std::strcmp(argv[1], "quad") == 0;
    const double interval = 1.0 / std::atof(argv[2]);
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    std::signal(SIGTERM, stop);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("Quillstone77 floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context || SDL_GL_MakeCurrent(window, context) != 0) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    engine::GLContext::didCreate();
    SDL_GL_SetSwapInterval(1);
    int pixelsWide = 0;
    int pixelsHigh = 0;
    SDL_GL_GetDrawableSize(window, &pixelsWide, &pixelsHigh);

    // A picture as large as the phone's frame, with some variety so nothing can be skipped.
    engine::Image picture(640, 960);
    for (int y = 0; y < picture.getHeight(); ++y) {
        for (int x = 0; x < picture.getWidth(); ++x) {
            // Red grows to the right, green downwards (the benchmark checks the red).
            picture.setPixel(x, y,
                             engine::Color4B(static_cast<std::uint8_t>(x * 255 / 639),
                                             static_cast<std::uint8_t>(y * 255 / 959),
                                             static_cast<std::uint8_t>((x ^ y) & 255), 255));
        }
    }
    engine::RefPtr<engine::GLTexture> texture = engine::GLTexture::createWithImage(std::move(picture));
    engine::GLRenderer renderer;
    const engine::Size world(320, 480);
    const engine::Color4B white(255, 255, 255, 255);
    engine::Quad full;
    full.bl = {engine::Vec2(0, 0), white, 0, 1};
    full.br = {engine::Vec2(world.width, 0), white, 1, 1};
    full.tl = {engine::Vec2(0, world.height), white, 0, 0};
    full.tr = {engine::Vec2(world.width, world.height), white, 1, 0};

    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    while (!g_stop) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                g_stop = 1;
            }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        if (!renderer.beginFrame(pixelsWide, pixelsHigh, world)) {
            return 1;
        }
        if (quad) {
            renderer.submitQuads(texture.get(), engine::BlendFunc::premultiplied(), &full, 1);
        }
        renderer.endFrame();
        SDL_GL_SwapWindow(window);
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(ticksPerSecond);
        if (spent < interval) {
            SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
