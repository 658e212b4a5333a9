#include "Storage/SafeFile.h"

#include "TestSupport.h"
#include "engine/base/Clock.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

using quilltest::LogCapture;
using quilltest::readFile;
using quilltest::TempDir;
using quilltest::writeFile;
namespace fs = std::filesystem;

namespace {

TEST(SafeFileTest, ReplaceWritesExactlyTheBytesAndLeavesNoTemporaryFile)
{
    TempDir dir;
    std::string path = dir.file("f.bin");
    std::string bytes("a\0b\xff", 4);
    ASSERT_TRUE(SafeFile::replace(path, bytes));
    EXPECT_EQ(readFile(path), bytes);
    ASSERT_TRUE(SafeFile::replace(path, "shorter?no, longer than before"));
    EXPECT_EQ(readFile(path), "shorter?no, longer than before");
    ASSERT_TRUE(SafeFile::replace(path, "x"));
    EXPECT_EQ(readFile(path), "x");
    EXPECT_FALSE(fs::exists(SafeFile::temporaryPath(path)));

    std::string back;
    ASSERT_TRUE(SafeFile::read(path, back));
    EXPECT_EQ(back, "x");
    EXPECT_FALSE(SafeFile::read(dir.file("missing"), back));
    EXPECT_TRUE(back.empty());
}

TEST(SafeFileTest, FailuresAreLoggedOnceAndLeaveTheOldFile)
{
    TempDir dir;
    // The folder does not exist.
    {
        LogCapture log;
        EXPECT_FALSE(SafeFile::replace(dir.file("no/such/folder/f.bin"), "data"));
        ASSERT_EQ(log.count(), 1u);
        EXPECT_NE(log.lines()[0].text.find("no/such/folder/f.bin"), std::string::npos);
        EXPECT_NE(log.lines()[0].text.find("No such file"), std::string::npos);
    }
    // The target is a folder: the temporary file is written but cannot be renamed over it.
    {
        fs::create_directory(dir.file("taken"));
        writeFile(dir.file("taken/inside"), "kept");
        LogCapture log;
        EXPECT_FALSE(SafeFile::replace(dir.file("taken"), "data"));
        EXPECT_EQ(log.count(), 1u);
        EXPECT_FALSE(fs::exists(SafeFile::temporaryPath(dir.file("taken"))));
        EXPECT_EQ(readFile(dir.file("taken/inside")), "kept");
    }
}

// Runs in the child: everything is checked here and answered in the exit code (0 when all holds).
void runOutOfRoomAndCheck()
{
    TempDir dir;
    std::string path = dir.file("save.bin");
    writeFile(path, "the previous complete save");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    LogCapture log;
    bool written = SafeFile::replace(path, std::string(100000, 'n'));
    int failures = 0;
    failures += written ? 1 : 0;
    failures += log.count() == 1 && log.lines()[0].text.find("File too large") != std::string::npos ? 0 : 2;
    failures += readFile(path) == "the previous complete save" ? 0 : 4;
    failures += fs::exists(SafeFile::temporaryPath(path)) ? 8 : 0;
    std::error_code error;
    fs::remove_all(dir.path(), error);
    std::_Exit(failures);
}

// A write that runs out of room part way (here the file size limit, as a full disk would) fails,
// says why, removes its temporary file and leaves the old file whole. It runs in a child process so
// the limit does not touch the other tests; the child checks everything and answers in its exit code.
TEST(SafeFileDeathTest, WriteThatRunsOutOfRoomLeavesTheOldFileWhole)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runOutOfRoomAndCheck(), ::testing::ExitedWithCode(0), "");
}

TEST(SafeFileTest, ThePreviousCopyIsKeptOrDiscarded)
{
    struct Case {
        const char* name;
        bool currentExists;
        bool previousExists;
        SafeFile::Previous mode;
        // The previous copy afterwards; null when there must be none.
        const char* expectedPrevious;
    };
    const Case cases[] = {
        {"keep: the replaced file becomes the copy", true, true, SafeFile::Previous::Keep, "current"},
        {"keep without a current file leaves the copy", false, true, SafeFile::Previous::Keep, "previous"},
        {"keep with neither makes no copy", false, false, SafeFile::Previous::Keep, nullptr},
        {"discard removes the copy", true, true, SafeFile::Previous::Discard, nullptr},
        {"discard without a copy", true, false, SafeFile::Previous::Discard, nullptr},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string path = dir.file("save.bin");
        std::string previous = path + ".bak";
        if (c.currentExists) {
            writeFile(path, "current");
        }
        if (c.previousExists) {
            writeFile(previous, "previous");
        }
        LogCapture log;
        ASSERT_TRUE(SafeFile::replace(path, "new", previous, c.mode)) << c.name;
        EXPECT_EQ(log.count(), 0u) << c.name;
        EXPECT_EQ(readFile(path), "new") << c.name;
        if (c.expectedPrevious) {
            EXPECT_EQ(readFile(previous), c.expectedPrevious) << c.name;
        } else {
            EXPECT_FALSE(fs::exists(previous)) << c.name;
        }
        EXPECT_FALSE(fs::exists(SafeFile::temporaryPath(previous))) << c.name;
        // The copy is a file of its own: writing again does not change it.
        if (c.expectedPrevious) {
            ASSERT_TRUE(SafeFile::replace(path, "newer"));
            EXPECT_EQ(readFile(previous), c.expectedPrevious) << c.name;
        }
    }
}

TEST(SafeFileTest, MovingAsideNeverOverwrites)
{
    engine::ManualClock clock(1'700'000'123);
    engine::Clock::setSource(&clock);
    TempDir dir;
    std::string path = dir.file("save.bin");
    std::vector<std::string> moved;
    for (const char* contents : {"first", "second", "third"}) {
        writeFile(path, contents);
        moved.push_back(SafeFile::moveAside(path, "unreadable"));
        EXPECT_FALSE(fs::exists(path));
    }
    engine::Clock::setSource(nullptr);
    EXPECT_EQ(moved[0], path + ".unreadable-1700000123");
    EXPECT_EQ(moved[1], path + ".unreadable-1700000123-2");
    EXPECT_EQ(moved[2], path + ".unreadable-1700000123-3");
    EXPECT_EQ(readFile(moved[0]), "first");
    EXPECT_EQ(readFile(moved[1]), "second");
    EXPECT_EQ(readFile(moved[2]), "third");

    LogCapture log;
    EXPECT_EQ(SafeFile::moveAside(dir.file("missing"), "unreadable"), "");
    EXPECT_EQ(log.count(), 1u);
}

} // namespace
