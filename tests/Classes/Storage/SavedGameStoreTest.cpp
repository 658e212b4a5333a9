/*
 * Exercises loading and writing of the enciphered save: falling back to the previous save, setting
 * unreadable files aside, ordering writes and keeping the previous copy within one game. The
 * helpers build file contents by kind and load them through a callback that decides whether a
 * record is usable and reports its game. A save takes its sequence number before it is written,
 * and the store remembers a file's game between calls. Tests that must start without that memory
 * call forgetAll() first.
 */
#include "Storage/SavedGameStore.h"

#include "Storage/Cryptor.h"
#include "TestSupport.h"
#include "engine/files/FolderLock.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using quilltest::LogCapture;
using quilltest::readFile;
using quilltest::TempDir;
using quilltest::writeFile;
namespace fs = std::filesystem;

namespace {

// A stand-in record: usable when it holds "v"; its game is "g".
std::string record(const std::string& v, const std::string& g = "1")
{
    // The values are inserted without escaping, so they must not contain quotes or backslashes.
    return "{\"v\":\"" + v + "\",\"g\":\"" + g + "\"}";
}

std::string enciphered(const std::string& text)
{
    return Cryptor::encryptAES128ToBlocks(SavedGameStore::getPassword(), text);
}

// Loads `path` and answers the "v" of the record that was used ("" for none).
std::string loadValue(const std::string& path, SavedGameStore::LoadedFrom* from = nullptr)
{
    std::string value;
    // Returning false refuses the record and makes the store try the previous save. The value is
    // set only on acceptance, so a load that finds nothing usable answers "".
    auto result = SavedGameStore::load(path, [&](engine::Dictionary* r, std::int64_t& game) {
        auto* v = r->objectForKeyAs<engine::String>("v");
        if (!v) {
            return false;
        }
        value = v->getString();
        game = std::atoll(r->stringForKey("g").c_str());
        return true;
    });
    if (from) {
        *from = result;
    }
    return value;
}

int countAside(const TempDir& dir)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        count += entry.path().string().find(".unreadable-") != std::string::npos ? 1 : 0;
    }
    return count;
}

std::string fileOf(const std::string& kind, const std::string& v)
{
    if (kind == "good") {
        return enciphered(record(v));
    }
    if (kind == "damaged length") {
        // The five extra bytes leave a length that is no whole number of 16-byte cipher blocks.
        // Such a file still loads, with one log line.
        return enciphered(record(v)) + "12345";
    }
    if (kind == "garbage") {
        // 64 bytes are four whole cipher blocks, so the length is right and only the contents are
        // wrong.
        return std::string(64, '\x5a');
    }
    if (kind == "refused") {
        // This deciphers with the right password but has no "v", so the callback in loadValue() is
        // what turns it down.
        return enciphered("{\"x\":\"1\"}");
    }
    if (kind == "other password") {
        return Cryptor::encryptAES128ToBlocks("not_the_one", record(v));
    }
    return ""; // "empty"
}

TEST(SavedGameStoreTest, LoadFallsBackToThePreviousSaveAndSetsUnreadableFilesAside)
{
    using From = SavedGameStore::LoadedFrom;
    struct Case {
        const char* current;  // a kind of fileOf(), or "missing"
        const char* previous; // likewise
        From from;
        const char* value;
        int aside;
        std::size_t logLines;
    };
    // Files set aside and log lines are counted separately: with garbage in both places, two files
    // are moved but one line is logged. A good current save leaves even a garbage previous one
    // alone.
    const Case cases[] = {
        {"good", "good", From::Current, "cur", 0, 0},
        {"good", "garbage", From::Current, "cur", 0, 0},
        {"damaged length", "missing", From::Current, "cur", 0, 1},
        {"garbage", "good", From::Previous, "prev", 1, 1},
        {"refused", "good", From::Previous, "prev", 1, 1},
        {"empty", "good", From::Previous, "prev", 1, 1},
        {"other password", "good", From::Previous, "prev", 1, 1},
        {"missing", "good", From::Previous, "prev", 0, 1},
        {"garbage", "garbage", From::Nothing, "", 2, 1},
        {"refused", "missing", From::Nothing, "", 1, 1},
        {"missing", "refused", From::Nothing, "", 1, 1},
        {"missing", "missing", From::Nothing, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " / " + c.previous);
        TempDir dir;
        std::string path = dir.file("user-data.dat.bin");
        if (std::string(c.current) != "missing") {
            writeFile(path, fileOf(c.current, "cur"));
        }
        // Kept so that the file can be compared byte for byte after the load. For "missing" this
        // is an empty string that is not written.
        std::string previousBytes = fileOf(c.previous, "prev");
        if (std::string(c.previous) != "missing") {
            writeFile(SavedGameStore::getPreviousPath(path), previousBytes);
        }
        LogCapture log;
        From from;
        EXPECT_EQ(loadValue(path, &from), c.value);
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(countAside(dir), c.aside);
        EXPECT_EQ(log.count(), c.logLines);
        if (c.from == From::Previous) {
            // The previous save stays where it is, untouched, until a new save replaces the current one.
            EXPECT_EQ(readFile(SavedGameStore::getPreviousPath(path)), previousBytes);
            EXPECT_FALSE(fs::exists(path));
        }
    }
}

