// The command line of the desktop program (`quillstone77 --help` prints it):
//
//   quillstone77 [--size WxH] [--assets DIR] [--data-dir DIR] [--frames N] [--screenshot FILE.png]
//                [--script FILE] [--clock-speed X] [--clock-start SECONDS] [--seed N] [--headless]
//                [--store accept|cancel|ask] [--draw-every N] [--verbose]
//
//   --size WxH         window (frame) size in pixels; headless 640x960 by default, a window the
//                      largest 2:3 size the screen's usable area holds
//   --assets DIR       folder holding the game's built assets (the resource root)
//   --data-dir DIR     where the saved game and the preferences live (the writable folder);
//                      a script run without it uses a fresh temporary folder, removed at the end
//   --frames N         stop after N frames (N ≥ 1); without it the window runs until closed
//   --screenshot FILE  write the last frame as a PNG
//   --script FILE      run the commands of FILE (see Script.h), then stop
//   --clock-speed X    every frame moves the game's clocks on by X/60 s (1 by default)
//   --clock-start S    the wall clock at launch, in seconds since the epoch
//   --seed N           seeds the random generators
//   --headless         no window: EGL on Mesa's surfaceless platform into an offscreen
//                      framebuffer, N frames (60 by default) of exactly 1/60 s each
//   --store ANSWER     how the simulated store answers a purchase: accept, cancel, or ask in
//                      the game's own box (the default with a window; headless runs accept)
//   --draw-every N     a headless script run draws only every Nth frame (and every picture it
//                      takes); the game runs every frame all the same. 1 by default
//   --verbose          the log's debug lines too (each call of the phone bridge, for one)
//
// A script run, and any run given one of the three clock and seed flags, reads a clock of the
// host's own that only frames and the script move, and starts from a fixed clock and seed
// (kDefaultClockStart and kDefaultSeed unless told otherwise), so that it repeats exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
    int width = 640;
    int height = 960;
    // Whether --size chose the size (else a window fits the screen it opens on).
    bool sizeGiven = false;
    std::string assetsDir;
    std::string dataDir;
    // 0: until the window closes (headless: kDefaultHeadlessFrames).
    long frames = 0;
    std::string screenshot;
    std::string script;
    double clockSpeed = 1;
    std::optional<std::int64_t> clockStart;
    std::optional<long> seed;
    bool headless = false;
    bool verbose = false;
    // --help: print hostHelp() and stop.
    bool help = false;
    // "accept", "cancel" or "ask".
    std::string store;
    // Headless script runs: draw one frame in this many.
    long drawEvery = 1;
    // Headless script runs: the layout beside every screenshot (see runScript).
    bool layout = false;

    static constexpr long kDefaultHeadlessFrames = 60;
    // 14 November 2023, 22:13:20 UTC.
    static constexpr std::int64_t kDefaultClockStart = 1'700'000'000;
    static constexpr long kDefaultSeed = 1;

    // Whether the run reads the host's own clock rather than the system's.
    bool usesHostClock() const { return !script.empty() || clockSpeed != 1 || clockStart || seed; }
};

// The options, or nullopt with the reason in `error` (the program prints it and the usage).
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& arguments, std::string& error);
// One line: the flags.
const char* hostUsage();
// Every flag and what it does.
const char* hostHelp();

} // namespace host
