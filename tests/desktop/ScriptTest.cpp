// The script parser: every command's shape, the numbers it accepts, and the exact messages of the
// lines it refuses.
#include "Script.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using host::ScriptCommand;
using host::ScriptOp;

// Gives every script the same file name, which is why the expected messages below start with
// "demo.txt".
std::optional<host::Script> parse(const std::string& text, std::string& error)
{
    return host::parseScript(text, "demo.txt", error);
}

// The one command of a one-line script.
ScriptCommand only(const std::string& line)
{
    std::string error;
    std::optional<host::Script> script = parse(line, error);
    EXPECT_TRUE(script) << line << ": " << error;
    // The expectation above does not stop the test, so an absent script must be caught here before
    // it is read. The default command returned then lets the caller's loop go on to its next case.
    if (!script || script->commands.size() != 1) {
        ADD_FAILURE() << line << " did not give one command";
        return {};
    }
    return script->commands[0];
}

TEST(ScriptParser, EveryCommandAndItsNumbers)
{
    // One line and all the fields its command should have. Fields a command does not use are
    // expected to keep their zero or empty defaults, so a value that lands in the wrong field is
    // noticed.
    struct Case {
        const char* line;
        ScriptOp op;
        double seconds;
        engine::Vec2 from;
        engine::Vec2 to;
        const char* text;
    };
    // Beyond the plain shapes, the cases cover tabs and leading blanks, trailing comments,
    // exponents, an optional plus sign, a clock step without a sign, a .PNG ending in capitals and
    // the carriage return left by Windows line ends.
    const Case cases[] = {
        {"wait 1.5", ScriptOp::Wait, 1.5, {}, {}, ""},
        {"wait 0", ScriptOp::Wait, 0, {}, {}, ""},
        {"  \twait\t2   # settle", ScriptOp::Wait, 2, {}, {}, ""},
        {"tap 160 -4.25", ScriptOp::Tap, 0, {160, -4.25f}, {}, ""},
        {"tap +1e2 3", ScriptOp::Tap, 0, {100, 3}, {}, ""},
        {"hold 10 20 0.75", ScriptOp::Hold, 0.75, {10, 20}, {}, ""},
        {"drag 1 2 3 4 5", ScriptOp::Drag, 5, {1, 2}, {3, 4}, ""},
        {"clock +3600", ScriptOp::ClockAdvance, 3600, {}, {}, ""},
        {"clock 86400", ScriptOp::ClockAdvance, 86400, {}, {}, ""},
        {"clock-jump -86400", ScriptOp::ClockJump, -86400, {}, {}, ""},
        {"clock-jump +60", ScriptOp::ClockJump, 60, {}, {}, ""},
        {"background", ScriptOp::Background, 0, {}, {}, ""},
        {"screenshot out/shot.png", ScriptOp::Screenshot, 0, {}, {}, "out/shot.png"},
        {"screenshot SHOT.PNG # the end", ScriptOp::Screenshot, 0, {}, {}, "SHOT.PNG"},
        {"quit", ScriptOp::Quit, 0, {}, {}, ""},
        {"quit\r", ScriptOp::Quit, 0, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCommand command = only(c.line);
        EXPECT_EQ(command.op, c.op);
        EXPECT_EQ(command.line, 1);
        // Seconds are compared with a tolerance of a few units in the last place. The points below
        // are compared exactly, which works because values such as -4.25 have an exact float form.
        EXPECT_DOUBLE_EQ(command.seconds, c.seconds);
        EXPECT_EQ(command.from, c.from);
        EXPECT_EQ(command.to, c.to);
        EXPECT_EQ(command.text, c.text);
    }
}

TEST(ScriptParser, ExpectTextTakesTheRestOfTheLineVerbatimWithLineBreaks)
{
    // Exactly one blank or tab after the command word is the separator. With two blanks the second
    // belongs to the text, and blanks at the end are kept too; only a carriage return at the end
    // is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"expect-text 0 EXP", "0 EXP"},
        // Ideographic spaces (U+3000) and ASCII spaces, leading and trailing, stay.
        {"expect-text タップ：　No.01", "タップ：　No.01"},
        {"expect-text  two  spaces  ", " two  spaces  "},
        {"expect-text 　", "　"},
        // `\n` is a line break; other backslashes, `#` and tabs are text.
        {"expect-text まおうの　ちから\\nあと", "まおうの　ちから\nあと"},
        {"expect-text a\\tb\\", "a\\tb\\"},
        {"expect-text # not a comment", "# not a comment"},
        {"expect-text\tafter a tab", "after a tab"},
        {"expect-text x\r", "x"},
    };
    for (const auto& [line, text] : cases) {
        SCOPED_TRACE(line);
        ScriptCommand command = only(line);
        EXPECT_EQ(command.op, ScriptOp::ExpectText);
        EXPECT_EQ(command.text, text);
    }
}