TEST(SavedGameStoreTest, TheFileHoldsTheLatestSaveWhateverOrderTheWritesRunIn)
{
    TempDir dir;
    std::string path = dir.file("save.bin");
    // The counters carry on from whatever ran earlier in the process, so the checks are relative
    // to the values read here.
    const std::uint64_t started = SavedGameStore::getStartedCount();
    SavedGameStore::Save older{record("older"), path, SavedGameStore::nextSequence(), 1};
    SavedGameStore::Save newer{record("newer"), path, SavedGameStore::nextSequence(), 1};
    // A save counts as made when it takes its place in the order, before anything is written.
    EXPECT_EQ(SavedGameStore::getStartedCount(), started + 2);
    EXPECT_EQ(newer.sequence, SavedGameStore::getStartedCount());
    std::uint64_t finished = SavedGameStore::getFinishedCount();
    ASSERT_TRUE(SavedGameStore::write(newer));
    // The newer save is already in the file, so this one is skipped, yet it returns true and
    // counts as finished: two calls raise the count by 2.
    EXPECT_TRUE(SavedGameStore::write(older)) << "a save overtaken by a later one is not a failure";
    EXPECT_EQ(SavedGameStore::getFinishedCount(), finished + 2);
    EXPECT_EQ(loadValue(path), "newer");
    EXPECT_FALSE(fs::exists(SavedGameStore::getPreviousPath(path))) << "the older save was never written";
}

TEST(SavedGameStoreTest, ThePreviousSaveIsKeptOnlyWithinOneGame)
{
    TempDir dir;
    std::string path = dir.file("save.bin");
    std::string previous = SavedGameStore::getPreviousPath(path);
    // ASSERT_TRUE leaves only this lambda when it fails, not the test around it.
    auto write = [&](const char* v, std::int64_t game) {
        ASSERT_TRUE(SavedGameStore::write(
            {record(v, std::to_string(game)), path, SavedGameStore::nextSequence(), game}));
    };
    auto previousValue = [&]() -> std::string {
        if (!fs::exists(previous)) {
            return "none";
        }
        // The copy is loaded from a folder of its own, so that side effects of a load, such as
        // setting a file aside, do not touch the files under test.
        TempDir other;
        fs::copy_file(previous, other.file("save.bin"));
        return loadValue(other.file("save.bin"));
    };
    write("a", 100);
    EXPECT_EQ(previousValue(), "none");
    write("b", 100);
    EXPECT_EQ(previousValue(), "a");
    write("c", 100);
    EXPECT_EQ(previousValue(), "b");
    // A reset (the record's game changes): the previous game must not come back from the copy.
    write("reset", 0);
    EXPECT_EQ(previousValue(), "none");
    // Game 0 is treated like any other: the second save with 0 matches the first, so "reset" is
    // kept as the previous save.
    write("reset again", 0);
    EXPECT_EQ(previousValue(), "reset");
    write("new game", 200);
    EXPECT_EQ(previousValue(), "none");

    // After a load the store knows the file's game too.
    SavedGameStore::forgetAll();
    EXPECT_EQ(loadValue(path), "new game");
    write("after load, same game", 200);
    EXPECT_EQ(previousValue(), "new game");
    SavedGameStore::forgetAll();
    EXPECT_EQ(loadValue(path), "after load, same game");
    write("after load, other game", 5);
    EXPECT_EQ(previousValue(), "none");
}

TEST(SavedGameStoreTest, AFileThatFailedToLoadNeverBecomesThePreviousSave)
{
    TempDir dir;
    std::string path = dir.file("save.bin");
    writeFile(path, fileOf("garbage", ""));
    writeFile(SavedGameStore::getPreviousPath(path), fileOf("good", "prev"));
    // The load moves the garbage aside, so the write below finds no current file to turn into the
    // previous save, and the good copy survives.
    EXPECT_EQ(loadValue(path), "prev");
    ASSERT_TRUE(SavedGameStore::write({record("next"), path, SavedGameStore::nextSequence(), 1}));
    // The expected bytes are enciphered afresh, so this relies on the same text and password
    // giving the same result.
    EXPECT_EQ(readFile(SavedGameStore::getPreviousPath(path)), fileOf("good", "prev"));
    EXPECT_EQ(loadValue(path), "next");
}

TEST(SavedGameStoreTest, AFailedWriteSaysWhyAndChangesNothing)
{
    TempDir dir;
    std::string path = dir.file("missing-folder/save.bin");
    LogCapture log;
    EXPECT_FALSE(SavedGameStore::write({record("x"), path, SavedGameStore::nextSequence(), 1}));
    ASSERT_EQ(log.count(), 1u);
    EXPECT_NE(log.lines()[0].text.find("No such file"), std::string::npos);
    // The log line must give the reason without revealing the password.
    EXPECT_EQ(log.lines()[0].text.find(SavedGameStore::getPassword()), std::string::npos);
}

} // namespace

namespace {

// Only regular files are read: a pipe at the save path would hang the load for ever and a link to
// an endless device would read until memory runs out. Either counts as unreadable, with one line.
TEST(SavedGameStoreTest, APipeOrAnEndlessDeviceAtTheSavePathIsUnreadable)
{
    for (const char* kind : {"fifo", "link to /dev/zero", "link to /dev/urandom"}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        SavedGameStore::forgetAll();
        std::string path = dir.file("save.bin");
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            // Dropping the 8 characters of "link to " leaves the device path, such as "/dev/zero",
            // as the link's target.
            fs::create_symlink(std::string(kind).substr(8), path);
        }
        writeFile(SavedGameStore::getPreviousPath(path), enciphered(record("previous")));
        LogCapture log;
        SavedGameStore::LoadedFrom from = SavedGameStore::LoadedFrom::Nothing;
        EXPECT_EQ(loadValue(path, &from), "previous");
        EXPECT_EQ(from, SavedGameStore::LoadedFrom::Previous);
        ASSERT_EQ(log.count(), 1u);
        EXPECT_NE(log.lines()[0].text.find("is not a regular file"), std::string::npos)
            << log.lines()[0].text;
        // Lets go of the folder's lock while the folder still exists; TempDir goes out of scope
        // right after.
        engine::FolderLock::release(dir.path().string());
    }
}

} // namespace
