/*
 * Sets up a hand-driven clock, an empty data folder and an offscreen GL context, launches the game
 * inside this process, and then steps it frame by frame from a fixed table of taps. Each frame
 * runs in one order: clock, tap, Director step, walk into a batch, classification, and on some
 * frames a GL draw. Counters kept along the way are compared with each other at the end, so a play
 * that went wrong gives an error instead of figures. The clock, the Director, the save counters
 * and the table host are shared by the whole process, so the setup is undone in order before
 * returning.
 */
#include "SoakPlay.h"

#include "BenchMemory.h"
#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Menus/TableViewLayer.h"
#include "Menus/TableViewLayerObserver.h"
#include "Platform/GameApplication.h"
#include "Scenes/GameOverScene.h"
#include "Scenes/GameScreensReset.h"
#include "Scenes/HomeLayer.h"
#include "Scenes/RootScene.h"
#include "Storage/PrivateUserDefault.h"
#include "Storage/SavedGameStore.h"
#include "engine/base/Clock.h"
#include "engine/draw/BatchRenderer.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/OffscreenContext.h"
#include "engine/files/FileUtils.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Director.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace soak {
namespace {

using Steady = std::chrono::steady_clock;
using bench::statusMiB;

// The step handed to the Director, independent of the clock: at 600 frames an hour the clock moves
// 6 s while the Director is told 1/60 s.
constexpr float kFrameSeconds = 1.0f / 60;
constexpr int kPixelsWide = 640;
constexpr int kPixelsHigh = 960;
// A field tap every this many frames while the battlefield shows with no list over it.
constexpr int kTapEvery = 10;

// What the player does once an hour, at tenths of the hour: the fellow list opened and closed,
// then each tab in turn and back to the battlefield. Design points, origin bottom-left.
struct Visit {
    // The visit falls on frame tenth * framesPerHour / 10 of the hour, so 3 means frame 180 of
    // 600.
    int tenth;
    engine::Vec2 point;
    // The page the tap shows, or -1 for a tap that opens (listDelta 1) or closes (-1) the list.
    int page;
    // Only a value above 0 is tested in play(); a close is checked through the hidden count at the
    // end.
    int listDelta;
};

// The order matters: the list is closed before the tabs are tapped, and the last row returns to
// page 0, without which the field taps would not resume.
const Visit kVisits[] = {
    {1, engine::Vec2(35, 140), -1, 1},   // the fellow list
    {2, engine::Vec2(283, 339), -1, -1}, // its close button
    {3, engine::Vec2(120, 75), 1, 0},    // the gold mine
    {4, engine::Vec2(200, 75), 2, 0},    // summoning
    {5, engine::Vec2(280, 75), 3, 0},    // settings
    {6, engine::Vec2(40, 75), 0, 0},     // back to the battlefield
};

// Counts the menus the host showed and hid.
class ListWatch : public TableViewLayerObserver {
public:
    // Equal counts mean that no list is open, which play() requires before it taps the field.
    void tableViewDidShow() override { ++shown; }
    void tableViewDidHide() override { ++hidden; }
    long shown = 0;
    long hidden = 0;
};

// Looked up afresh at each use, because the Director may have replaced the scene; null when no
// scene runs or it has no such child.
RootScene* runningRoot()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<RootScene*>(scene->getChildByTag(RootScene::kTag)) : nullptr;
}

// Looks only at the direct children of the running scene and recognises the screen by its type.
bool gameOverShowing()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        return false;
    }
    const auto& children = scene->getChildren();
    return std::any_of(children.begin(), children.end(), [](const engine::RefPtr<engine::Node>& child) {
        return dynamic_cast<GameOverScene*>(child.get()) != nullptr;
    });
}

// Empty when the size cannot be read, for example before the first save exists, so a missing file
// is not mistaken for one of 0 bytes.
std::optional<std::uintmax_t> fileBytes(const std::filesystem::path& path)
{
    std::error_code problem;
    const std::uintmax_t bytes = std::filesystem::file_size(path, problem);
    if (problem) {
        return std::nullopt;
    }
    return bytes;
}

float microsecondsSince(Steady::time_point start)
{
    return std::chrono::duration<float, std::micro>(Steady::now() - start).count();
}

