/*
 * Feeds property lists to PlistReader as strings and as files, and checks the Array and Dictionary
 * trees that come back. The string tests build their input with plist() or pass bare text. The
 * file tests share a fixture that writes tables into a temporary folder and makes that folder the
 * resource root. Failures are checked on two sides: the result must be null and the captured log
 * must hold one line. The last test reads one table from several threads while the main thread
 * changes the search paths.
 */
#include "engine/files/PlistReader.h"

#include "TestSupport.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/EngineReset.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// Wraps a body in the XML declaration, DOCTYPE and plist element, so a case spells out just the
// part it is about. An empty body leaves a plist element with nothing but line breaks in it.
std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// A small fellows table: two rows, nested array and dictionary, every kind of scalar.
const std::string kFellows = plist(R"(<array>
  <dict>
    <key>ID</key><integer> 1001 </integer>
    <key>Type</key><string>fellow</string>
    <key>Name</key><string>  ゆうしゃ &amp; なかま  </string>
    <key>EXP_Per_Sec</key><real>0.25</real>
    <key>Cost_upgrade</key>
    <array><string>100</string><integer>250</integer><real>1e3</real></array>
    <key>Cost_monster</key>
    <dict><key>R</key><integer>3</integer><key>Coin</key><integer>18446744073709551615</integer></dict>
    <key>Boss_lock</key><true/>
    <key>Hidden</key><false/>
    <key>Empty</key><string/>
  </dict>
  <string>not a row</string>
  <dict>
    <key>ID</key><integer>1002</integer>
    <key>Born</key><date>2013-09-09T00:00:00Z</date>
    <key>Blob</key><data>
      AAEC
      AwQ=
    </data>
  </dict>
</array>)");

std::vector<std::string> keysOf(const Dictionary& dictionary)
{
    return dictionary.allKeys();
}

