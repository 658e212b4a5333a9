// The soak: the real game (GameApplication on an offscreen GL context, the real content) played
// in this process for many simulated hours with the full cast, a finger tapping the field, and
// every hour a visit to the fellow list and the other tabs. The clock is set by hand and moves
// faster than real time (an hour of game time in `framesPerHour` frames of 1/60 s), so five days
// take minutes. Every frame's CPU time is kept by its kind (steady, a page or scene changing,
// a save being made), the resident memory and the saved game's size every simulated hour.
// The benchmark and the leak test run the same play; runSoak answers false when the play did not
// happen as told (no game, no taps landed, no save written), so no figure stands for nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soak {

struct Options {
    // Simulated hours of play.
    int hours = 120;
    // Frames of 1/60 s per simulated hour: the clock moves 3600 / framesPerHour s a frame.
    int framesPerHour = 600;
    // Every n-th frame is drawn through GL (and waited for); the others are walked into a batch.
    int drawEvery = 4;
    // After the hours: frames played on until the five days' ending reaches the game-over screen
    // (0: stop with the hours).
    int endingFrames = 0;
    // The saved game and the preferences live here; emptied first and removed at the end.
    std::string dataDir;
    std::string assetsDir;
};

enum class FrameKind { Steady, Change, Save, Ending };

struct Figures {
    // CPU time of each frame of its kind (the tap, the frame's update and the walk of the scene
    // into a batch), in microseconds; the GL drawing every n-th frame is kept apart.
    std::vector<float> steadyUs;
    std::vector<float> changeUs;
    std::vector<float> saveUs;
    std::vector<float> endingUs;
    std::vector<float> drawUs;
    // Resident memory (VmRSS) in MiB at the end of every simulated hour; index 0 is just after
    // the launch, before the first hour.
    std::vector<double> rssMiB;
    double rssBeforeLaunchMiB = 0;
    // The highest resident size (VmHWM) by the end of the hours, and by the end of the run.
    double peakRssOverHoursMiB = 0;
    double peakRssMiB = 0;
    // Size in bytes of the saved game at the end of every hour it existed, and after the closing
    // save.
    std::vector<std::uintmax_t> saveBytes;
    std::uintmax_t finalSaveBytes = 0;
    std::uint64_t savesMade = 0;
    std::uint64_t savesFinished = 0;
    long frames = 0;
    // Field taps given and those the game counted.
    long tapsGiven = 0;
    long tapsLanded = 0;
    // Navigation taps given, and the pages and lists that opened and closed because of them.
    long pageTaps = 0;
    long pagesChanged = 0;
    long listsShown = 0;
    long listsHidden = 0;
    // Scenes the Director replaced (the ending's game-over screen).
    long sceneChanges = 0;
    int fellows = 0;
    bool reachedGameOver = false;
    double expAtEnd = 0;
    std::string glRenderer;
};

// Plays the soak; false, with the reason in `error`, when the game could not be set up or the
// play did not do what it was told. Leaves the engine and the game's singletons as a fresh
// process has them.
bool runSoak(const Options& options, Figures& figures, std::string& error);

// The q-quantile (0..1) of the values, by the nearest rank; 0 for none.
double quantile(std::vector<float> values, double q);

} // namespace soak
