// What a picture of the program shows on a first launch (a fresh data folder): the opening story's
// first line typed into its box at the bottom of a black screen. For the tests that take pictures
// of the running program (headless and in a window).
#pragma once

#include "TestSupport.h"
#include "engine/draw/Image.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace desktoptest {

// The pixel under a design point (y up) of a picture `pointsWide` design points across.
inline engine::Color4B pixelAtPoint(const engine::Image& picture, float x, float y, float pixelsPerPoint)
{
    return picture.getPixel(static_cast<int>(x * pixelsPerPoint),
                            picture.getHeight() - 1 - static_cast<int>(y * pixelsPerPoint));
}

inline bool isLight(engine::Color4B c)
{
    return c.r > 200 && c.g > 200 && c.b > 200;
}

// The story's box stands at (10, 60) points, 300 × 142.5, over black; its first line is typed in
// light letters across the middle of the box.
inline void expectStoryPicture(const engine::Image& picture, float pixelsPerPoint)
{
    const engine::Color4B night = pixelAtPoint(picture, 160, 320, pixelsPerPoint);
    EXPECT_TRUE(night.r < 8 && night.g < 8 && night.b < 8) << "the screen above the box is not black";
    const engine::Color4B fill = pixelAtPoint(picture, 160, 70, pixelsPerPoint);
    EXPECT_TRUE(fill.b > fill.r && fill.b > 10 && fill.b < 80) << "the box's dark blue fill is missing";
    bool border = false;
    for (float y = 190; y < 210; y += 0.5f) {
        border = border || isLight(pixelAtPoint(picture, 160, y, pixelsPerPoint));
    }
    EXPECT_TRUE(border) << "the box's light top border is missing";
    int letters = 0;
    for (float y = 120; y < 150; y += 1) {
        for (float x = 25; x < 295; x += 1) {
            letters += isLight(pixelAtPoint(picture, x, y, pixelsPerPoint)) ? 1 : 0;
        }
    }
    EXPECT_GT(letters, 150) << "no line of the story in the box";
}

// Runs a shell command with the sound on SDL's silent device and the game's data in `dataDir`;
// answers its exit status.
inline int run(const std::string& command, const std::string& dataDir = "")
{
    std::string line = "SDL_AUDIODRIVER=dummy " + command;
    if (!dataDir.empty()) {
        line = "QUILL_WRITABLE_PATH='" + dataDir + "' " + line;
    }
    int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace desktoptest