TEST(ScriptParser, BadLinesAreRefusedWithTheFileTheLineAndTheReason)
{
    // A null message marks a line that must parse: "tap 10 20 # 30" has two values, as the comment
    // is cut off before they are counted. The last case joins the command and its text with an
    // ideographic space, which does not separate words, so the whole line is read as one unknown
    // command.
    const std::pair<const char*, const char*> cases[] = {
        {"wiat 1", "demo.txt:1: unknown command \"wiat\""},
        {"Wait 1", "demo.txt:1: unknown command \"Wait\""},
        {"wait", "demo.txt:1: wait takes SECONDS, given 0 values"},
        {"wait 1 2", "demo.txt:1: wait takes SECONDS, given 2 values"},
        {"wait one", "demo.txt:1: wait: \"one\" is not a number"},
        {"wait 1s", "demo.txt:1: wait: \"1s\" is not a number"},
        {"wait 1,5", "demo.txt:1: wait: \"1,5\" is not a number"},
        {"wait nan", "demo.txt:1: wait: \"nan\" is not a number"},
        {"wait inf", "demo.txt:1: wait: \"inf\" is not a number"},
        {"wait 0x10", "demo.txt:1: wait: \"0x10\" is not a number"},
        {"wait +-1", "demo.txt:1: wait: \"+-1\" is not a number"},
        {"wait -1", "demo.txt:1: wait: seconds go from 0 to 1000000, not -1"},
        {"wait 1e7", "demo.txt:1: wait: seconds go from 0 to 1000000, not 10000000"},
        {"tap 10", "demo.txt:1: tap takes X Y, given 1 value"},
        {"tap 1e6 10", "demo.txt:1: tap: points go from -100000 to 100000, not 1000000"},
        {"tap 10 20 # 30", nullptr},
        {"hold 1 2", "demo.txt:1: hold takes X Y SECONDS, given 2 values"},
        {"drag 1 2 3 4", "demo.txt:1: drag takes X1 Y1 X2 Y2 SECONDS, given 4 values"},
        {"drag 1 2 3 4 -1", "demo.txt:1: drag: seconds go from 0 to 1000000, not -1"},
        {"clock -5", "demo.txt:1: clock only moves time on; clock-jump sets the wall clock back"},
        {"clock +1e10", "demo.txt:1: clock: seconds go from 0 to 3200000000, not 10000000000"},
        {"clock-jump", "demo.txt:1: clock-jump takes ±SECONDS, given 0 values"},
        {"quit now", "demo.txt:1: quit takes nothing, given 1 value"},
        {"foreground", "demo.txt:1: foreground: the app is not in the background"},
        {"screenshot", "demo.txt:1: screenshot takes one file name (FILE.png), given 0 words"},
        {"screenshot a.png b.png", "demo.txt:1: screenshot takes one file name (FILE.png), given 2 words"},
        {"screenshot shot.jpg",
         "demo.txt:1: screenshot writes a PNG: the file name ends with .png, not \"shot.jpg\""},
        {"screenshot .png",
         "demo.txt:1: screenshot writes a PNG: the file name ends with .png, not \".png\""},
        {"expect-text", "demo.txt:1: expect-text needs the text to look for"},
        {"expect-text ", "demo.txt:1: expect-text needs the text to look for"},
        {"expect-text　魔王", "demo.txt:1: unknown command \"expect-text　魔王\""},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        std::string error;
        std::optional<host::Script> script = parse(line, error);
        if (!message) {
            EXPECT_TRUE(script) << error;
            continue;
        }
        EXPECT_FALSE(script);
        // One side is a std::string, so this compares the characters and not the addresses.
        EXPECT_EQ(error, message);
    }
}

