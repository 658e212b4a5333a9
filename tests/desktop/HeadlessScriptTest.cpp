// The program's script mode, headless: the real program run on small scripts, its pictures,
// exit statuses and messages.
#include "GameProbes.h"
#include "TestSupport.h"
#include "engine/draw/Image.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Runs the real program on small scripts in temporary folders and judges it by its exit status,
// printed text, files left behind and screenshot pixels. runScript writes the script and hands it
// to runIn, which builds the shell line and returns an Outcome; tests that need other flags or a
// prepared data folder call runIn themselves. The tests expect status 0 for a script that ran
// through, 1 for a failed expectation and 2 for a refused script or flag. Launches that share a
// data folder depend on their order, because each starts from what the previous one left.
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
    // The program starts inside the test's folder, so scripts can name their pictures and data
    // folder by relative paths. The arguments go into the shell line unquoted, which lets one
    // string carry several flags. A program that did not exit normally comes back as -1, which
    // matches none of the statuses expected here.
    int status = desktoptest::run("cd '" + dir.path().string() + "' && " + QUILLSTONE77 + " " + arguments +
                                  " >" + out + " 2>" + err);
    return {status, quilltest::readFile(out), quilltest::readFile(err)};
}

Outcome runScript(const quilltest::TempDir& dir, const std::string& text)
{
    // The name is fixed: the expected messages begin with "walk.txt:", and a second call in the
    // same folder replaces the first script.
    quilltest::writeFile(dir.file("walk.txt"), text);
    return runIn(dir, "--headless --script walk.txt");
}

// How many pixels of the story's box (its inside, where the lines are typed) differ between two
// pictures of the same size.
int boxPixelsThatDiffer(const engine::Image& a, const engine::Image& b)
{
    int differ = 0;
    // Stays inside the box's border, which would be the same in both pictures. One pixel is read
    // per design point, so the result is out of 125 × 280 = 35,000 samples, not out of all the
    // pixels at 2 per point.
    for (float y = 70; y < 195; y += 1) {
        for (float x = 20; x < 300; x += 1) {
            const engine::Color4B p = desktoptest::pixelAtPoint(a, x, y, 2);
            const engine::Color4B q = desktoptest::pixelAtPoint(b, x, y, 2);
            // Any change of red, green or blue counts, without tolerance; alpha is left out.
            differ += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
        }
    }
    return differ;
}

TEST(HeadlessScript, ATapGoesOnWithTheStoryAndThePictureShowsIt)
{
    quilltest::TempDir dir;
    // The first line is typed out after 2.5 s; a tap then types the second one in its place.
    Outcome outcome = runScript(dir, "wait 2.5\nscreenshot before.png\ntap 160 300\nwait 4\n"
                                     "screenshot after.png\n");
    // Asserted before the pictures are loaded, so that a failed run is reported with the program's
    // own message.
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::optional<engine::Image> before = engine::Image::loadPngFile(dir.file("before.png"), false);
    std::optional<engine::Image> after = engine::Image::loadPngFile(dir.file("after.png"), false);
    ASSERT_TRUE(before && after);
    desktoptest::expectStoryPicture(*before, 2);
    desktoptest::expectStoryPicture(*after, 2);
    // Both pictures pass the story check whichever line is shown, so only this comparison proves
    // that the tap moved the story on.
    EXPECT_GT(boxPixelsThatDiffer(*before, *after), 200) << "the box shows the same line after the tap";
}

TEST(HeadlessScript, TheSameScriptGivesTheSamePicture)
{
    quilltest::TempDir first;
    quilltest::TempDir second;
    const std::string script = "wait 2.5\ntap 160 300\nhold 160 300 0.5\nwait 0.25\nscreenshot shot.png\n";
    Outcome once = runScript(first, script);
    ASSERT_EQ(once.status, 0) << once.err;
    Outcome twice = runScript(second, script);
    ASSERT_EQ(twice.status, 0) << twice.err;
    std::string a = quilltest::readFile(first.file("shot.png"));
    EXPECT_FALSE(a.empty());
    // Compares the PNG files byte for byte, which is stricter than comparing pixels. EXPECT_TRUE
    // on the comparison keeps the binary contents out of a failure message, where EXPECT_EQ would
    // print them. The check above is needed because two empty strings would also be equal.
    EXPECT_TRUE(a == quilltest::readFile(second.file("shot.png"))) << once.err << "\n----\n" << twice.err;
    // Drawing only some of the frames changes nothing the game does nor the picture it takes.
    quilltest::TempDir sparse;
    // Written by hand because runScript has no way to pass the extra flag; the script text must
    // stay identical to that of the first two runs.
    quilltest::writeFile(sparse.file("walk.txt"), script);
    Outcome drawnSparsely = runIn(sparse, "--headless --draw-every 7 --script walk.txt");
    ASSERT_EQ(drawnSparsely.status, 0) << drawnSparsely.err;
    EXPECT_TRUE(a == quilltest::readFile(sparse.file("shot.png"))) << once.err << "\n----\n"
                                                                   << drawnSparsely.err;
}

