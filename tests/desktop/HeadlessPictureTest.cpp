// The program's headless pictures: EGL on Mesa's surfaceless platform, no display.
#include "GameProbes.h"
#include "TestSupport.h"
#include "engine/draw/Image.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Starts the real program through a shell and judges it by its exit status and the files it
// leaves. Every test has a temporary folder of its own, and the program's data folder lies inside
// it, so no run meets another test's saved state. Status 0 is a finished run, 1 a picture that
// could not be written, 2 a refused command line.
TEST(HeadlessGLPicture, AFirstLaunchShowsTheStory)
{
    quilltest::TempDir dir;
    std::string shot = dir.file("story.png");
    ASSERT_EQ(desktoptest::run(std::string(QUILLSTONE77) + " --headless --frames 240 --screenshot " + shot,
                               dir.file("data")),
              0);
    std::optional<engine::Image> picture = engine::Image::loadPngFile(shot, false);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->getWidth(), 640);
    ASSERT_EQ(picture->getHeight(), 960);
    // The picture is 640 pixels across 320 points, hence 2: the probe at (160, 320) reads pixel
    // (320, 960 - 1 - 640 = 319).
    desktoptest::expectStoryPicture(*picture, 2);
}

TEST(HeadlessGLPicture, TheSizeFlagSetsThePictureSize)
{
    quilltest::TempDir dir;
    std::string shot = dir.file("small.png");
    ASSERT_EQ(desktoptest::run(std::string(QUILLSTONE77) +
                                   " --headless --size 320x568 --frames 240 --screenshot " + shot,
                               dir.file("data")),
              0);
    std::optional<engine::Image> picture = engine::Image::loadPngFile(shot, false);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getWidth(), 320);
    EXPECT_EQ(picture->getHeight(), 568);
    // 320 × 568 shows 320 × 568 points at one pixel each.
    desktoptest::expectStoryPicture(*picture, 1);
}

TEST(HeadlessGLPicture, SigtermEndsTheRunThroughTheBackgroundWithTheGameSaved)
{
    quilltest::TempDir dir;
    const std::string data = dir.file("data");
    std::filesystem::create_directories(data);
    // A player past the story: the launch goes straight to the battlefield.
    quilltest::writeFile(data + "/UserDefault.xml",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaults version=\"1\">\n"
                         "  <entry key=\"Quillstone77_SceneIndex\" type=\"int\" value=\"1\"/>\n"
                         "</userDefaults>\n");
    // The frame count is far too high to be reached in two seconds, so the signal is what ends the
    // run. The shell's wait passes on the program's status: death by an unhandled SIGTERM would
    // give 143, not 0. The outer timeout kills a run that ignores the signal.
    ASSERT_EQ(
        desktoptest::run("timeout -s KILL 120 sh -c '" + std::string(QUILLSTONE77) +
                             " --headless --frames 10000000 2>/dev/null & pid=$!; sleep 2; kill -TERM $pid; "
                             "wait $pid'",
                         data),
        0);
    // The folder held just UserDefault.xml before the launch, so this file comes from the run.
    EXPECT_TRUE(std::filesystem::exists(data + "/user-data.dat.bin"));
}

TEST(HeadlessGLPicture, BadCommandLinesAndUnwritableFilesFail)
{
    quilltest::TempDir dir;
    const char* const bad[] = {"--frames 0",  "--frames -3",  "--frames many", "--size 640",
                               "--size 0x10", "--screenshot", "--bogus"};
    for (const char* arguments : bad) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(desktoptest::run(std::string(QUILLSTONE77) + " --headless " + arguments + " 2>/dev/null",
                                   dir.file("data")),
                  2);
    }
    // The flags are well formed here and the write is what fails, hence 1 and not 2.
    EXPECT_EQ(
        desktoptest::run(std::string(QUILLSTONE77) +
                             " --headless --frames 1 --screenshot /nonexistent/folder/x.png 2>/dev/null",
                         dir.file("data")),
        1);
}

} // namespace
