/*
 * Runs the save tool as a separate process and checks its output, messages and exit codes against
 * what the game's own storage code reads and writes. Each test puts files into the fixture's
 * temporary folder, passes a command line to runTool and compares the result with UserDataModel,
 * Cryptor or SavedGameStore called directly in the test. The streams go through files in that same
 * folder, so each run overwrites the text of the one before.
 */
#include "RecordTestSupport.h"
#include "Storage/Cryptor.h"
#include "engine/files/FolderLock.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <sys/wait.h>

using quilltest::readFile;
using quilltest::writeFile;
using recordtest::RecordTest;

namespace {

struct ToolRun {
    // Stays -1 unless the command exits by itself, so a run ended by a signal cannot match an
    // expected 0, 1 or 2.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tool with `arguments` (already quoted for the shell) and `input` on standard input.
ToolRun runTool(const std::string& folder, const std::string& arguments, const std::string& input = "")
{
    // The test's own saves hold the folder as the game does; the tool runs once the game is closed.
    engine::FolderLock::release(folder);
    // Written even when input is empty: the shell needs a file to open for the redirection, and
    // the tool then meets end of file instead of waiting on a terminal.
    writeFile(folder + "/stdin", input);
    std::string command = quilltest::programCommand(QUILL_SAVE_TOOL) + " " + arguments + " < '" + folder +
                          "/stdin' > '" + folder + "/stdout' 2> '" + folder + "/stderr'";
    int raw = std::system(command.c_str());
    ToolRun run;
    // std::system gives a wait status, not the exit code; on Linux an exit with 1 arrives as 256,
    // hence the macros.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(folder + "/stdout");
    run.err = readFile(folder + "/stderr");
    return run;
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
std::size_t lineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class SaveToolTest : public RecordTest {
protected:
    std::string folder() const { return m_dir.path().string(); }
    // The single quotes keep spaces in the path from splitting the argument; the name itself must
    // not hold a single quote.
    std::string quoted(const std::string& name) const { return "'" + m_dir.file(name) + "'"; }
    std::string tables() const
    {
        return "--tables '" + quilltest::fixturePath("Classes/Logic/fixtures/sample").string() + "'";
    }
};

TEST_F(SaveToolTest, DecodesWhatTheGameSavedAndEncodesWhatTheGameLoads)
{
    auto model = recordtest::fromRecord(recordsamples::makeRecord());
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->saveToFile("user-data.dat", false));
    std::string json = JSONUtils::JSONStringFromParamsDictionary(model->toDictionary());

    ToolRun decoded = runTool(folder(), "decode " + quoted("user-data.dat.bin"));
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out, json + "\n");
    EXPECT_EQ(decoded.err, "");

    // The decoded text, edited and encoded again, is what the game then loads.
    std::string edited = decoded.out;
    // The 11 characters are the nine digits and their two quotes, since the record keeps the coins
    // as a string. If the text were absent, replace would throw and fail the test.
    edited.replace(edited.find("\"123456789\""), 11, "\"42\"");
    ToolRun encoded = runTool(folder(), "encode " + quoted("user-data.dat.bin"), edited);
    EXPECT_EQ(encoded.status, 0) << encoded.err;
    auto loaded = UserDataModel::createFromFile("user-data.dat");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getCoin(), 42);
    // The tool writes the digest as the game does.
    EXPECT_EQ(Cryptor::decryptAES128FromFile(SavedGameStore::getPassword(), savedPath().c_str()),
              SavedGameStore::seal(edited.substr(0, edited.size() - 1)));
}