TEST(HeadlessScript, ExpectTextPassesOnTheLabelsShownAndFailsWithTheLine)
{
    quilltest::TempDir dir;
    // The doubled backslash puts a literal \n into the script, so a label's line break fits in one
    // script line; the single ones end script lines.
    Outcome passing = runScript(dir, "wait 2.5\n"
                                     "expect-text これは とある せかいの\\nものがたり。\n"
                                     "tap 160 300\n"
                                     "wait 4\n"
                                     "expect-text せかいを ５にちで せいふく\n");
    EXPECT_EQ(passing.status, 0) << passing.err;

    Outcome failing = runScript(dir, "wait 2.5\n# the box was never tapped\nexpect-text せかいを ５にちで\n"
                                     "screenshot never.png\n");
    EXPECT_EQ(failing.status, 1);
    EXPECT_NE(
        failing.err.find("walk.txt:3: expect-text: no visible label contains \"せかいを ５にちで\"; the "
                         "visible labels:\n"),
        std::string::npos)
        << failing.err;
    // The message must also list what was on screen, here the story's first line.
    EXPECT_NE(failing.err.find("これは とある せかいの"), std::string::npos) << failing.err;
    // The run stops at the failed expectation, so the screenshot on the next line is never taken.
    EXPECT_FALSE(std::filesystem::exists(dir.file("never.png")));
}

TEST(HeadlessScript, ExpectTextDoesNotSeeTheRowsOfAClosedList)
{
    quilltest::TempDir dir;
    // A player past the story: the launch opens the battlefield.
    std::filesystem::create_directories(dir.file("data"));
    quilltest::writeFile(dir.file("data/UserDefault.xml"),
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaults version=\"1\">\n"
                         "  <entry key=\"Quillstone77_SceneIndex\" type=\"int\" value=\"1\"/>\n"
                         "</userDefaults>\n");
    const std::string open = "wait 1\ntap 35 140\nwait 1.5\nexpect-text ねぼすけ戦士\n";
    quilltest::writeFile(dir.file("walk.txt"), open + "tap 283 339\nwait 1.5\nexpect-text ねぼすけ戦士\n");
    Outcome closed = runIn(dir, "--headless --data-dir data --script walk.txt");
    EXPECT_EQ(closed.status, 1) << closed.err;
    EXPECT_NE(closed.err.find("walk.txt:7: expect-text: no visible label contains \"ねぼすけ戦士\""),
              std::string::npos)
        << closed.err;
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
    // Compared whole, not searched: the complaint must be the only thing on the error stream.
    EXPECT_EQ(unknown.err, "walk.txt:2: unknown command \"shake\"\n");
    Outcome missing = runIn(dir, "--headless --script nowhere.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "nowhere.txt: cannot read it (No such file or directory)\n");
}

TEST(HeadlessScript, HelpNamesEveryFlagAndBadFlagsFail)
{
    quilltest::TempDir dir;
    Outcome help = runIn(dir, "--help");
    EXPECT_EQ(help.status, 0);
    for (const char* flag :
         {"--size", "--assets", "--data-dir", "--frames", "--screenshot", "--script", "--clock-speed",
          "--clock-start", "--seed", "--headless", "--store", "--draw-every", "--layout", "--help"}) {
        // The two spaces before and one after demand the flag as an entry of its own; a mention
        // inside another flag's description, after a single space, does not count.
        EXPECT_NE(help.out.find(std::string("  ") + flag + " "), std::string::npos) << flag;
    }
    // A script that cannot be read also ends with status 2, so this one must exist for the rows
    // naming it to fail because of their flags.
    quilltest::writeFile(dir.file("walk.txt"), "wait 1\n");
    // Covers values out of range or not numbers, flags without their value, and flags that do not
    // go together: --draw-every works with a script but is refused with --frames.
    const char* const bad[] = {"--clock-speed 0",
                               "--clock-speed fast",
                               "--clock-start -1",
                               "--seed x",
                               "--seed 1.5",
                               "--data-dir",
                               "--script",
                               "--script walk.txt --frames 3",
                               "--script walk.txt --screenshot a.png",
                               "--script walk.txt --draw-every 0",
                               "--frames 3 --draw-every 2",
                               "--frames 3 --layout"};
    for (const char* arguments : bad) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(runIn(dir, std::string("--headless ") + arguments).status, 2);
    }
}

