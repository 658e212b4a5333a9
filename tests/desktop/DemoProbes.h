// Pixels of the demo whose colour follows from its layout and its palette, for the tests that
// take pictures of the running program (headless and in a window).
#pragma once

#include "DemoArt.h"
#include "DemoScene.h"
#include "engine/draw/Image.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace desktoptest {

struct Probe {
    const char* what;
    engine::Vec2 point; // design points, y up
    engine::Color4B expected;
};

// Straight "over" of a translucent colour on an opaque one.
inline engine::Color4B over(engine::Color4B top, engine::Color4B bottom)
{
    auto mix = [&](int t, int b) {
        return static_cast<std::uint8_t>((t * top.a + b * (255 - top.a) + 127) / 255);
    };
    return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255};
}

// The still parts of the demo once the coin has arrived (after kCoinTravelSeconds).
inline std::vector<Probe> stillProbes()
{
    using demo::Palette;
    const engine::Rect plate = demo::kPlateRect;
    // The plate's border is 3 points wide; its picture's corners are rounded and transparent.
    return {
        {"sky", {5, 345}, demo::kSky},
        {"ground", {305, 10}, demo::kGround},
        {"dimmed panel", {160, 260}, over(demo::kPanel, demo::kSky)},
        {"plate bottom border", {plate.getMidX(), plate.getMinY() + 1.5f}, Palette::frameBorder},
        {"plate top border", {plate.getMidX() - 40, plate.getMaxY() - 1.5f}, Palette::frameBorder},
        {"plate left border", {plate.getMinX() + 1.5f, plate.getMidY()}, Palette::frameBorder},
        {"plate fill", {plate.getMinX() + 80, plate.getMidY()}, Palette::frameFill},
        {"plate rounded corner", {plate.getMinX() + 0.25f, plate.getMinY() + 0.25f}, demo::kSky},
        {"tree leaves", {demo::kTreeCentre.x + 4, demo::kTreeCentre.y + 5}, Palette::treeLeaves},
        {"tree trunk below them", {demo::kTreeCentre.x, demo::kTreeCentre.y - 15}, Palette::treeTrunk},
        {"coin arrived", {demo::kCoinEnd.x - 3, demo::kCoinEnd.y}, Palette::coinGold},
        {"coin gone from its start", demo::kCoinStart, demo::kSky},
    };
}

// Checks every still probe in a 640 × 960 picture of the demo (2 pixels per point).
inline void expectStillProbes(const engine::Image& picture)
{
    ASSERT_EQ(picture.getWidth(), 640);
    ASSERT_EQ(picture.getHeight(), 960);
    for (const Probe& probe : stillProbes()) {
        SCOPED_TRACE(probe.what);
        engine::Color4B actual =
            picture.getPixel(static_cast<int>(probe.point.x * 2), 959 - static_cast<int>(probe.point.y * 2));
        auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
        EXPECT_TRUE(close(actual.r, probe.expected.r) && close(actual.g, probe.expected.g) &&
                    close(actual.b, probe.expected.b) && actual.a == 255)
            << "(" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << "," << int(actual.a)
            << ") where (" << int(probe.expected.r) << "," << int(probe.expected.g) << ","
            << int(probe.expected.b) << ") belongs";
    }
}

// Runs a shell command with the sound on SDL's silent device; answers its exit status.
inline int run(const std::string& command)
{
    std::string line = "SDL_AUDIODRIVER=dummy " + command;
    int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace desktoptest