TEST_F(SaveToolTest, ShowPrintsThePlayersStateAsJSON)
{
    auto model = recordtest::fromRecord(recordsamples::makeRecord());
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->saveToFile("user-data.dat", false));
    ToolRun shown = runTool(folder(), "show " + quoted("user-data.dat.bin") + " " + tables());
    ASSERT_EQ(shown.status, 0) << shown.err;
    rapidjson::Document state;
    state.Parse(shown.out.c_str());
    ASSERT_FALSE(state.HasParseError()) << shown.out;
    EXPECT_EQ(state["gold"].GetInt64(), 123456789);
    // Compared exactly, so the tool has to print enough digits for the double to come back
    // unchanged.
    EXPECT_EQ(state["EXP"].GetDouble(), 1234.56789);
    EXPECT_EQ(state["stones"]["special"].GetInt(), 5);
    EXPECT_EQ(state["levels"]["field"].GetInt(), 2);
    EXPECT_EQ(state["soldiers"].Size(), 5u);
    EXPECT_STREQ(state["soldiers"][0]["name"].GetString(), "ゆうしゃ");
    EXPECT_EQ(state["items"].Size(), 1u);
    EXPECT_EQ(state["formation"].Size(), 3u);
    EXPECT_EQ(state["enemies"].Size(), 8u);
    EXPECT_EQ(state["coins"].Size(), 2u);
    EXPECT_STREQ(state["clocks"]["start"]["utc"].GetString(), "2023-11-14T22:13:20Z");
    EXPECT_EQ(state["clocks"]["rareWaves"].Size(), 4u);
}

TEST_F(SaveToolTest, APasswordOfOnesOwnOverridesTheBuiltInOne)
{
    const std::string json = R"({"a":"1"})";
    // The input ends in a newline but the sealed text expected below does not: encode drops it,
    // and decode adds one when printing.
    ToolRun encoded =
        runTool(folder(), "encode " + quoted("own.bin") + " --password my_password", json + "\n");
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(Cryptor::decryptAES128FromFile("my_password", m_dir.file("own.bin").c_str()),
              SavedGameStore::seal(json));
    EXPECT_EQ(runTool(folder(), "decode " + quoted("own.bin") + " --password my_password").out, json + "\n");
    // Without the option the built-in password is used, which must not open this file.
    EXPECT_NE(runTool(folder(), "decode " + quoted("own.bin")).status, 0);
}

TEST_F(SaveToolTest, ErrorsAreOneLineAndANonZeroExit)
{
    // Eleven bytes, less than one 16-byte AES block.
    writeFile(m_dir.file("short.bin"), "not sixteen");
    // Two whole blocks, so the length is acceptable and the failure has to come from decrypting.
    writeFile(m_dir.file("noise.bin"), std::string(32, 'q'));
    // Encrypted with the right password, so it gets past decryption and fails only for the keys it
    // lacks.
    writeFile(m_dir.file("record.bin"),
              Cryptor::encryptAES128ToBlocks(SavedGameStore::getPassword(), R"({"no":"saved game keys"})"));
    struct Case {
        const char* name;
        std::string arguments;
        std::string input;
        const char* says;
    };
    // The case without tables uses the record that also lacks its keys, yet expects the message
    // about tables: that problem has to be the one reported.
    const Case cases[] = {
        {"no such file", "decode " + quoted("missing.bin"), "", "No such file"},
        {"not whole blocks", "decode " + quoted("short.bin"), "", "not a saved game"},
        {"wrong password or not a saved file", "decode " + quoted("noise.bin"), "", "password is wrong"},
        {"show of a file that is not a saved game", "show " + quoted("noise.bin") + " " + tables(), "",
         "password"},
        {"show of a record without its keys", "show " + quoted("record.bin") + " " + tables(), "", "lacks"},
        {"show without tables", "show " + quoted("record.bin") + " --assets " + quoted("nowhere"), "",
         "data tables"},
        {"encode of text that is not an object", "encode " + quoted("out.bin"), "[1,2]", "not the JSON text"},
        {"encode into a missing folder", "encode " + quoted("no/folder/out.bin"), "{}", "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run = runTool(folder(), c.arguments, c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(lineCount(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        // A message must not give away the built-in password.
        EXPECT_EQ(run.err.find(SavedGameStore::getPassword()), std::string::npos);
    }
    // The refused encode of "[1,2]" must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("out.bin")));
    // A missing or unknown command exits with 2, apart from the 1 of a command that was understood
    // but failed.
    EXPECT_EQ(runTool(folder(), "").status, 2);
    EXPECT_EQ(runTool(folder(), "frobnicate " + quoted("x")).status, 2);
}

} // namespace