// A launch whose saved game and previous copy are both unreadable says so in the game's box, with
// the name the file was kept under, over the story of the new game; one tap closes it.
TEST(HeadlessScript, ADamagedSaveIsToldInTheWindowAndOneTapClosesIt)
{
    quilltest::TempDir dir;
    std::filesystem::create_directories(dir.file("data"));
    // Both the save and its .bak copy are spoiled, so neither can be loaded.
    quilltest::writeFile(dir.file("data/user-data.dat.bin"), "not a saved game");
    quilltest::writeFile(dir.file("data/user-data.dat.bin.bak"), "nor this");
    // The gaps in the Japanese texts are full-width spaces and must match the labels exactly. The
    // file name expected here is the one looked for on disk after the run.
    quilltest::writeFile(dir.file("walk.txt"), "wait 1\n"
                                               "expect-text セーブデータが　こわれていたので\n"
                                               "expect-text user-data.dat.bin.unreadable-1700000000\n"
                                               "expect-text あたらしい　ゲームを　はじめます\n"
                                               "screenshot told.png\n"
                                               "tap 160 240\nwait 1\nscreenshot closed.png\n");
    Outcome run = runIn(dir, "--headless --data-dir data --script walk.txt");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/user-data.dat.bin.unreadable-1700000000")));
    std::optional<engine::Image> told = engine::Image::loadPngFile(dir.file("told.png"), false);
    std::optional<engine::Image> closed = engine::Image::loadPngFile(dir.file("closed.png"), false);
    ASSERT_TRUE(told && closed);
    // The box's dark blue fill above its text, where the story shows only black.
    const engine::Color4B box = desktoptest::pixelAtPoint(*told, 160, 310, 2);
    EXPECT_TRUE(box.b > box.r + 30) << "no notice box";
    const engine::Color4B night = desktoptest::pixelAtPoint(*closed, 160, 310, 2);
    EXPECT_TRUE(night.r < 8 && night.g < 8 && night.b < 8) << "the box is still there after the tap";
}

// After the reset of the settings the story is told again; a program closed during it tells it
// again at the next launch, as after a first launch, until it has been seen to its end.
TEST(HeadlessScript, TheStoryAfterAResetIsToldAgainAtTheNextLaunch)
{
    quilltest::TempDir dir;
    std::string story = "wait 2.5\n";
    // Sixteen taps, each followed by 4 s for the next line: 2.5 + 16 × 4 = 66.5 s of game time.
    for (int line = 2; line <= 17; ++line) {
        story += "tap 160 300\nwait 4\n";
    }
    quilltest::writeFile(dir.file("reset.txt"), story +
                                                    "expect-text EXP/sec\n"
                                                    "tap 280 75\nwait 1.5\n" // the settings tab
                                                    "tap 160 130\nwait 1\n"  // データリセット
                                                    "expect-text データをリセットします。\n"
                                                    "tap 111 207\nwait 6\n" // はい, the fade into the story
                                                    "expect-text これは とある せかい\nquit\n");
    quilltest::writeFile(dir.file("again.txt"),
                         "wait 2.5\nexpect-text これは とある せかいの\\nものがたり。\n");
    // The four launches share one data folder and must keep this order. This one plays the story,
    // resets, and quits while the retold story is on its first line.
    Outcome reset = runIn(dir, "--headless --draw-every 10 --data-dir data --script reset.txt");
    ASSERT_EQ(reset.status, 0) << reset.err;
    Outcome again = runIn(dir, "--headless --draw-every 10 --data-dir data --script again.txt");
    // This launch also ends during the story, so the next one has to start from the first line
    // again.
    EXPECT_EQ(again.status, 0) << again.err;
    // Told to its end, the next launch goes to the battlefield.
    quilltest::writeFile(dir.file("end.txt"), story + "expect-text EXP/sec\n");
    ASSERT_EQ(runIn(dir, "--headless --draw-every 10 --data-dir data --script end.txt").status, 0);
    // With one second and no taps the story could not have been played through, so this text shows
    // that the launch went straight to the battlefield.
    quilltest::writeFile(dir.file("field.txt"), "wait 1\nexpect-text EXP/sec\n");
    Outcome field = runIn(dir, "--headless --draw-every 10 --data-dir data --script field.txt");
    EXPECT_EQ(field.status, 0) << field.err;
}

} // namespace
