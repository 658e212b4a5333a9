#include "Storage/SafeFile.h"

#include "TestSupport.h"
#include "engine/base/Clock.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

using quilltest::LogCapture;
using quilltest::readFile;
using quilltest::TempDir;
using quilltest::writeFile;
namespace fs = std::filesystem;

namespace {

// Whether a temporary file of a write to `path` is left beside it.
bool temporaryLeft(const std::string& path)
{
    fs::path target(path);
    std::string prefix = fs::path(SafeFile::temporaryPrefix(path)).filename().string();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(target.parent_path(), error)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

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
    EXPECT_FALSE(temporaryLeft(path));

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
        EXPECT_FALSE(temporaryLeft(dir.file("taken")));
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
    failures += temporaryLeft(path) ? 8 : 0;
    std::error_code error;
    fs::remove_all(dir.path(), error);
    std::_Exit(failures);
}

// A write that runs out of room part way (here the file size limit, as a full disk would) fails,
// says why, removes its temporary file and leaves the old file whole. It runs in a child process so
// the limit does not touch the other tests; the child checks everything and answers in its exit code.
TEST(SafeFileDeathTest, WriteThatRunsOutOfRoomLeavesTheOldFileWhole)
{
    GTEST_FLAG_SET(death_test_style, quilltest::deathTestStyle());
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
        EXPECT_FALSE(temporaryLeft(previous)) << c.name;
        // The copy is a file of its own: writing again does not change it.
        if (c.expectedPrevious) {
            ASSERT_TRUE(SafeFile::replace(path, "newer"));
            EXPECT_EQ(readFile(previous), c.expectedPrevious) << c.name;
        }
    }
}

// Only regular files of a bounded size are read: a pipe nobody writes would hang the reader and an
// endless device would exhaust its memory.
TEST(SafeFileTest, OnlyRegularFilesOfBoundedSizeAreRead)
{
    TempDir dir;
    std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string zero = dir.file("zero");
    fs::create_symlink("/dev/zero", zero);
    std::string huge = dir.file("huge");
    {
        std::FILE* file = std::fopen(huge.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fseek(file, static_cast<long>(SafeFile::kMaxReadBytes), SEEK_SET);
        std::fputc('x', file);
        std::fclose(file);
    }
    std::string linked = dir.file("linked");
    writeFile(dir.file("real"), "real bytes");
    fs::create_symlink(dir.file("real"), linked);
    struct Case {
        std::string path;
        bool readable;
        const char* reason;
    };
    const Case cases[] = {
        {fifo, false, "is not a regular file"},
        {zero, false, "is not a regular file"},
        {dir.path().string(), false, "is not a regular file"},
        {huge, false, "is larger than 4 MB"},
        {dir.file("missing"), false, "cannot be opened (No such file"},
        {linked, true, ""},
    };
    for (const Case& c : cases) {
        std::string bytes = "stale";
        std::string whyNot;
        EXPECT_EQ(SafeFile::read(c.path, bytes, &whyNot), c.readable) << c.path;
        if (c.readable) {
            EXPECT_EQ(bytes, "real bytes");
        } else {
            EXPECT_TRUE(bytes.empty()) << c.path;
            EXPECT_NE(whyNot.find(c.reason), std::string::npos) << c.path << ": " << whyNot;
        }
    }
}

// Writers never share a temporary file: each takes a name of its own beside the target.
TEST(SafeFileTest, ConcurrentWritersEachLeaveAWholeFile)
{
    TempDir dir;
    std::string path = dir.file("save.bin");
    const std::string first(100000, 'a');
    const std::string second(70000, 'b');
    std::thread a([&] {
        for (int i = 0; i < 30; ++i) {
            SafeFile::replace(path, first);
        }
    });
    std::thread b([&] {
        for (int i = 0; i < 30; ++i) {
            SafeFile::replace(path, second);
        }
    });
    a.join();
    b.join();
    std::string result = readFile(path);
    EXPECT_TRUE(result == first || result == second) << result.size();
    EXPECT_FALSE(temporaryLeft(path));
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
