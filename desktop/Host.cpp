/*
 * Sets the engine up for one run, moves it on frame by frame and takes it down again.
 * prepareEngine fills the one RunState, the clock functions read it and shutDownEngine empties it.
 * A run on the system's clock leaves the state's clock unset, and the clock functions then do
 * nothing. In a frame the clock moves first, then the Director, and drawing comes last.
 * claimDataFolder works ahead of this, settling which folder is used and locking it.
 */
#include "Host.h"

#include "InApp/SimulatedStoreLayer.h"
#include "Platform/DesktopNativeInterface.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FolderLock.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace host {
namespace {

// What one run of the host set up and takes down again. Main thread only, as the engine.
struct RunState {
    // The host's clock, installed in the clock seam, when the run does not read the system's.
    std::optional<engine::ManualClock> clock;
    // Applies to frame time alone; passHostTime and jumpHostWallClock take their seconds unscaled.
    double clockSpeed = 1;
    // A script run's own writable folder, removed at the end.
    std::string temporaryDataDir;
};

RunState& runState()
{
    static RunState state;
    return state;
}

std::string makeTemporaryDataDir()
{
    std::error_code problem;
    std::filesystem::path base = std::filesystem::temp_directory_path(problem);
    if (problem) {
        base = "/tmp";
    }
    // mkdtemp replaces the six X's in this buffer and creates the folder, so the pattern itself
    // becomes the path returned. An empty answer means failure.
    std::string pattern = (base / "quillstone77-data-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        engine::logError("host: cannot make a temporary data folder in %s (%s)", base.c_str(),
                         std::strerror(errno));
        return {};
    }
    return pattern;
}

} // namespace

int claimDataFolder(const HostOptions& options)
{
    if (options.dataDir.empty() && !options.script.empty()) {
        return 0;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!options.dataDir.empty()) {
        files->setWritablePath(options.dataDir);
    }
    const std::string folder = files->getWritableFolderName();
    constexpr int kUnusableFolderExitCode = 1;
    // Lets a caller tell a folder held by another instance from one that cannot be used, which
    // gives 1.
    constexpr int kHeldFolderExitCode = 3;
    std::error_code problem;
    const std::filesystem::file_status status = std::filesystem::status(folder, problem);
    // Something that exists but is no folder is refused here, before the step that creates what is
    // missing.
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        engine::logError("%s", engine::FolderLock::explain(folder, ENOTDIR).c_str());
        return kUnusableFolderExitCode;
    }
    if (!std::filesystem::exists(status)) {
        // Makes missing parent folders too. It comes before the lock, which needs a folder to be
        // taken on.
        std::filesystem::create_directories(folder, problem);
        if (problem) {
            engine::logError("%s", engine::FolderLock::explain(folder, problem.value()).c_str());
            return kUnusableFolderExitCode;
        }
    }
    std::string message;
    bool heldElsewhere = false;
    if (!engine::FolderLock::acquire(folder, message, heldElsewhere)) {
        engine::logError("%s%s", message.c_str(),
                         heldElsewhere ? "; this instance exits rather than play on the same files" : "");
        return heldElsewhere ? kHeldFolderExitCode : kUnusableFolderExitCode;
    }
    return 0;
}

