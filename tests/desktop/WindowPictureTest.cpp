// The real window: the program opened under a virtual X display (Xvfb), drawing through SDL2's
// OpenGL ES 2 context, and the frame it showed read back.
#include "GameProbes.h"
#include "TestSupport.h"
#include "engine/draw/Image.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(DisplayWindow, TheWindowShowsTheSamePictureAsTheHeadlessRun)
{
    // Both the wrapper script and the X server it starts are looked for. Without either one the
    // test is skipped rather than failed.
    if (desktoptest::run("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    quilltest::TempDir dir;
    std::string shot = dir.file("window.png");
    // With -a the wrapper picks a free display number, so runs side by side do not collide. The
    // virtual screen is larger than the 640x960 window, which therefore fits on it whole.
    ASSERT_EQ(desktoptest::run("xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(QUILLSTONE77) +
                                   " --size 640x960 --frames 240 --screenshot " + shot,
                               dir.file("data")),
              0);
    std::optional<engine::Image> picture = engine::Image::loadPngFile(shot, false);
    ASSERT_TRUE(picture);
    // A wrong size ends the test here, before the picture itself is compared.
    ASSERT_EQ(picture->getWidth(), 640);
    ASSERT_EQ(picture->getHeight(), 960);
    desktoptest::expectStoryPicture(*picture, 2);
}

TEST(DisplayWindow, AScriptPlaysInTheWindowAndTakesItsPictures)
{
    if (desktoptest::run("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    quilltest::TempDir dir;
    std::string shot = dir.file("window-script.png");
    // The wait lasts 150 frames. The check after the quit would fail if it were reached, so the
    // exit status of 0 also shows that quit stops the script. The screenshot has to be written
    // before that quit.
    quilltest::writeFile(dir.file("walk.txt"), "wait 2.5\nexpect-text これは とある せかいの\\nものがたり。\n"
                                               "screenshot " +
                                                   shot + "\nquit\nexpect-text never checked\n");
    ASSERT_EQ(desktoptest::run("xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(QUILLSTONE77) +
                               " --size 640x960 --script " + dir.file("walk.txt")),
              0);
    std::optional<engine::Image> picture = engine::Image::loadPngFile(shot, false);
    ASSERT_TRUE(picture);
    desktoptest::expectStoryPicture(*picture, 2);
}

} // namespace
