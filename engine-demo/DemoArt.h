// The pictures of the desktop demo, drawn by code and packed into one atlas at build time (so the
// tree holds no binary art): "demo_atlas.plist" and "demo_atlas.png" at the high-resolution scale
// (2 pixels per point).
#pragma once

#include "engine/draw/AtlasWriter.h"

#include <string>
#include <vector>

namespace demo {

// Frame names and picture sizes in pixels.
inline constexpr const char* kAtlasName = "demo_atlas";
inline constexpr const char* kHeroFrame = "demo_hero.png";                               // 48 × 56
inline constexpr const char* kSlimeFrames[2] = {"demo_slime_1.png", "demo_slime_2.png"}; // 40 × 32
inline constexpr const char* kTreeFrame = "demo_tree.png";   // 48 × 80, stored rotated
inline constexpr const char* kCoinFrame = "demo_coin.png";   // 28 × 28
inline constexpr const char* kStarFrame = "demo_star.png";   // 36 × 36
inline constexpr const char* kFrameFrame = "demo_frame.png"; // 48 × 48, a nine-slice plate

// The colours the pictures are painted with (the headless test looks for them).
struct Palette {
    static constexpr engine::Color4B frameBorder{250, 236, 200, 255};
    static constexpr engine::Color4B frameFill{28, 36, 92, 255};
    static constexpr engine::Color4B coinGold{250, 200, 40, 255};
    static constexpr engine::Color4B treeLeaves{34, 120, 48, 255};
    static constexpr engine::Color4B treeTrunk{110, 70, 40, 255};
};
// The nine-slice plate's border is this many pixels wide; its cap insets are 8 pixels.
inline constexpr int kFrameBorderPixels = 6;
inline constexpr int kFrameCapPixels = 8;

std::vector<engine::AtlasPicture> demoPictures();
// Writes the atlas into `directory` (which must exist). False, logged, on failure.
bool writeDemoAtlas(const std::string& directory);

} // namespace demo
