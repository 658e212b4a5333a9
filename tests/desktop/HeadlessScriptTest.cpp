// The program's script mode, headless: the real program run on small scripts, its pictures,
// exit statuses and messages.
#include "DemoProbes.h"
#include "TestSupport.h"
#include "engine/draw/Image.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the program with `arguments` in `dir`, collecting what it prints.
Outcome runIn(const quilltest::TempDir& dir, const std::string& arguments)
{
    std::string out = dir.file("stdout.txt");
    std::string err = dir.file("stderr.txt");
    int status = desktoptest::run("cd '" + dir.path().string() + "' && " + QUILLSTONE77 + " " + arguments +
                                  " >" + out + " 2>" + err);
    return {status, quilltest::readFile(out), quilltest::readFile(err)};
}

Outcome runScript(const quilltest::TempDir& dir, const std::string& text)
{
    quilltest::writeFile(dir.file("walk.txt"), text);
    return runIn(dir, "--headless --script walk.txt");
}

engine::Color4B pixelAt(const engine::Image& picture, engine::Vec2 point)
{
    return picture.getPixel(static_cast<int>(point.x * 2),
                            picture.getHeight() - 1 - static_cast<int>(point.y * 2));
}

TEST(HeadlessScript, ATapShowsInThePictureAndTheStillPartsStay)
{
    quilltest::TempDir dir;
    // The ground at the bottom right is bare until a tap throws a star up from there.
    Outcome outcome =
        runScript(dir, "wait 1\nscreenshot before.png\ntap 290 20\nwait 0.1\nscreenshot after.png\n");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::optional<engine::Image> before = engine::Image::loadPngFile(dir.file("before.png"), false);
    std::optional<engine::Image> after = engine::Image::loadPngFile(dir.file("after.png"), false);
    ASSERT_TRUE(before && after);
    desktoptest::expectStillProbes(*after);
    // A tenth of a second in, the star has risen 10 of its 60 points.
    const engine::Vec2 star(290, 30);
    EXPECT_EQ(pixelAt(*before, star), demo::kGround);
    EXPECT_NE(pixelAt(*after, star), demo::kGround);
    EXPECT_EQ(pixelAt(*after, {290, 60}), demo::kGround);
}

TEST(HeadlessScript, TheSameScriptGivesTheSamePicture)
{
    quilltest::TempDir first;
    quilltest::TempDir second;
    const std::string script =
        "wait 0.7\ntap 100 50\ndrag 230 220 230 300 0.3\nwait 0.25\nscreenshot shot.png\n";
    ASSERT_EQ(runScript(first, script).status, 0);
    ASSERT_EQ(runScript(second, script).status, 0);
    std::string a = quilltest::readFile(first.file("shot.png"));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == quilltest::readFile(second.file("shot.png")));
}

TEST(HeadlessScript, ExpectTextPassesOnTheLabelsShownAndFailsWithTheLine)
{
    quilltest::TempDir dir;
    Outcome passing = runScript(dir, "wait 0.2\n"
                                     "expect-text 魔王が　世界を\n"
                                     "expect-text ちから\\nあと　すこし！\n"
                                     "tap 230 309\n"
                                     "wait 0.1\n"
                                     "expect-text タップ：　No.01\n");
    EXPECT_EQ(passing.status, 0) << passing.err;

    Outcome failing = runScript(dir, "wait 0.2\n# the row was never tapped\nexpect-text タップ：　No.01\n"
                                     "screenshot never.png\n");
    EXPECT_EQ(failing.status, 1);
    EXPECT_NE(failing.err.find("walk.txt:3: expect-text: no visible label contains \"タップ：　No.01\"; the "
                               "visible labels:\n"),
              std::string::npos)
        << failing.err;
    EXPECT_NE(failing.err.find("\"タップ：　なし\""), std::string::npos) << failing.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("never.png")));
}

TEST(HeadlessScript, ABadLineStopsTheRunBeforeItsFirstFrame)
{
    quilltest::TempDir dir;
    std::string script = "screenshot first.png\n";
    for (int line = 2; line < 40; ++line) {
        script += "wait 0.05\n";
    }
    script += "wait 1 second\n";
    Outcome outcome = runScript(dir, script);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("walk.txt:40: wait takes SECONDS, given 2 values\n"), std::string::npos)
        << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("first.png")));

    Outcome unknown = runScript(dir, "wait 1\nshake 3\n");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "walk.txt:2: unknown command \"shake\"\n");
    Outcome missing = runIn(dir, "--headless --script nowhere.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "nowhere.txt: cannot read it (No such file or directory)\n");
}

TEST(HeadlessScript, TheExampleScriptRuns)
{
    quilltest::TempDir dir;
    Outcome outcome =
        runIn(dir, "--headless --script " + (quilltest::sourceDir() / "tools/scripts/demo.txt").string());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::optional<engine::Image> picture = engine::Image::loadPngFile(dir.file("demo-script.png"), false);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getWidth(), 640);
    EXPECT_EQ(picture->getHeight(), 960);
    EXPECT_TRUE(std::filesystem::exists(dir.file("demo-script-back.png")));
}

TEST(HeadlessScript, HelpNamesEveryFlagAndBadFlagsFail)
{
    quilltest::TempDir dir;
    Outcome help = runIn(dir, "--help");
    EXPECT_EQ(help.status, 0);
    for (const char* flag : {"--size", "--assets", "--data-dir", "--frames", "--screenshot", "--script",
                             "--clock-speed", "--clock-start", "--seed", "--headless", "--help"}) {
        EXPECT_NE(help.out.find(std::string("  ") + flag + " "), std::string::npos) << flag;
    }
    quilltest::writeFile(dir.file("walk.txt"), "wait 1\n");
    const char* const bad[] = {"--clock-speed 0",
                               "--clock-speed fast",
                               "--clock-start -1",
                               "--seed x",
                               "--seed 1.5",
                               "--data-dir",
                               "--script",
                               "--script walk.txt --frames 3",
                               "--script walk.txt --screenshot a.png"};
    for (const char* arguments : bad) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(runIn(dir, std::string("--headless ") + arguments).status, 2);
    }
}

} // namespace