// The play itself, once the engine is set up; `listWatch` is registered with the menu host.
bool play(const Options& options, Figures& figures, std::string& error, engine::ManualClock& clock,
          ListWatch& listWatch, const std::filesystem::path& savePath)
{
    engine::Director* director = engine::Director::getInstance();
    GameLogicManager* logic = GameLogicManager::sharedManager();
    engine::TouchInjector fingers;
    engine::GLRenderer renderer;
    engine::BatchRenderer batch;
    const double secondsPerFrame = 3600.0 / options.framesPerHour;
    const long playFrames = static_cast<long>(options.hours) * options.framesPerHour;
    const long totalFrames = playFrames + options.endingFrames;
    // Any kind could take every frame, so each vector gets room for all of them: 72,900 for 120
    // hours of 600 frames and 900 ending frames. Growing during the play would add the bench's own
    // allocations to the memory and time being measured.
    for (std::vector<float>* kind :
         {&figures.steadyUs, &figures.changeUs, &figures.saveUs, &figures.endingUs}) {
        kind->reserve(static_cast<std::size_t>(totalFrames));
    }
    figures.drawUs.reserve(static_cast<std::size_t>(totalFrames / options.drawEvery + 1));
    figures.rssMiB.reserve(static_cast<std::size_t>(options.hours) + 1);
    figures.saveBytes.reserve(static_cast<std::size_t>(options.hours) + 1);
    figures.rssMiB.push_back(statusMiB("VmRSS:"));

    long listTaps = 0;
    for (long frame = 0; frame < totalFrames; ++frame) {
        const bool playing = frame < playFrames;
        const int inHour = static_cast<int>(frame % options.framesPerHour);
        FrameKind kind = FrameKind::Steady;
        const auto start = Steady::now();
        // Moved before the tap and the step, so both belong to the same simulated moment. The time
        // spent here counts towards the frame.
        clock.advanceSeconds(secondsPerFrame);
        RootScene* root = runningRoot();
        if (playing && root && !root->isGameEnded()) {
            const Visit* visit = nullptr;
            for (const Visit& candidate : kVisits) {
                // Integer division keeps the six visits on different frames as long as an hour has
                // at least 10 frames, which runSoak checks.
                if (inHour == candidate.tenth * options.framesPerHour / 10) {
                    visit = &candidate;
                }
            }
            if (visit) {
                // Set by the tap itself, whether or not a page changes, so the steady figures hold
                // no navigation frames.
                kind = FrameKind::Change;
                ++figures.pageTaps;
                fingers.tap(visit->point);
                // An opening is only noted here and proved later by the observer's counts. A tab
                // must show its page by the time tap() returns, since the index is read at once.
                if (visit->listDelta > 0) {
                    ++listTaps;
                } else if (visit->page >= 0 && root->getPageIndex() == visit->page) {
                    ++figures.pagesChanged;
                }
            } else if (inHour % kTapEvery == 0 && root->getPageIndex() == 0 &&
                       listWatch.shown == listWatch.hidden) {
                // A tap counts as landed when the game's last tap time changes, so the clock has
                // to move between two taps.
                const double before = logic->getLastTapTime();
                ++figures.tapsGiven;
                // Walks one point right per tap slot, from x 100 to 219, and wraps: frame 0 gives
                // 100, frame 10 gives 101, frame 1200 gives 100 again.
                fingers.tap(engine::Vec2(100.0f + static_cast<float>((frame / kTapEvery) % 120), 300));
                figures.tapsLanded += logic->getLastTapTime() != before ? 1 : 0;
            }
        }
        // Read after the tap, so only a save started during the Director's step makes this a save
        // frame.
        const std::uint64_t savesBefore = SavedGameStore::getStartedCount();
        engine::Scene* sceneBefore = director->getRunningScene();
        director->mainLoop(kFrameSeconds);
        engine::Scene* scene = director->getRunningScene();
        // Emptied before each walk so commands do not pile up over the run. The walk happens on
        // drawn frames too, which keeps their CPU time comparable with the others.
        batch.discardCommands();
        if (scene) {
            scene->visit(batch, engine::AffineTransform::identity());
        }
        const float cpu = microsecondsSince(start);
        if (scene != sceneBefore) {
            ++figures.sceneChanges;
            kind = FrameKind::Change;
        }
        // Tested after the scene change, so a frame that does both is filed as a save.
        if (SavedGameStore::getStartedCount() != savesBefore) {
            kind = FrameKind::Save;
        }
        // The step may have replaced the scene, so the root from before it is not reused. Only
        // steady frames turn into ending ones; the frame that swaps the scene stays a change.
        RootScene* after = runningRoot();
        if (kind == FrameKind::Steady && (!after || after->isGameEnded())) {
            kind = FrameKind::Ending;
        }
        switch (kind) {
        case FrameKind::Steady: figures.steadyUs.push_back(cpu); break;
        case FrameKind::Change: figures.changeUs.push_back(cpu); break;
        case FrameKind::Save: figures.saveUs.push_back(cpu); break;
        case FrameKind::Ending: figures.endingUs.push_back(cpu); break;
        }
        // Timed apart from the CPU figure, which was taken above. glFinish waits for the GL work,
        // so the time covers the drawing and not just the issuing of commands.
        if (frame % options.drawEvery == 0) {
            const auto drawStart = Steady::now();
            if (!renderer.beginFrame(kPixelsWide, kPixelsHigh, director->getWinSize(),
                                     engine::Color4B(0, 0, 0, 255))) {
                error = "drawing failed at frame " + std::to_string(frame);
                return false;
            }
            director->drawScene(renderer);
            renderer.endFrame();
            glFinish();
            figures.drawUs.push_back(microsecondsSince(drawStart));
        }
        ++figures.frames;
        // The last frame of the hour, such as 599 or 1199 with 600 frames an hour.
        if (playing && inHour == options.framesPerHour - 1) {
            // Between frames, untimed: the saving thread finishes, so the size is the last save's.
            SavedGameStore::waitForSavesInFlight(10);
            figures.rssMiB.push_back(statusMiB("VmRSS:"));
            // An hour without a readable file adds nothing, so saveBytes can be shorter than
            // rssMiB and their indexes need not match.
            if (std::optional<std::uintmax_t> bytes = fileBytes(savePath)) {
                figures.saveBytes.push_back(*bytes);
            }
            // The high-water mark never falls within these hours, so overwriting it each hour
            // leaves the highest.
            figures.peakRssOverHoursMiB = statusMiB("VmHWM:");
        }
    }
    figures.reachedGameOver = gameOverShowing();
    figures.listsShown = listWatch.shown;
    figures.listsHidden = listWatch.hidden;
    if (UserDataModel* user = logic->getUserData()) {
        figures.expAtEnd = user->getEXP();
    }

    // The play is only worth its figures if it happened as told.
    const long tabTaps = figures.pageTaps - 2 * listTaps;
    if (figures.tapsGiven == 0 || figures.tapsLanded != figures.tapsGiven) {
        error = "field taps: " + std::to_string(figures.tapsLanded) + " of " +
                std::to_string(figures.tapsGiven) + " counted by the game";
        return false;
    }
    // Each list opening goes with a closing tap, so two taps per opening are not tabs. With all
    // visits made in 120 hours there are 720 taps and 120 openings, leaving 480 tab taps.
    if (figures.pagesChanged != tabTaps || figures.listsShown != listTaps ||
        figures.listsHidden != listTaps) {
        error = "visits: " + std::to_string(figures.pagesChanged) + " of " + std::to_string(tabTaps) +
                " tabs shown, the list shown " + std::to_string(figures.listsShown) + " and hidden " +
                std::to_string(figures.listsHidden) + " times of " + std::to_string(listTaps);
        return false;
    }
    if (options.endingFrames > 0 && !figures.reachedGameOver) {
        error = "the five days did not end in the game-over screen";
        return false;
    }
    return true;
}

} // namespace

