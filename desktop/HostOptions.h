// The command line of the desktop program:
//
//   quillstone77 [--size WxH] [--assets DIR] [--frames N] [--screenshot FILE.png] [--headless]
//                [--store accept|cancel|ask]
//
//   --size WxH         window (frame) size in pixels, portrait by default: 640x960
//   --assets DIR       folder holding the game's built assets (the resource root)
//   --frames N         stop after N frames (N ≥ 1); without it the window runs until closed
//   --screenshot FILE  write the last frame as a PNG
//   --headless         no window: EGL on Mesa's surfaceless platform into an offscreen
//                      framebuffer, N frames (60 by default) of exactly 1/60 s each
//   --store ANSWER     how the simulated store answers a purchase: accept, cancel, or ask in
//                      the window (the default with a window; headless runs accept)
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
    int width = 640;
    int height = 960;
    std::string assetsDir;
    // 0: until the window closes (headless: kDefaultHeadlessFrames).
    long frames = 0;
    std::string screenshot;
    bool headless = false;
    // "accept", "cancel" or "ask".
    std::string store;

    static constexpr long kDefaultHeadlessFrames = 60;
};

// The options, or nullopt with the reason in `error` (the program prints it and the usage).
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& arguments, std::string& error);
const char* hostUsage();

} // namespace host
