// The built atlases loaded the way the game loads them (the engine's sprite-frame cache, content
// scale 2, search paths "iphonehd" then "animation_data"), and the frame sizes in points that the
// screens' layout depends on: nine-slice plates whose cap insets must match the picture, list rows
// and dialog frames with fixed proportions, backgrounds that cover the screen, the battlefield's
// button row that must fit across it.
#include "TestSupport.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/SpriteFrameCache.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = QUILL_ASSETS_DIR;

const std::vector<std::string> kAtlases = {"main_gameimage_character.plist", "main_gameimage_bg.plist",
                                           "main_gameimage_ui.plist",        "main_gameimage_item.plist",
                                           "main_gameimage_alchemy.plist",   "main_gameimage_back_boss.plist",
                                           "main_gameimage_back2.plist",     "help_gameimage.plist"};

class AssetLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
#if !QUILL_ASSETS_BUILT
        if (!fs::exists(kAssets / "iphonehd")) {
            GTEST_SKIP() << "this configuration does not build the assets and " << kAssets << " holds none";
        }
#endif
        engine::resetEngine();
        engine::FileUtils::getInstance()->setResourceRoot(kAssets.string());
        engine::FileUtils::getInstance()->setSearchPaths({"iphonehd", "animation_data"});
        engine::Director::getInstance()->setContentScaleFactor(2.0f);
        quilltest::LogCapture log;
        for (const auto& atlas : kAtlases) {
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas)) << atlas;
        }
        for (const auto& line : log.lines()) {
            EXPECT_LT(int(line.level), int(engine::LogLevel::Warning)) << line.text;
        }
    }
    void TearDown() override
    {
        engine::resetEngine();
    }

    // The frame's size in points; a missing frame fails the test.
    static engine::Size pointsOf(const std::string& frame)
    {
        engine::SpriteFrame* found = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        EXPECT_NE(found, nullptr) << frame;
        return found ? found->getOriginalSize() : engine::Size();
    }
};

// The heads-up display and the lists stretch these as nine-slices with fixed centre rectangles
// (x, y, w, h in points); the picture must be exactly the centre plus its two borders wide and high
// for the borders to come out even.
TEST_F(AssetLayout, NineSlicePicturesMatchTheirCapInsets)
{
    struct Case {
        const char* frame;
        float x, y, w, h;
    };
    for (const Case& c :
         {Case{"main_plate_exp.png", 10, 9, 300, 28}, Case{"main_plate_money.png", 10, 9, 300, 14},
          Case{"main_plate_time.png", 10, 9, 300, 12}, Case{"main_frame_1.png", 12, 12, 216, 244}}) {
        SCOPED_TRACE(c.frame);
        engine::Size size = pointsOf(c.frame);
        EXPECT_FLOAT_EQ(size.width, c.w + 2 * c.x);
        EXPECT_FLOAT_EQ(size.height, c.h + 2 * c.y);
    }
    // The purchase shop's centre (13, 13, 214, 108) on the same panel must lie inside it.
    engine::Size panel = pointsOf("main_frame_1.png");
    EXPECT_FLOAT_EQ(panel.width, 13 + 214 + 13);
    EXPECT_GE(panel.height, 13 + 108 + 13);
}

// Frames that the screens scale into boxes of fixed proportions.
TEST_F(AssetLayout, FramesHaveTheProportionsTheirBoxesExpect)
{
    struct Case {
        const char* frame;
        float width, height; // the proportion the screen lays the frame out with
    };
    for (const Case& c : {Case{"main_frame_2.png", 416, 120},        // a list row
                          Case{"main_frame_2_lock.png", 416, 120},   // its lock, laid over it
                          Case{"main_frame_4.png", 401, 236},        // dialog box
                          Case{"main_back_cave_1.png", 348, 148}}) { // the cave the hero walks into
        SCOPED_TRACE(c.frame);
        engine::Size size = pointsOf(c.frame);
        ASSERT_GT(size.height, 0);
        EXPECT_NEAR(size.width / size.height, c.width / c.height,
                    0.01 * static_cast<double>(c.width / c.height));
    }
}

TEST_F(AssetLayout, BackgroundsCoverTheScreen)
{
    std::vector<std::string> backgrounds = {"main_back_2.png",   "main_back_3a.png",
                                            "main_back_3b.png",  "main_back_4_1.png",
                                            "gameover_back.png", "main_config_background.png"};
    for (int level = 1; level <= 8; ++level) {
        backgrounds.push_back("main_back_1_" + std::to_string(level) + ".png");
    }
    for (const auto& frame : backgrounds) {
        engine::Size size = pointsOf(frame);
        // 320 points wide; taller than the 480-point design so that tall phones see no edge.
        EXPECT_FLOAT_EQ(size.width, 320) << frame;
        EXPECT_GE(size.height, 568) << frame;
    }
    // The help picture is shown unscaled in the middle of the window.
    engine::Size help = pointsOf("help_help.png");
    EXPECT_LE(help.width, 320);
    EXPECT_LE(help.height, 480);
}

// The battlefield puts shop and formation at the left (10 points apart and from the edge) and the
// Demon King, cave and promotion buttons at the right the same way: all five must fit across.
TEST_F(AssetLayout, TheBattlefieldButtonRowFitsAcrossTheScreen)
{
    float total = 0;
    for (const char* frame : {"main_btn_shop.png", "main_btn_editing.png", "main_btn_devil.png",
                              "main_btn_cave.png", "main_btn_ad.png"}) {
        total += pointsOf(frame).width;
    }
    EXPECT_LE(total + 6 * 10, 320);
}

// Pictures drawn to line up with another one.
TEST_F(AssetLayout, MatchingPicturesHaveMatchingSizes)
{
    struct Pair {
        const char* a;
        const char* b;
        bool widthOnly;
    };
    for (const Pair& p : {Pair{"main_new.png", "main_btn_summons_off.png", false}, // the badge's corner
                          Pair{"main_gauge_1.png", "main_gauge_2.png", false},     // the bar inside its frame
                          Pair{"main_enemy_4_4a.png", "main_enemy_4_1.png", true}, // the egg's halves
                          Pair{"main_enemy_4_4b.png", "main_enemy_4_1.png", true}}) {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        engine::Size a = pointsOf(p.a), b = pointsOf(p.b);
        EXPECT_FLOAT_EQ(a.width, b.width);
        if (!p.widthOnly) {
            EXPECT_FLOAT_EQ(a.height, b.height);
        }
    }
    // Every tab button has the same size, on and off, so the bar does not jump when tabs change.
    engine::Size first = pointsOf("main_btn_battle_off.png");
    for (const char* key : {"battle", "coin", "summons", "setup"}) {
        for (const char* state : {"off", "on"}) {
            std::string frame = std::string("main_btn_") + key + "_" + state + ".png";
            engine::Size size = pointsOf(frame);
            EXPECT_FLOAT_EQ(size.width, first.width) << frame;
            EXPECT_FLOAT_EQ(size.height, first.height) << frame;
        }
    }
}

} // namespace
