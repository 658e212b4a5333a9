// The real window: the program opened under a virtual X display (Xvfb), drawing through SDL2's
// OpenGL ES 2 context, and the frame it showed read back.
#include "DemoProbes.h"
#include "TestSupport.h"
#include "engine/draw/Image.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(DisplayWindow, TheWindowShowsTheSamePictureAsTheHeadlessRun)
{
    if (desktoptest::run("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    quilltest::TempDir dir;
    std::string shot = dir.file("window.png");
    ASSERT_EQ(desktoptest::run("xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(QUILLSTONE77) +
                               " --size 640x960 --frames 45 --screenshot " + shot),
              0);
    std::optional<engine::Image> picture = engine::Image::loadPngFile(shot, false);
    ASSERT_TRUE(picture);
    desktoptest::expectStillProbes(*picture);
}

TEST(DisplayWindow, AScriptPlaysInTheWindowAndTakesItsPictures)
{
    if (desktoptest::run("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    quilltest::TempDir dir;
    std::string shot = dir.file("window-script.png");
    quilltest::writeFile(dir.file("walk.txt"),
                         "wait 0.75\ntap 230 309\nwait 0.1\nexpect-text タップ：　No.01\n"
                         "screenshot " +
                             shot + "\nquit\nexpect-text never checked\n");
    ASSERT_EQ(desktoptest::run("xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(QUILLSTONE77) +
                               " --size 640x960 --script " + dir.file("walk.txt")),
              0);
    std::optional<engine::Image> picture = engine::Image::loadPngFile(shot, false);
    ASSERT_TRUE(picture);
    desktoptest::expectStillProbes(*picture);
}

} // namespace