// Takes a copy, so sorting leaves the caller's values in frame order.
double quantile(std::vector<float> values, double q)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    // Nearest rank, counted from 1: ten values at 0.99 give ceil(9.9) = 10, the largest, and four
    // at 0.5 give 2, the lower middle one. The clamp turns q = 0 into rank 1, so the index cannot
    // wrap below zero.
    const double rank = std::ceil(q * static_cast<double>(values.size()));
    const std::size_t index =
        static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(values.size()))) - 1;
    return static_cast<double>(values[index]);
}

bool runSoak(const Options& options, Figures& figures, std::string& error)
{
    figures = Figures();
    // These bounds protect later arithmetic: drawEvery and framesPerHour are divisors, and an
    // empty folder name must not reach remove_all.
    if (options.hours < 1 || options.framesPerHour < 10 || options.drawEvery < 1 ||
        options.endingFrames < 0 || options.dataDir.empty()) {
        error = "bad soak options";
        return false;
    }
    const std::filesystem::path data = options.dataDir;
    std::error_code problem;
    // The whole folder goes, so a save from an earlier run cannot be loaded into this one.
    std::filesystem::remove_all(data, problem);
    std::filesystem::create_directories(data, problem);
    if (problem) {
        error = "cannot make the data folder " + data.string();
        return false;
    }
    // A local object that the engine points to from the next line on; every path from there must
    // reach setSource(nullptr) below before returning.
    engine::ManualClock clock(1'700'000'000);
    engine::Clock::setSource(&clock);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(options.assetsDir);
    files->setWritablePath(data.string());
    engine::Drawing::installImageLoader();
    const std::filesystem::path savePath = data / (std::string(GameLogicManager::kSaveFileName) + ".bin");
    // The counters run for the whole process, so only the differences belong to this play.
    const std::uint64_t savesBefore = SavedGameStore::getStartedCount();
    const std::uint64_t finishedBefore = SavedGameStore::getFinishedCount();

    bool ok = false;
    {
        // Declared outside the branch that holds the app, so the context outlives it and is still
        // there for the reset at the end of the block.
        std::unique_ptr<engine::OffscreenContext> context =
            engine::OffscreenContext::create(kPixelsWide, kPixelsHigh);
        if (!context) {
            error = "no GL context";
        } else {
            figures.glRenderer = context->getRendererName();
            engine::Director* director = engine::Director::getInstance();
            director->setFrameSize(engine::Size(kPixelsWide, kPixelsHigh));
            // A player past the story: the launch goes straight to the battlefield.
            PrivateUserDefault::setLastSceneIndex(SceneIndex::Home, BossType::None);
            figures.rssBeforeLaunchMiB = statusMiB("VmRSS:");
            GameApplication app;
            ListWatch listWatch;
            if (!app.applicationDidFinishLaunching()) {
                error = "the game did not launch";
            } else {
                // One step before the battlefield is looked up; it moves no clock and is not
                // counted in figures.frames.
                director->mainLoop(kFrameSeconds);
                GameLogicManager* logic = GameLogicManager::sharedManager();
                // The full cast: EXP enough for every fellow, and the six fellows bought.
                logic->getUserData()->addEXP(1e15);
                for (int id = 1; id <= 6; ++id) {
                    logic->buyFellow(id);
                }
                RootScene* root = runningRoot();
                HomeLayer* home = root ? root->getHomeLayer() : nullptr;
                figures.fellows = home ? static_cast<int>(home->getFellows().size()) : 0;
                // Checked before the play, so a missing fellow or an empty field is reported as
                // such rather than as failed taps later.
                if (!home || figures.fellows != 6 || home->getActiveEnemies().empty()) {
                    error = "the battlefield is not full";
                } else {
                    TableViewLayer::sharedLayer()->addObserver(&listWatch);
                    ok = play(options, figures, error, clock, listWatch, savePath);
                }
                // Closed as a phone app is: the background step saves in the foreground.
                app.applicationDidEnterBackground();
                // Reached after a failed play as well. Without the wait, the finished count and
                // the file size read below could miss the closing save.
                SavedGameStore::waitForSavesInFlight(60);
            }
            // The watch is a local of this block, so the host must let go of it first; this also
            // runs when the launch failed.
            if (TableViewLayer* host = TableViewLayer::getExistingLayer()) {
                host->removeObserver(&listWatch);
            }
            figures.peakRssMiB = statusMiB("VmHWM:");
            figures.savesMade = SavedGameStore::getStartedCount() - savesBefore;
            figures.savesFinished = SavedGameStore::getFinishedCount() - finishedBefore;
            figures.finalSaveBytes = fileBytes(savePath).value_or(0);
            // The screens, the rules and the engine as in a fresh process, while the context lives.
            resetGameScreens();
        }
    }
    // Done before the local clock goes out of scope, since the engine would otherwise keep a
    // dangling pointer.
    engine::Clock::setSource(nullptr);
    std::filesystem::remove_all(data, problem);
    // The game saves every 10 s of frames, and once more on the way out.
    const auto savesDue = static_cast<std::uint64_t>(figures.frames / 600 + 1);
    // Checked only after a good play, so an earlier error is not overwritten. For 72,900 frames at
    // least 121 + 1 = 122 saves are due, and each one started must have finished.
    if (ok && (figures.savesMade < savesDue || figures.savesFinished != figures.savesMade ||
               figures.saveBytes.empty() || figures.finalSaveBytes == 0)) {
        error = "saves: " + std::to_string(figures.savesMade) + " made, " +
                std::to_string(figures.savesFinished) + " finished, the file " +
                std::to_string(figures.finalSaveBytes) + " bytes at the end";
        ok = false;
    }
    return ok;
}

} // namespace soak
