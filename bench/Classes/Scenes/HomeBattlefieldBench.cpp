// The home battlefield with the full cast (the hero and six fellows, the enemies, the HUD) while a
// finger taps, with the real content. Two figures, each printed as `name: value` lines:
//   - CPU per frame: the frame's update (logic, actions, the field) plus walking the scene into a
//     batch, timed apart from the GL driver, against the 2 % of a 60 Hz frame it may take;
//   - memory over ten minutes of play (36,000 frames of 1/60 s, a tap every 10 frames, every 4th
//     frame drawn through GL): the peak resident size of the process and the texture share.
// The clock is set by hand and moves 1/60 s a frame, so the ten minutes are game minutes.
#include "BenchMemory.h"
#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Platform/GameApplication.h"
#include "Platform/NativeInterface.h"
#include "Platform/RecordingNativeInterface.h"
#include "Scenes/GameScreensReset.h"
#include "Scenes/HomeLayer.h"
#include "Scenes/RootScene.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/base/Clock.h"
#include "engine/draw/BatchRenderer.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/GLTexture.h"
#include "engine/draw/OffscreenContext.h"
#include "engine/files/FileUtils.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextureCache.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;
using bench::statusMiB;

struct TextureBytes {
    double hostMiB = 0;
    double gpuMiB = 0;
    int textures = 0;
};

// Pixels the textures keep in memory, and what their GPU copies take (which Mesa's software
// driver keeps in host memory as well).
TextureBytes textureBytes()
{
    TextureBytes bytes;
    engine::TextureCache::getInstance()->forEachTexture([&](const std::string&, engine::Texture2D* texture) {
        auto* gl = dynamic_cast<engine::GLTexture*>(texture);
        if (!gl) {
            return;
        }
        ++bytes.textures;
        bytes.hostMiB += static_cast<double>(gl->getMemoryBytes()) / (1024.0 * 1024.0);
        if (gl->getUploadCount() > 0) {
            bytes.gpuMiB +=
                static_cast<double>(gl->getPixelsWide()) * gl->getPixelsHigh() * 4 / (1024.0 * 1024.0);
        }
    });
    return bytes;
}

} // namespace

int main()
{
    engine::ManualClock clock(1'700'000'000);
    engine::Clock::setSource(&clock);
    EngineExt::RecordingNativeInterface native;
    EngineExt::NativeInterface::setBackend(&native);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "quill_home_bench";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(QUILL_ASSETS_DIR);
    files->setWritablePath(data.string());
    engine::Drawing::installImageLoader();
    std::unique_ptr<engine::OffscreenContext> context = engine::OffscreenContext::create(640, 960);
    if (!context) {
        std::fprintf(stderr, "home bench: no GL context\n");
        return 1;
    }
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(engine::Size(640, 960));
    PrivateUserDefault::setLastSceneIndex(SceneIndex::Home, BossType::None);
    const double startMiB = statusMiB("VmRSS:");

    GameApplication app;
    if (!app.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "home bench: the game did not launch\n");
        return 1;
    }
    director->mainLoop(1.0f / 60);
    GameLogicManager* logic = GameLogicManager::sharedManager();
    logic->getUserData()->addEXP(1e15);
    for (int id = 1; id <= 6; ++id) {
        logic->buyFellow(id);
    }
    engine::Scene* scene = director->getRunningScene();
    auto* root = scene ? dynamic_cast<RootScene*>(scene->getChildByTag(RootScene::kTag)) : nullptr;
    HomeLayer* home = root ? root->getHomeLayer() : nullptr;
    if (!home || home->getFellows().size() != 6 || home->getActiveEnemies().empty()) {
        std::fprintf(stderr, "home bench: the battlefield is not full\n");
        return 1;
    }
    engine::TouchInjector fingers;
    engine::GLRenderer renderer;
    auto frame = [&](int index, bool drawGL, engine::BatchRenderer* batch) {
        clock.advanceSeconds(1.0 / 60);
        if (index % 10 == 0) {
            fingers.tap(engine::Vec2(100.0f + static_cast<float>(index % 120), 300));
        }
        director->mainLoop(1.0f / 60);
        if (batch) {
            batch->discardCommands();
            director->getRunningScene()->visit(*batch, engine::AffineTransform::identity());
        }
        if (drawGL) {
            renderer.beginFrame(640, 960, director->getWinSize(), engine::Color4B(0, 0, 0, 255));
            director->drawScene(renderer);
            renderer.endFrame();
        }
    };

    // A smoke run (QUILL_BENCH_SMOKE=1) checks the bench itself in a few seconds of play.
    const bool smoke = std::getenv("QUILL_BENCH_SMOKE") != nullptr;
    const int roundCount = smoke ? 3 : 9;
    const int playFrames = smoke ? 600 : 36000;
    // CPU per frame: rounds of 600 frames, the median round.
    engine::BatchRenderer batch;
    std::vector<double> rounds;
    int index = 0;
    for (int round = 0; round < roundCount; ++round) {
        const auto start = Steady::now();
        for (int i = 0; i < 600; ++i) {
            frame(index++, false, &batch);
        }
        rounds.push_back(std::chrono::duration<double, std::micro>(Steady::now() - start).count() / 600);
    }
    std::sort(rounds.begin(), rounds.end());
    const double cpu = rounds[rounds.size() / 2];
    const std::size_t commands = batch.getCommands().size();
    const double gainedSpeed = logic->getUserData()->getExpSpeedOnline();

    // Ten minutes of play.
    double textureHostPeak = 0;
    for (int i = 0; i < playFrames; ++i) {
        frame(index++, i % 4 == 0, nullptr);
        if (i % 4 == 0) {
            glFinish();
        }
        if (i % 600 == 0) {
            textureHostPeak = std::max(textureHostPeak, textureBytes().hostMiB);
        }
    }
    const TextureBytes textures = textureBytes();
    const double peak = statusMiB("VmHWM:");

    std::printf("home_fellows: %zu\n", home->getFellows().size());
    std::printf("home_enemies: %zu\n", home->getActiveEnemies().size());
    std::printf("home_batched_commands: %zu\n", commands);
    std::printf("home_exp_per_second_while_tapping: %.2f\n", gainedSpeed);
    std::printf("home_frame_cpu_us: %.1f\n", cpu);
    std::printf("home_frame_cpu_share_of_60hz_frame: %.4f\n", cpu / 16'666.7);
    std::printf("home_frame_cpu_goal_share: 0.0200\n");
    std::printf("play_frames: %d\n", playFrames);
    std::printf("play_rss_before_launch_mib: %.1f\n", startMiB);
    std::printf("play_peak_rss_mib: %.1f\n", peak);
    std::printf("play_peak_rss_goal_mib: 200\n");
    std::printf("play_textures: %d\n", textures.textures);
    std::printf("play_texture_host_copies_peak_mib: %.1f\n", textureHostPeak);
    std::printf("play_texture_gpu_copies_mib: %.1f\n", textures.gpuMiB);
    std::printf("play_texture_share_of_peak: %.2f\n", (textures.gpuMiB + textureHostPeak) / peak);
    std::printf("play_gl_renderer: %s\n", context->getRendererName().c_str());

    app.applicationDidEnterBackground();
    // The screens, the rules and the engine as in a fresh process (textures, platform backend, clock).
    resetGameScreens();
    std::filesystem::remove_all(data);
    return 0;
}
