// The atlases' opaque rectangles against their own pixels: the renderer leaves out whatever lies
// under such a rectangle of a frame drawn later, which is only right where every pixel the
// rectangle's draw samples (its own and, through linear filtering, its neighbours) is opaque.
#include "engine/draw/Image.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/SpriteFrameCache.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = QUILL_ASSETS_DIR;

} // namespace

TEST(OpaqueAreaPixels, EveryOpaqueRectangleAndTheRingAroundItIsOpaqueInTheAtlas)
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
    const float scale = 2.0f;
    engine::Director::getInstance()->setContentScaleFactor(scale);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::set<std::string> framesWithRectangles;
    for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
        if (file.path().extension() != ".plist") {
            continue;
        }
        const std::string plist = file.path().filename().string();
        SCOPED_TRACE(plist);
        cache->removeSpriteFrames();
        ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
        std::optional<engine::Image> atlas =
            engine::Image::loadPngFile((folder / (file.path().stem().string() + ".png")).string(), false);
        ASSERT_TRUE(atlas.has_value());
        // Frame names are in the plist; the cache answers them by name only, so read them there.
        const std::string text = engine::FileUtils::getInstance()->getStringFromFile(file.path().string());
        for (std::size_t at = text.find("<key>"); at != std::string::npos; at = text.find("<key>", at + 1)) {
            const std::size_t end = text.find("</key>", at);
            const std::string name = text.substr(at + 5, end - at - 5);
            engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
            if (!frame || frame->getOpaqueRect().size.width <= 0) {
                continue;
            }
            SCOPED_TRACE(name);
            framesWithRectangles.insert(name);
            ASSERT_FALSE(frame->isRotated());
            // Back to the frame's pixels from its top-left, one pixel more on each side.
            const engine::Rect& opaque = frame->getOpaqueRect();
            const engine::Rect& rect = frame->getRectInPixels();
            const int left = static_cast<int>(opaque.getMinX() * scale) - 1;
            const int right = static_cast<int>(opaque.getMaxX() * scale) + 1;
            const int top =
                static_cast<int>(frame->getOriginalSizeInPixels().height - opaque.getMaxY() * scale) - 1;
            const int bottom = top + static_cast<int>(opaque.size.height * scale) + 2;
            ASSERT_GE(left, 0);
            ASSERT_GE(top, 0);
            ASSERT_LE(right, static_cast<int>(rect.size.width));
            ASSERT_LE(bottom, static_cast<int>(rect.size.height));
            int seeThrough = 0;
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x) {
                    const int ax = static_cast<int>(rect.origin.x) + x;
                    const int ay = static_cast<int>(rect.origin.y) + y;
                    seeThrough += atlas->getPixel(ax, ay).a == 255 ? 0 : 1;
                }
            }
            EXPECT_EQ(seeThrough, 0);
        }
    }
    // The list's panel and its rows are the reason for all this: they must have theirs.
    EXPECT_EQ(framesWithRectangles.count("main_frame_1.png"), 1u);
    EXPECT_EQ(framesWithRectangles.count("main_frame_2.png"), 1u);
    engine::resetEngine();
}
