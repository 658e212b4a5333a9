/*
 * Exercises the key-value store UserDefault against a real file in a temporary folder. The first
 * getInstance() after a reset loads the file, so a test either sets values and reloads, or plants
 * a file and then asks for the store. flushNow() writes at once and returns whether that worked,
 * flush() leaves the work to a background writer, and dropping the instance writes what is
 * pending. The later tests damage, block or replace the file and check what the store recovers,
 * what it logs and which files stay in the folder.
 */
#include "engine/files/UserDefault.h"

#include "TestSupport.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/EngineReset.h"

#include <climits>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    // The writable path must be set before the first store() call, because creating the instance
    // already reads the file from there.
    void SetUp() override
    {
        engine::resetEngine();
        FileUtils::getInstance()->setWritablePath(m_dir.path().string());
    }
    // TearDown runs before the fixture's members are destroyed, so the temporary folder still
    // exists while the engine is reset.
    void TearDown() override { engine::resetEngine(); }
    static UserDefault* store() { return UserDefault::getInstance(); }
    std::string storePath() const { return m_dir.file(UserDefault::kFileName); }
    // Drops the instance (writing what is pending) and reads the file again.
    static UserDefault* reload()
    {
        UserDefault::reset();
        return UserDefault::getInstance();
    }
    std::vector<std::string> folderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator gives entries in no fixed order, so the names are sorted before a
        // test compares them with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    quilltest::TempDir m_dir;
};

TEST_F(UserDefaultTest, FreshStoreAnswersTheDefaults)
{
    EXPECT_TRUE(store()->getBoolForKey("Quillstone77_Sound", true));
    EXPECT_FALSE(store()->getBoolForKey("new_monster"));
    EXPECT_EQ(store()->getIntegerForKey("Quillstone77_SceneIndex"), 0);
    EXPECT_EQ(store()->getIntegerForKey("Quillstone77_BossType", 7), 7);
    EXPECT_EQ(store()->getFloatForKey("last_share_twitter_day"), 0.0f);
    EXPECT_EQ(store()->getStringForKey("Quillstone77_personalIdentifiter", "none"), "none");
    // Asking with a default does not store it: the key read at the top is still absent.
    EXPECT_FALSE(store()->isKeyPresent("Quillstone77_Sound"));
    // With nothing to write, flushNow() still reports success and creates no file.
    EXPECT_TRUE(store()->flushNow());
    EXPECT_FALSE(fs::exists(storePath())) << "nothing written, no file";
}