void applyLogOptions(const HostOptions& options)
{
    engine::setLogThreshold(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
}

void applyStoreOption(const HostOptions& options)
{
    std::optional<EngineExt::StoreAnswer> answer = EngineExt::parseStoreAnswer(options.store);
    // Accept stands in when the option's text parses to no answer.
    EngineExt::DesktopNativeInterface::setStoreAnswer(answer.value_or(EngineExt::StoreAnswer::Accept));
    // The question is the game's own box, in its window (or headless picture): the game goes on
    // underneath while it waits.
    EngineExt::DesktopNativeInterface::setStoreAsker(SimulatedStoreLayer::ask);
}

bool prepareEngine(const HostOptions& options, const std::string& defaultAssetsDir)
{
    RunState& state = runState();
    // A given folder wins over a script's temporary one. temporaryDataDir then stays empty, so
    // shutDownEngine does not delete the player's folder.
    if (!options.dataDir.empty()) {
        engine::FileUtils::getInstance()->setWritablePath(options.dataDir);
    } else if (!options.script.empty()) {
        // A saved game left from an earlier run would make the script's pictures differ.
        state.temporaryDataDir = makeTemporaryDataDir();
        if (state.temporaryDataDir.empty()) {
            // Leaves with no clock installed and no folder recorded, a state shutDownEngine can be
            // called on, as the headless host does.
            return false;
        }
        engine::FileUtils::getInstance()->setWritablePath(state.temporaryDataDir);
        engine::logInfo("host: the saved game of this run lives in %s", state.temporaryDataDir.c_str());
    }
    if (options.usesHostClock()) {
        state.clock.emplace(options.clockStart.value_or(HostOptions::kDefaultClockStart));
        state.clockSpeed = options.clockSpeed;
        // The clock seam gets a pointer into RunState, so this clock must live until resetEngine
        // has put the system's back.
        engine::Clock::setSource(&*state.clock);
        long seed = options.seed.value_or(HostOptions::kDefaultSeed);
        // Both generators take the same seed, so that draws from either repeat from run to run.
        engine::Random::srand48(seed);
        engine::Random::seedArc4random(static_cast<std::uint64_t>(seed));
    }
    engine::FileUtils::getInstance()->setResourceRoot(options.assetsDir.empty() ? defaultAssetsDir
                                                                                : options.assetsDir);
    engine::Drawing::installImageLoader();
    engine::Director::getInstance()->setFrameSize(
        engine::Size(static_cast<float>(options.width), static_cast<float>(options.height)));
    engine::SimpleAudioEngine::getInstance()->setBackend(makeHostAudioBackend());
    applyStoreOption(options);
    return true;
}

void advanceClockForFrame(float dt)
{
    RunState& state = runState();
    if (state.clock) {
        // With a speed of 60, a frame of 1/60 s moves the clock on by one second.
        state.clock->advanceSeconds(state.clockSpeed * static_cast<double>(dt));
    }
}

void passHostTime(double seconds)
{
    if (runState().clock) {
        runState().clock->advanceSeconds(seconds);
    }
}

void jumpHostWallClock(double seconds)
{
    if (runState().clock) {
        runState().clock->jumpWallSeconds(seconds);
    }
}

void advanceFrame(float dt)
{
    // The clock goes first so that whatever the main loop updates reads this frame's time, not the
    // last one's.
    advanceClockForFrame(dt);
    engine::Director::getInstance()->mainLoop(dt);
}

bool runFrame(engine::GLRenderer& renderer, float dt, int pixelsWide, int pixelsHigh)
{
    advanceFrame(dt);
    return drawFrame(renderer, pixelsWide, pixelsHigh);
}

bool drawFrame(engine::GLRenderer& renderer, int pixelsWide, int pixelsHigh)
{
    return engine::Drawing::drawRunningScene(renderer, pixelsWide, pixelsHigh);
}

bool writeScreenshot(const engine::Image& frame, const std::string& path)
{
    // Caught before the file is touched, so an empty read-back leaves an earlier picture at this
    // path as it was.
    if (frame.isEmpty()) {
        engine::logError("host: no frame to write to %s", path.c_str());
        return false;
    }
    if (!frame.writePngFile(path)) {
        return false;
    }
    engine::logInfo("host: wrote %s (%dx%d)", path.c_str(), frame.getWidth(), frame.getHeight());
    return true;
}

void shutDownEngine()
{
    // Touches are cancelled while the scene that may be following them still exists; resetEngine
    // drops it next.
    engine::TouchDispatcher::getInstance()->cancelAllTouches();
    // Scenes, caches, fonts and the sound backend go while the window and its GL context still live;
    // the reset also writes the preferences and puts the system clock and random draws back.
    engine::resetEngine();
    RunState& state = runState();
    // Only after the reset, which stops the engine reading this clock; destroying it earlier would
    // leave the seam a dangling pointer.
    state.clock.reset();
    if (!state.temporaryDataDir.empty()) {
        std::error_code problem;
        // Also after the reset, since that writes the preferences into this folder. A failed
        // removal is ignored, as the run is over by then.
        std::filesystem::remove_all(state.temporaryDataDir, problem);
        // The path is cleared so that nothing later writes to the removed folder.
        engine::FileUtils::getInstance()->setWritablePath({});
        state.temporaryDataDir.clear();
    }
}

} // namespace host
