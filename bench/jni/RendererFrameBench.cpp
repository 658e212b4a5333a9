// A frame through the renderer's natives against a frame as the desktop host draws it, side by
// side in one process on one game: a JVM loads the library as the phone does, the battlefield of a
// player past the story runs on a 640 x 960 headless EGL surface, and rounds alternate between
// frames through JNI (nativeRender into the surface's own framebuffer, then the swap) and frames
// the desktop host's way (the clock and the Director moved on, the running scene drawn into an
// offscreen framebuffer of the same size with a renderer of its own, as the headless host does). The
// same scene, size, state and GL context for both; every frame ends with glFinish, so the figure is
// the whole frame, rasterising included. Prints `name: value` lines.
//
// The figures are void, and the program exits with 1, when a side drew nothing (no frame counted,
// a frame that drew no quad, a picture that is mostly the black clear colour) or when the two
// sides, drawing the same state one after the other, do not make the same picture.
#include "BenchSmoke.h"
#include "EglSurface.h"
#include "Jvm.h"
#include "ShellNatives.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/draw/GLRenderer.h"
#include "engine/scene/Director.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr float kFrame = 1.0f / 60;

const char* const kPastTheStory = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaults version=\"1\">\n"
                                  "  <entry key=\"Quillstone77_SceneIndex\" type=\"int\" value=\"1\"/>\n"
                                  "</userDefaults>\n";

// The headless host's framebuffer: a colour texture of the surface's size in the same context.
class OffscreenFramebuffer {
public:
    OffscreenFramebuffer()
    {
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        m_complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~OffscreenFramebuffer()
    {
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteTextures(1, &m_texture);
    }
    OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
    OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;

    bool isComplete() const { return m_complete; }
    void bind() const { glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer); }
    std::vector<std::uint8_t> readPixels() const
    {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
        bind();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Top row first, as the surface's read-back gives it.
        const std::size_t row = static_cast<std::size_t>(kWidth) * 4;
        for (int y = 0; y < kHeight / 2; ++y) {
            std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                             pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                             pixels.begin() + static_cast<std::ptrdiff_t>((kHeight - 1 - y) * row));
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }

private:
    GLuint m_texture = 0;
    GLuint m_framebuffer = 0;
    bool m_complete = false;
};

double blackShare(const std::vector<std::uint8_t>& rgba)
{
    std::size_t black = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        black += rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0 ? 1 : 0;
    }
    return rgba.empty() ? 1.0 : static_cast<double>(black) / static_cast<double>(rgba.size() / 4);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

int fail(const char* why)
{
    std::fprintf(stderr, "renderer frame bench: %s\n", why);
    return 1;
}

} // namespace

int main()
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("quill_renderer_frame_bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    std::ofstream(root / "data" / "UserDefault.xml") << kPastTheStory;

    // A phone's VM does not check every JNI call, so neither does this one.
    JNIEnv* env = jnitest::jvm(false);
    if (!env) {
        return fail(("no JVM: " + jnitest::takeJvmOutput()).c_str());
    }
    jnitest::ShellNatives natives(env);
    if (!natives.isComplete()) {
        return fail("the library lacks a native of the shell");
    }
    // The same fixed clock and seeds as the desktop's script runs, so every run plays the same game.
    engine::ManualClock clock(1'700'000'000);
    engine::Clock::setSource(&clock);
    engine::Random::srand48(1);
    engine::Random::seedArc4random(1);

    bool opened = false;
    if (!natives.setFilePaths(nullptr, QUILL_ASSETS_DIR, (root / "data").string(), &opened) || !opened) {
        return fail("the assets cannot be opened");
    }
    std::string why;
    std::unique_ptr<jnitest::EglSurface> surface = jnitest::EglSurface::create(kWidth, kHeight, &why);
    if (!surface) {
        return fail(why.c_str());
    }
    if (!natives.surfaceCreated() || !natives.surfaceChanged(kWidth, kHeight)) {
        return fail("the surface natives failed");
    }
    OffscreenFramebuffer offscreen;
    if (!offscreen.isComplete()) {
        return fail("the offscreen framebuffer is incomplete");
    }
    engine::GLRenderer desktopRenderer;

    auto nativeFrame = [&](float seconds) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        clock.advanceSeconds(seconds);
        bool drawn = natives.render(seconds);
        surface->swap();
        glFinish();
        return drawn;
    };
    // host::runFrame of the headless loop: the clock, the Director, the frame, the flush.
    auto desktopFrame = [&](float seconds) {
        offscreen.bind();
        clock.advanceSeconds(seconds);
        engine::Director::getInstance()->mainLoop(seconds);
        bool drawn = engine::Drawing::drawRunningScene(desktopRenderer, kWidth, kHeight);
        glFlush();
        glFinish();
        return drawn && desktopRenderer.getLastFrameStats().quads > 0;
    };

    // Past the launch: the first frames decode and upload the battlefield's pictures.
    const int warmUp = bench::count(120, 10);
    for (int i = 0; i < warmUp; ++i) {
        if (!nativeFrame(kFrame) || !desktopFrame(kFrame)) {
            return fail("a warm-up frame was not drawn");
        }
    }

    const int rounds = bench::count(40, 2);
    const int framesPerRound = bench::count(30, 3);
    std::vector<double> nativeRounds;
    std::vector<double> desktopRounds;
    long nativeFrames = 0;
    long desktopFrames = 0;
    using Clock = std::chrono::steady_clock;
    for (int round = 0; round < rounds; ++round) {
        // Which side goes first alternates too, so neither always follows the other's cache.
        for (int side = 0; side < 2; ++side) {
            const bool native = (round + side) % 2 == 0;
            const auto start = Clock::now();
            for (int i = 0; i < framesPerRound; ++i) {
                if (!(native ? nativeFrame(kFrame) : desktopFrame(kFrame))) {
                    return fail(native ? "a frame through the natives was not drawn"
                                       : "a frame of the desktop's way drew nothing");
                }
            }
            const double micros =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count() / framesPerRound;
            (native ? nativeRounds : desktopRounds).push_back(micros);
            (native ? nativeFrames : desktopFrames) += framesPerRound;
        }
    }

    // Both sides draw the same state now (no time passes): the same picture, and not a black one.
    if (!nativeFrame(0) || !desktopFrame(0)) {
        return fail("the last frames were not drawn");
    }
    const std::vector<std::uint8_t> nativePicture = surface->readPixels();
    const std::vector<std::uint8_t> desktopPicture = offscreen.readPixels();
    const double black = blackShare(nativePicture);
    if (nativeFrames == 0 || desktopFrames == 0 || black > 0.05) {
        return fail("the natives' frames show nothing of the battlefield");
    }
    if (nativePicture != desktopPicture) {
        return fail("the two sides drew different pictures of the same state");
    }

    const double nativeMedian = median(nativeRounds);
    const double desktopMedian = median(desktopRounds);
    std::printf("renderer_frames_per_side: %ld\n", nativeFrames);
    std::printf("renderer_picture_black_share: %.4f\n", black);
    std::printf("renderer_natives_frame_median_us: %.1f\n", nativeMedian);
    std::printf("renderer_desktop_frame_median_us: %.1f\n", desktopMedian);
    std::printf("renderer_natives_over_desktop: %.3f\n", nativeMedian / desktopMedian);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