TEST(PlistReaderTest, ReadsNestedTablesWithEveryScalarAsText)
{
    auto rows = PlistReader::arrayWithContentsOfString(kFellows);
    ASSERT_TRUE(rows);
    // The count is three, not two: the string between the two dictionaries is an element of the
    // array as well.
    ASSERT_EQ(rows->count(), 3u);

    auto* first = rows->objectAtIndexAs<Dictionary>(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(keysOf(*first), (std::vector<std::string>{"ID", "Type", "Name", "EXP_Per_Sec", "Cost_upgrade",
                                                        "Cost_monster", "Boss_lock", "Hidden", "Empty"}));
    struct Scalar {
        const char* key;
        const char* text;
    };
    // White space is treated by element type: " 1001 " in an integer is trimmed to "1001", while a
    // string keeps its leading and trailing spaces and has &amp; decoded to &. The booleans become
    // "1" and "0", and an empty string element gives a String object rather than a missing key.
    for (const Scalar& s : {Scalar{"ID", "1001"}, Scalar{"Type", "fellow"},
                            Scalar{"Name", "  ゆうしゃ & なかま  "}, Scalar{"EXP_Per_Sec", "0.25"},
                            Scalar{"Boss_lock", "1"}, Scalar{"Hidden", "0"}, Scalar{"Empty", ""}}) {
        SCOPED_TRACE(s.key);
        auto* value = first->objectForKeyAs<String>(s.key);
        ASSERT_NE(value, nullptr) << "every scalar is a String";
        EXPECT_EQ(value->getString(), s.text);
    }
    EXPECT_TRUE(first->objectForKeyAs<String>("Boss_lock")->boolValue());
    EXPECT_FALSE(first->objectForKeyAs<String>("Hidden")->boolValue());

    auto* costs = first->objectForKeyAs<Array>("Cost_upgrade");
    ASSERT_NE(costs, nullptr);
    ASSERT_EQ(costs->count(), 3u);
    EXPECT_EQ(costs->objectAtIndexAs<String>(0)->getString(), "100");
    EXPECT_EQ(costs->objectAtIndexAs<String>(1)->getString(), "250");
    // The text is kept as written, so 1e3 is not rewritten as 1000.
    EXPECT_EQ(costs->objectAtIndexAs<String>(2)->getString(), "1e3");

    auto* monster = first->objectForKeyAs<Dictionary>("Cost_monster");
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(keysOf(*monster), (std::vector<std::string>{"R", "Coin"}));
    // This is 2^64 - 1, too large for a signed 64-bit integer. It survives because the reader
    // keeps digits as text.
    EXPECT_EQ(monster->stringForKey("Coin"), "18446744073709551615");

    // An element that is not a dictionary keeps its place.
    ASSERT_NE(rows->objectAtIndexAs<String>(1), nullptr);
    EXPECT_EQ(rows->objectAtIndexAs<String>(1)->getString(), "not a row");

    auto* second = rows->objectAtIndexAs<Dictionary>(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->stringForKey("Born"), "2013-09-09T00:00:00Z");
    // The line breaks and indentation inside the data element are dropped, so AAEC and AwQ= join
    // into one text, which is still base64 and not decoded.
    EXPECT_EQ(second->stringForKey("Blob"), "AAECAwQ=");
}

TEST(PlistReaderTest, KeyOrderIsFileOrderAndARepeatedKeyKeepsItsPlace)
{
    auto dictionary = PlistReader::dictionaryWithContentsOfString(plist(R"(<dict>
      <key>zeta</key><string>1</string>
      <key>alpha</key><string>2</string>
      <key>mid</key><string>3</string>
      <key>alpha</key><string>4</string>
    </dict>)"));
    ASSERT_TRUE(dictionary);
    // The second alpha overwrites the value 2 with 4 but stays in the middle, where the key first
    // appeared.
    EXPECT_EQ(keysOf(*dictionary), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(dictionary->stringForKey("alpha"), "4");
}

TEST(PlistReaderTest, AcceptsARootWithoutThePlistElement)
{
    auto rows = PlistReader::arrayWithContentsOfString("<array><dict/><array/></array>");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->count(), 2u);
    EXPECT_TRUE(rows->objectAtIndexAs<Dictionary>(0)->empty());
    EXPECT_TRUE(rows->objectAtIndexAs<Array>(1)->empty());
}

TEST(PlistReaderTest, MalformedTextIsNullWithOneLogLine)
{
    struct Case {
        const char* what;
        std::string xml;
        bool wantArray;
    };
    // Each pass adds one level around the last, giving 150 nested arrays. The text has no plist
    // element, which the test above shows to be acceptable, so the depth alone must cause the
    // refusal.
    std::string deep;
    for (int i = 0; i < 150; ++i) {
        deep = "<array>" + deep + "</array>";
    }
    // wantArray chooses the entry point. In the two wrong-root cases the XML is well formed, and
    // only the type the caller asked for makes it fail.
    const std::vector<Case> cases = {
        {"empty text", "", true},
        {"not XML", "this is not a property list", true},
        {"unclosed element", plist("<array><string>x</array>"), true},
        {"empty plist", plist(""), true},
        {"unknown element", plist("<array><number>1</number></array>"), true},
        {"key without value", plist("<dict><key>ID</key></dict>"), false},
        {"value without key", plist("<dict><string>x</string></dict>"), false},
        {"element inside a string", plist("<array><string>a<b/>c</string></array>"), true},
        {"element inside a key", plist("<dict><key>a<b/></key><string>x</string></dict>"), false},
        {"dictionary where an array is wanted", plist("<dict/>"), true},
        {"array where a dictionary is wanted", plist("<array/>"), false},
        {"scalar root", plist("<string>x</string>"), true},
        {"nested too deeply", deep, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A capture per case keeps the count from including lines of the cases before it.
        quilltest::LogCapture log;
        if (c.wantArray) {
            EXPECT_FALSE(PlistReader::arrayWithContentsOfString(c.xml));
        } else {
            EXPECT_FALSE(PlistReader::dictionaryWithContentsOfString(c.xml));
        }
        EXPECT_EQ(log.count(), 1u);
        // EXPECT_EQ does not stop the test, so the index below needs its own check for an empty
        // log.
        if (!log.lines().empty()) {
            EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        }
    }
}

class PlistFileTest : public ::testing::Test {
protected:
    // The resource root is set after the reset, so it applies to the state the test runs with.
    // broken.plist gets the first half of the bytes of kFellows, which leaves its outer array and
    // plist elements open.
    void SetUp() override
    {
        engine::resetEngine();
        FileUtils::getInstance()->setResourceRoot(m_dir.path().string());
        quilltest::writeFile(m_dir.file("fellows.plist"), kFellows);
        quilltest::writeFile(m_dir.file("broken.plist"), kFellows.substr(0, kFellows.size() / 2));
        quilltest::writeFile(m_dir.file("settings.plist"),
                             plist("<dict><key>a</key><string>b</string></dict>"));
    }
    void TearDown() override { engine::resetEngine(); }
    quilltest::TempDir m_dir;
};

TEST_F(PlistFileTest, ReadsFilesByNameOrPath)
{
    auto byName = PlistReader::arrayWithContentsOfFile("fellows.plist");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->count(), 3u);
    // The file above is found by its bare name under the resource root; this one is given by its
    // path in the temporary folder.
    auto byPath = PlistReader::dictionaryWithContentsOfFile(m_dir.file("settings.plist"));
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->stringForKey("a"), "b");
}

TEST_F(PlistFileTest, MissingOrBrokenFileIsNullWithOneLogLineNamingIt)
{
    // SetUp never writes trial.plist, so the first pass fails on opening and the second on
    // parsing. Both must name the file in their single log line.
    for (const char* name : {"trial.plist", "broken.plist"}) {
        SCOPED_TRACE(name);
        quilltest::LogCapture log;
        EXPECT_FALSE(PlistReader::arrayWithContentsOfFile(name));
        EXPECT_EQ(log.count(), 1u);
        EXPECT_TRUE(log.contains(name));
    }
}

TEST_F(PlistFileTest, ThreadsReadTablesAtTheSameTime)
{
    constexpr int kThreads = 6;
    constexpr int kReads = 20;
    // Each thread increments only its own element and the vector is never resized, so no lock is
    // needed. The main thread reads the counts after the joins.
    std::vector<int> good(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run; the
        // rest is shared by reference.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kReads; ++i) {
                auto rows = PlistReader::arrayWithContentsOfFile("fellows.plist");
                auto* first = rows ? rows->objectAtIndexAs<Dictionary>(0) : nullptr;
                if (first && first->stringForKey("Name") == "  ゆうしゃ & なかま  " && rows->count() == 3) {
                    ++good[t];
                }
            }
        });
    }
    // The main thread changes the search paths meanwhile, as the launch does.
    for (int i = 0; i < kReads; ++i) {
        // SetUp creates neither of these folders, so the table must still be found in the root
        // whichever paths a reader sees.
        FileUtils::getInstance()->setSearchPaths({"iphonehd", "animation_data"});
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Every thread must have got a complete table in all 20 of its reads; one null or partly read
    // result leaves its count short.
    EXPECT_EQ(good, std::vector<int>(kThreads, kReads));
}

} // namespace
