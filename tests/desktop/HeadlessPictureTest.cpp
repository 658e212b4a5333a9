// The program's headless pictures: EGL on Mesa's surfaceless platform, no display.
#include "DemoProbes.h"
#include "TestSupport.h"
#include "engine/draw/Image.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(HeadlessGLPicture, TheDemoScreenshotShowsTheDemo)
{
    quilltest::TempDir dir;
    std::string shot = dir.file("demo.png");
    ASSERT_EQ(desktoptest::run(std::string(QUILLSTONE77) + " --headless --frames 60 --screenshot " + shot),
              0);
    std::optional<engine::Image> picture = engine::Image::loadPngFile(shot, false);
    ASSERT_TRUE(picture);
    desktoptest::expectStillProbes(*picture);
}

TEST(HeadlessGLPicture, TheSizeFlagSetsThePictureSize)
{
    quilltest::TempDir dir;
    std::string shot = dir.file("small.png");
    ASSERT_EQ(desktoptest::run(std::string(QUILLSTONE77) +
                               " --headless --size 320x568 --frames 2 --screenshot " + shot),
              0);
    std::optional<engine::Image> picture = engine::Image::loadPngFile(shot, false);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getWidth(), 320);
    EXPECT_EQ(picture->getHeight(), 568);
    // 320 × 568 shows 320 × 568 points at one pixel each: the sky lies above the ground's top.
    EXPECT_EQ(picture->getPixel(2, 568 - 125), demo::kSky);
    EXPECT_EQ(picture->getPixel(2, 568 - 5), demo::kGround);
}

TEST(HeadlessGLPicture, BadCommandLinesAndUnwritableFilesFail)
{
    const char* const bad[] = {"--frames 0",  "--frames -3",  "--frames many", "--size 640",
                               "--size 0x10", "--screenshot", "--bogus"};
    for (const char* arguments : bad) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(desktoptest::run(std::string(QUILLSTONE77) + " --headless " + arguments + " 2>/dev/null"),
                  2);
    }
    EXPECT_EQ(desktoptest::run(std::string(QUILLSTONE77) +
                               " --headless --frames 1 --screenshot /nonexistent/folder/x.png 2>/dev/null"),
              1);
}

} // namespace