TEST(ScriptParser, TheLineNumberCountsCommentsAndBlankLines)
{
    std::string error;
    std::optional<host::Script> script = parse("# a walk\n\nwait 1\r\n   \n  # indented\ntap 1 2\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands.size(), 2u);
    EXPECT_EQ(script->commands[0].line, 3);
    EXPECT_EQ(script->commands[1].line, 6);
    EXPECT_EQ(script->fileName, "demo.txt");

    // A mistake far down the file is found before anything runs, even after a quit.
    std::string lines;
    for (int i = 1; i < 40; ++i) {
        lines += i == 20 ? "quit\n" : "wait 0.1\n";
    }
    EXPECT_FALSE(parse(lines + "wait 0.1 0.2\n", error));
    EXPECT_EQ(error, "demo.txt:40: wait takes SECONDS, given 2 values");
    // An empty text is a valid script, not an error.
    EXPECT_TRUE(parse("", error));
    // A byte-order mark before the first line is not part of it.
    script = parse("\xEF\xBB\xBFwait 1\n", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->commands.at(0).op, ScriptOp::Wait);
}

TEST(ScriptParser, FingersAndTripsAwayFollowWhereTheAppIs)
{
    std::string error;
    // The clock, a wait and a text check are all allowed while the app is away. The script may
    // also end in the background, as nothing demands a closing foreground.
    EXPECT_TRUE(
        parse("background\nclock +60\nwait 1\nexpect-text x\nforeground\ntap 1 1\nbackground\n", error))
        << error;
    EXPECT_FALSE(parse("wait 1\nbackground\nwait 1\nbackground\n", error));
    EXPECT_EQ(error, "demo.txt:4: background: the app is already in the background (since line 2)");
    for (const char* finger : {"tap 1 2", "hold 1 2 1", "drag 1 2 3 4 1"}) {
        SCOPED_TRACE(finger);
        EXPECT_FALSE(parse(std::string("background\n") + finger, error));
        // The expected message starts with the command word, which is the part of the finger line
        // before its first blank.
        EXPECT_EQ(error, std::string("demo.txt:2: ") +
                             std::string(finger).substr(0, std::string(finger).find(' ')) +
                             ": the app is in the background (since line 1); no finger reaches it");
    }
}

TEST(ScriptParser, RepeatBlocksRunTheirLinesThatOftenAndNest)
{
    std::string error;
    // Blocks are unrolled while parsing. The inner one gives 2 waits, the outer one 3 times a tap
    // and those 2 waits, so with the first wait and the quit there are 1 + 3 * 3 + 1 = 11
    // commands.
    std::optional<host::Script> script =
        parse("wait 1\nrepeat 3\n  tap 1 2\n  repeat 2\n    wait 0.5\n  end\nend\nquit\n", error);
    ASSERT_TRUE(script) << error;
    std::vector<ScriptOp> ops;
    std::vector<int> lines;
    for (const ScriptCommand& command : script->commands) {
        ops.push_back(command.op);
        lines.push_back(command.line);
    }
    using O = ScriptOp;
    EXPECT_EQ(ops, (std::vector<O>{O::Wait, O::Tap, O::Wait, O::Wait, O::Tap, O::Wait, O::Wait, O::Tap,
                                   O::Wait, O::Wait, O::Quit}));
    // Every copy keeps the line it was written on, for the messages of a failed expect-text.
    EXPECT_EQ(lines, (std::vector<int>{1, 3, 5, 5, 3, 5, 5, 3, 5, 5, 8}));
    // Leaving and coming back inside one block is fine, as each pass ends where it began.
    ASSERT_TRUE(parse("repeat 1\nbackground\nclock +60\nforeground\nend\n", error)) << error;

    const std::pair<const char*, const char*> cases[] = {
        {"repeat\nend", "demo.txt:1: repeat takes COUNT, given 0 values"},
        {"repeat 2 3\nend", "demo.txt:1: repeat takes COUNT, given 2 values"},
        {"repeat 1.5\nend", "demo.txt:1: repeat: \"1.5\" is not a whole number"},
        {"repeat 0\nend", "demo.txt:1: repeat: counts go from 1 to 100000, not 0"},
        {"wait 1\nrepeat 2\nwait 1\n", "demo.txt:2: repeat without its end"},
        {"end", "demo.txt:1: end without a repeat"},
        {"repeat 2\nend now", "demo.txt:2: end takes nothing"},
        {"repeat 2\nbackground\nend",
         "demo.txt:3: the repeat of line 1 must end where it began: in the foreground or in the background"},
        {"repeat 100000\nrepeat 100\nwait 1\nend\nend",
         "demo.txt:5: the repeat of line 1 makes more than 1000000 commands"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse(text, error));
        EXPECT_EQ(error, message);
    }
}

// Durations are rounded to the nearest frame, not cut: 0.009 s is 0.54 of a frame and becomes 1,
// while 0.008 s is 0.48 and becomes 0. The last value, five days, shows that long waits stay
// exact.
TEST(ScriptParser, DurationsBecomeWholeFramesOfASixtiethOfASecond)
{
    EXPECT_EQ(host::scriptFrames(0), 0);
    EXPECT_EQ(host::scriptFrames(1), 60);
    EXPECT_EQ(host::scriptFrames(0.1), 6);
    EXPECT_EQ(host::scriptFrames(0.009), 1);
    EXPECT_EQ(host::scriptFrames(0.008), 0);
    EXPECT_EQ(host::scriptFrames(432000), 25'920'000);
}

TEST(ScriptParser, LoadingReadsTheFileAndNamesItInMessages)
{
    quilltest::TempDir dir;
    std::string path = dir.file("walk.txt");
    quilltest::writeFile(path, "wait 1\nscreenshot a.png\nbogus\n");
    std::string error;
    EXPECT_FALSE(host::loadScript(path, error));
    // Messages name the file by the whole path it was loaded with, not only by its last part.
    EXPECT_EQ(error, path + ":3: unknown command \"bogus\"");
    // Writes over the same file, so the second load has to read it again to succeed.
    quilltest::writeFile(path, "wait 1\n");
    std::optional<host::Script> script = host::loadScript(path, error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->commands.size(), 1u);
    // For a missing file the reason in brackets is the system's own error text; a folder, tried
    // next, gets a wording of its own.
    EXPECT_FALSE(host::loadScript(dir.file("missing.txt"), error));
    EXPECT_EQ(error, dir.file("missing.txt") + ": cannot read it (No such file or directory)");
    EXPECT_FALSE(host::loadScript(dir.path().string(), error));
    EXPECT_EQ(error, dir.path().string() + ": cannot read it (a folder)");
}

} // namespace
