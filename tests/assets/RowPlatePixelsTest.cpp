// The pixels of the row plate in the built user-interface atlas (frames there are never rotated
// or trimmed, so a frame's rectangle is its picture).
#include "engine/draw/Image.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = QUILL_ASSETS_DIR;

class RowPlatePixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path folder = kAssets / "iphonehd";
#if !QUILL_ASSETS_BUILT
        if (!fs::exists(folder)) {
            GTEST_SKIP() << "this configuration does not build the assets and " << kAssets << " holds none";
        }
#endif
        engine::resetEngine();
        engine::FileUtils::getInstance()->setResourceRoot(kAssets.string());
        engine::FileUtils::getInstance()->setSearchPaths({"iphonehd"});
        engine::Director::getInstance()->setContentScaleFactor(2.0f);
        ASSERT_TRUE(
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("main_gameimage_ui.plist"));
        atlas = engine::Image::loadPngFile((folder / "main_gameimage_ui.png").string(), false);
        ASSERT_TRUE(atlas.has_value());
    }
    void TearDown() override
    {
        engine::resetEngine();
    }

    std::optional<engine::Image> atlas;
};

// The row plate behind every list's texts, and the veil laid over a locked row: wherever a row
// puts its lines (right of the icon well, inside the plate's rim), the picture is one smooth tone,
// so no rule line or padlock is drawn through a text. Checked on the atlas's own pixels.
TEST_F(RowPlatePixels, TheRowPlateIsPlainWhereTheRowsTextsStand)
{
    for (const char* name : {"main_frame_2.png", "main_frame_2_lock.png"}) {
        SCOPED_TRACE(name);
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr);
        const engine::Rect rect = frame->getRectInPixels();
        const int x0 = static_cast<int>(rect.origin.x);
        const int y0 = static_cast<int>(rect.origin.y);
        const int h = static_cast<int>(rect.size.height);
        // The text column starts at 0.95 of the height (1.5 margins and the icon); the texts end
        // a margin before the right end; rows stand between the margins at top and bottom.
        const int left = h * 95 / 100;
        const int right = static_cast<int>(rect.size.width) - h / 10;
        const int top = h / 10;
        const int bottom = h - h / 10;
        auto differs = [](engine::Color4B a, engine::Color4B b) {
            const int tolerance = 3;
            return std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance ||
                   std::abs(a.b - b.b) > tolerance || std::abs(a.a - b.a) > tolerance;
        };
        int flaws = 0;
        for (int y = top; y < bottom; ++y) {
            const engine::Color4B rowStart = atlas->getPixel(x0 + left, y0 + y);
            // Down the band only a gentle gradient; across it, the same tone.
            if (y > top && differs(rowStart, atlas->getPixel(x0 + left, y0 + y - 1))) {
                ADD_FAILURE() << "a step between pixel rows " << y - 1 << " and " << y;
                ++flaws;
            }
            for (int x = left; x < right && flaws < 5; ++x) {
                if (differs(atlas->getPixel(x0 + x, y0 + y), rowStart)) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") stands out from its row";
                    ++flaws;
                    break;
                }
            }
            if (flaws >= 5) {
                break;
            }
        }
    }
}

} // namespace