TEST_F(UserDefaultTest, EveryKindSurvivesAReload)
{
    // Values are stored in XML attributes, where a parser turns raw tabs and line breaks into
    // spaces. This text comes back unchanged only if those characters, the quotes, the ampersand
    // and the angle brackets are escaped on writing.
    const std::string awkward = "  <a & \"b\" 'c'>\n\ttab\r\n日本語　end ";
    store()->setBoolForKey("Quillstone77_Sound", false);
    store()->setBoolForKey("new_monster", true);
    store()->setIntegerForKey("Quillstone77_BossTapCount", 14999);
    store()->setIntegerForKey("min", INT_MIN);
    store()->setIntegerForKey("max", INT_MAX);
    // 19000.125 has an exact binary form, but 1/3 and 0.1 do not. The exact comparisons after the
    // reload pass only if enough decimal digits are written: up to 9 for a float and 17 for a
    // double.
    store()->setFloatForKey("last_share_twitter_day", 19000.125f);
    store()->setFloatForKey("third", 1.0f / 3.0f);
    store()->setDoubleForKey("double", 0.1);
    store()->setStringForKey("Quillstone77_personalIdentifiter", awkward);
    store()->setStringForKey("empty", "");
    store()->setStringForKey("key with <odd> & \"marks\"", "v");
    store()->flush();

    UserDefault* again = reload();
    EXPECT_FALSE(again->getBoolForKey("Quillstone77_Sound", true));
    EXPECT_TRUE(again->getBoolForKey("new_monster", false));
    EXPECT_EQ(again->getIntegerForKey("Quillstone77_BossTapCount"), 14999);
    EXPECT_EQ(again->getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(again->getIntegerForKey("max"), INT_MAX);
    EXPECT_EQ(again->getFloatForKey("last_share_twitter_day"), 19000.125f);
    EXPECT_EQ(again->getFloatForKey("third"), 1.0f / 3.0f);
    EXPECT_EQ(again->getDoubleForKey("double"), 0.1);
    EXPECT_EQ(again->getStringForKey("Quillstone77_personalIdentifiter"), awkward);
    // A key stored with an empty value is present, so the string read must not fall back to the
    // default.
    EXPECT_TRUE(again->isKeyPresent("empty"));
    EXPECT_EQ(again->getStringForKey("empty", "default"), "");
    EXPECT_EQ(again->getStringForKey("key with <odd> & \"marks\""), "v");
}

TEST_F(UserDefaultTest, ReadingAsAnotherKind)
{
    // Each row stores one text and lists what the three typed reads make of it.
    struct Case {
        const char* stored;
        int asInt;
        bool asBool;
        float asFloat;
    };
    // The default of each read is 42 / true / 4.5, so a text that does not read shows them.
    const std::vector<Case> cases = {
        {"12", 12, true, 12.0f},  {"0", 0, false, 0.0f},      {"2.75", 2, true, 2.75f},
        {"abc", 42, true, 4.5f},  {"", 42, true, 4.5f},       {"12a", 42, true, 4.5f},
        {"true", 42, true, 4.5f}, {"false", 42, false, 4.5f}, {"1e20", 42, true, 1e20f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store()->setStringForKey("k", c.stored);
        // 2.75 is cut to 2, whereas 12a is refused as a whole instead of being read as 12. 1e20 is
        // a valid float but does not fit an int, so the integer read gives the default 42.
        EXPECT_EQ(store()->getIntegerForKey("k", 42), c.asInt);
        // The default here is true, so only the rows expecting false, 0 and false, prove that the
        // text itself was understood.
        EXPECT_EQ(store()->getBoolForKey("k", true), c.asBool);
        EXPECT_EQ(store()->getFloatForKey("k", 4.5f), c.asFloat);
    }
    // A value set as a bool reads as the integer 1, although its text is true. The table above
    // shows that the same text set as a string gives the integer default, so the store keeps the
    // kind along with the text.
    store()->setBoolForKey("b", true);
    EXPECT_EQ(store()->getIntegerForKey("b"), 1);
    EXPECT_EQ(store()->getStringForKey("b"), "true");
}

TEST_F(UserDefaultTest, FlushNowWritesAtOnceAndOnlyWhenSomethingChanged)
{
    store()->setIntegerForKey("Quillstone77_BossTapCount", 1);
    ASSERT_TRUE(store()->flushNow());
    EXPECT_EQ(store()->getWriteCount(), 1u);
    EXPECT_NE(quilltest::readFile(storePath()).find("Quillstone77_BossTapCount"), std::string::npos);

    // The same value again changes nothing, so nothing is written.
    store()->setIntegerForKey("Quillstone77_BossTapCount", 1);
    // Both ways of flushing are tried, and the write count must stay at 1 after them.
    store()->flush();
    ASSERT_TRUE(store()->flushNow());
    EXPECT_EQ(store()->getWriteCount(), 1u);

    store()->setIntegerForKey("Quillstone77_BossTapCount", 2);
    ASSERT_TRUE(store()->flushNow());
    EXPECT_EQ(store()->getWriteCount(), 2u);
    // Deleting a key counts as a change and has to reach the file; otherwise the reload would
    // bring back the 2.
    store()->deleteValueForKey("Quillstone77_BossTapCount");
    ASSERT_TRUE(store()->flushNow());
    EXPECT_EQ(reload()->getIntegerForKey("Quillstone77_BossTapCount", -1), -1);
}

TEST_F(UserDefaultTest, ReplacesTheFileAtomically)
{
    store()->setStringForKey("generation", "old");
    ASSERT_TRUE(store()->flushNow());
    // A reader that opened the old file keeps seeing the whole old file: the new one is a
    // different file renamed over it, not the old one rewritten in place.
    int oldFile = ::open(storePath().c_str(), O_RDONLY);
    ASSERT_GE(oldFile, 0);
    // Taken before the second write, this is compared below with what the old descriptor shows and
    // with the .bak file.
    std::string before = quilltest::readFile(storePath());

    store()->setStringForKey("generation", "new");
    ASSERT_TRUE(store()->flushNow());

    std::string seenThroughOld;
    char buffer[4096];
    ssize_t count = 0;
    // read() may return fewer bytes than asked for, so the pieces are collected until it returns 0
    // at the end of the file.
    while ((count = ::read(oldFile, buffer, sizeof buffer)) > 0) {
        seenThroughOld.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(oldFile);
    EXPECT_EQ(seenThroughOld, before);
    // The quotes are part of the search, so the match is a whole attribute value.
    EXPECT_NE(quilltest::readFile(storePath()).find("\"new\""), std::string::npos);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{UserDefault::kFileName,
                                                       std::string(UserDefault::kFileName) + ".bak"}))
        << "no temporary file is left, only the previous copy";
    EXPECT_EQ(quilltest::readFile(storePath() + ".bak"), before) << "the replaced file is the previous copy";
}

TEST_F(UserDefaultTest, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    store()->setIntegerForKey("Quillstone77_inAppCoin", 20000);
    ASSERT_TRUE(store()->flushNow());
    std::string before = quilltest::readFile(storePath());

    // A folder where the temporary file would go makes the write fail.
    fs::create_directory(storePath() + ".tmp");
    store()->setIntegerForKey("Quillstone77_inAppCoin", 60000);
    quilltest::LogCapture log;
    EXPECT_FALSE(store()->flushNow());
    // The second attempt must fail again: a failed write leaves the value pending, and the store
    // does not take it for saved.
    EXPECT_FALSE(store()->flushNow());
    EXPECT_EQ(log.count(), 1u) << "one line for a run of failures";
    EXPECT_EQ(quilltest::readFile(storePath()), before);

    // Once the obstacle is gone the pending value is written.
    fs::remove(storePath() + ".tmp");
    EXPECT_TRUE(store()->flushNow());
    EXPECT_EQ(reload()->getIntegerForKey("Quillstone77_inAppCoin"), 60000);
}

TEST_F(UserDefaultTest, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty)
{
    // The contents are written to the store's path as they stand. The last case is well-formed XML
    // with a different root element, so being parseable is not enough.
    struct Case {
        const char* what;
        std::string contents;
    };
    const std::vector<Case> cases = {
        {"garbage", "\x01\x02 not xml at all <<<"},
        {"empty", ""},
        {"cut short",
         "<?xml version=\"1.0\"?>\n<userDefaults version=\"1\">\n  <entry key=\"a\" type=\"int\" va"},
        {"another program's file", "<?xml version=\"1.0\"?><map><int name=\"a\" value=\"1\"/></map>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset comes before the clean-up because dropping the instance may write a file. The
        // folder is then emptied so that no earlier copy is loaded and the name .corrupt is free
        // again.
        UserDefault::reset();
        for (const auto& name : folderNames()) {
            fs::remove_all(m_dir.path() / name);
        }
        quilltest::writeFile(storePath(), c.contents);

        quilltest::LogCapture log;
        UserDefault* fresh = store();
        EXPECT_EQ(log.count(), 1u);
        EXPECT_TRUE(log.contains(".corrupt"));
        // No previous copy exists here, so the store starts without any keys, even where the
        // damaged text mentions a.
        EXPECT_FALSE(fresh->isKeyPresent("a"));
        EXPECT_FALSE(fs::exists(storePath()));
        EXPECT_EQ(quilltest::readFile(storePath() + ".corrupt"), c.contents) << "kept byte for byte";

        // Moving the bad file away leaves its path free, and the store saves and loads there as
        // usual.
        fresh->setIntegerForKey("a", 5);
        ASSERT_TRUE(fresh->flushNow());
        EXPECT_EQ(reload()->getIntegerForKey("a"), 5);
    }

    // A second corrupt file does not replace the first one put aside.
    UserDefault::reset();
    quilltest::writeFile(storePath(), "again");
    // Called for its side effect: creating the instance loads the file and moves it aside. The
    // .corrupt file of the last case is still there, so this one gets the suffix -1.
    store();
    EXPECT_EQ(quilltest::readFile(storePath() + ".corrupt-1"), "again");
}

// One damaged byte must not lose every preference: the store falls back to the previous copy.
TEST_F(UserDefaultTest, ADamagedFileFallsBackToThePreviousCopy)
{
    store()->setIntegerForKey("Quillstone77_inAppCount", 3);
    store()->setIntegerForKey("Quillstone77_SceneIndex", 1);
    ASSERT_TRUE(store()->flushNow());
    // The second write turns the file holding 3 into the previous copy and leaves 4 in the main
    // file. After the damage the store therefore answers 3, one write behind, while the scene
    // index is 1 in both.
    store()->setIntegerForKey("Quillstone77_inAppCount", 4);
    ASSERT_TRUE(store()->flushNow());
    UserDefault::reset();
    std::string damaged = quilltest::readFile(storePath());
    // Replaces the e of the first entry tag with a control character, which XML does not allow
    // there, so the file no longer parses.
    damaged[damaged.find("<entry") + 1] = '\x01';
    quilltest::writeFile(storePath(), damaged);

    quilltest::LogCapture log;
    UserDefault* fresh = store();
    EXPECT_TRUE(log.contains(".corrupt"));
    EXPECT_TRUE(log.contains("loaded the previous copy"));
    EXPECT_EQ(fresh->getIntegerForKey("Quillstone77_inAppCount"), 3) << "the value of the previous write";
    EXPECT_EQ(fresh->getIntegerForKey("Quillstone77_SceneIndex"), 1);
    EXPECT_EQ(quilltest::readFile(storePath() + ".corrupt"), damaged);
    // The values of the copy are the store's file again after the next write.
    ASSERT_TRUE(fresh->flushNow());
    EXPECT_EQ(reload()->getIntegerForKey("Quillstone77_inAppCount"), 3);
}

TEST_F(UserDefaultTest, APipeAtThePathIsMovedAsideWithoutHanging)
{
    UserDefault::reset();
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // A store that simply opened the path would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(storePath().c_str(), 0600), 0);
    quilltest::LogCapture log;
    EXPECT_FALSE(store()->isKeyPresent("a"));
    EXPECT_TRUE(log.contains("not a regular file"));
}

TEST_F(UserDefaultTest, MalformedEntriesAreSkippedAndTheRestKept)
{
    // The file is planted before the first store() call of the test, so that call loads it. The
    // second entry lacks a key and the third has an unknown type.
    quilltest::writeFile(storePath(), "<?xml version=\"1.0\"?>\n<userDefaults version=\"1\">\n"
                                      "  <entry key=\"good\" type=\"int\" value=\"3\"/>\n"
                                      "  <entry type=\"int\" value=\"4\"/>\n"
                                      "  <entry key=\"odd\" type=\"colour\" value=\"red\"/>\n"
                                      "</userDefaults>\n");
    quilltest::LogCapture log;
    EXPECT_EQ(store()->getIntegerForKey("good"), 3);
    EXPECT_FALSE(store()->isKeyPresent("odd"));
    // Two entries are skipped but one line is logged for the load, and the file stays in place
    // because its structure is sound.
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(fs::exists(storePath()));
}

TEST_F(UserDefaultTest, ManyFlushesFromTheGameEndUpOnDisk)
{
    // A boss battle: a write and a flush on every tap, from the main thread, while the background
    // writer replaces the file; a worker reads meanwhile. Dropping the store writes the last value.
    std::thread reader([] {
        for (int i = 0; i < 2000; ++i) {
            (void)store()->getIntegerForKey("Quillstone77_BossTapCount");
        }
    });
    for (int tap = 1; tap <= 3000; ++tap) {
        store()->setIntegerForKey("Quillstone77_BossTapCount", tap);
        store()->flush();
    }
    // The reader must finish before reload(), which destroys the instance it is using.
    reader.join();
    // Several flushes may share one write, so the count has an upper bound of one per tap and no
    // exact value.
    EXPECT_LE(store()->getWriteCount(), 3000u);
    EXPECT_EQ(reload()->getIntegerForKey("Quillstone77_BossTapCount"), 3000);
}

} // namespace
