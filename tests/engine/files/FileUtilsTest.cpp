/*
 * Checks how file names are resolved, how files are read and how the writable folder is chosen.
 * The fixture builds a small resource tree in a temporary folder and points the shared FileUtils
 * instance at it. Each test then changes the search paths, the root or the environment and looks
 * at which file or folder comes back. Since that state is shared, the engine is reset before and
 * after each test.
 */
#include "engine/files/FileUtils.h"

#include "TestSupport.h"
#include "engine/scene/EngineReset.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::resetEngine();
        fs::create_directories(m_dir.path() / "iphonehd");
        fs::create_directories(m_dir.path() / "animation_data" / "ttf_fonts");
        // player.xml exists in three folders with different contents, so the text read back tells
        // which copy was found.
        quilltest::writeFile(m_dir.file("iphonehd/player.xml"), "hd");
        quilltest::writeFile(m_dir.file("animation_data/player.xml"), "animation");
        quilltest::writeFile(m_dir.file("animation_data/enemy1.xml"), "enemy");
        quilltest::writeFile(m_dir.file("animation_data/ttf_fonts/font.ttf"), "font");
        quilltest::writeFile(m_dir.file("player.xml"), "root");
        quilltest::writeFile(m_dir.file("fellows.plist"), "table");
        files()->setResourceRoot(m_dir.path().string());
    }
    void TearDown() override { engine::resetEngine(); }
    static FileUtils* files() { return FileUtils::getInstance(); }
    std::string read(const std::string& name) { return files()->getStringFromFile(name); }

    quilltest::TempDir m_dir;
};

TEST_F(FileUtilsTest, FirstMatchOverTheSearchPathsThenTheRoot)
{
    struct Case {
        std::vector<std::string> searchPaths;
        std::string name;
        std::string contents; // Empty: nothing is found.
    };
    // The order of the search paths decides between copies, and the root comes last. enemy1.xml is
    // not found through iphonehd alone, although its folder lies under the root: subfolders are
    // searched only when listed.
    const std::vector<Case> cases = {
        {{"iphonehd", "animation_data"}, "player.xml", "hd"},
        {{"animation_data", "iphonehd"}, "player.xml", "animation"},
        {{"iphonehd", "animation_data"}, "enemy1.xml", "enemy"},
        {{"iphonehd", "animation_data"}, "fellows.plist", "table"},
        {{"iphonehd", "animation_data"}, "ttf_fonts/font.ttf", "font"},
        {{}, "player.xml", "root"},
        {{"missing_folder"}, "player.xml", "root"},
        {{"iphonehd"}, "enemy1.xml", ""},
        {{"iphonehd", "animation_data"}, "nothing.png", ""},
        {{"iphonehd", "animation_data"}, "", ""},
        // A folder is not a file.
        {{}, "iphonehd", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This replaces the whole list, so paths from an earlier case do not leak into the next.
        files()->setSearchPaths(c.searchPaths);
        quilltest::LogCapture log;
        std::string path = files()->fullPathForFilename(c.name);
        EXPECT_EQ(log.count(), 0u) << "a lookup never logs";
        EXPECT_EQ(files()->isFileExist(c.name), !c.contents.empty());
        // Empty contents stand for "not found" in the table, so an existing empty file cannot be a
        // case here; the binary read test covers that one.
        if (c.contents.empty()) {
            EXPECT_EQ(path, "");
        } else {
            EXPECT_EQ(quilltest::readFile(path), c.contents);
        }
    }
}

TEST_F(FileUtilsTest, AbsolutePathsAndAbsoluteSearchPaths)
{
    std::string absolute = m_dir.file("iphonehd/player.xml");
    EXPECT_EQ(files()->fullPathForFilename(absolute), absolute);
    EXPECT_EQ(files()->fullPathForFilename(m_dir.file("iphonehd/none.xml")), "");

    // With a root that does not exist, a hit can come only from the absolute search path.
    files()->setResourceRoot("/nonexistent-root");
    files()->setSearchPaths({(m_dir.path() / "animation_data").string()});
    EXPECT_EQ(read("player.xml"), "animation");
    // An added path goes to the end of the list. Were it put in front, the next read would return
    // "hd".
    files()->addSearchPath((m_dir.path() / "iphonehd").string());
    EXPECT_EQ(files()->getSearchPaths().size(), 2u);
    EXPECT_EQ(read("player.xml"), "animation");
}

TEST_F(FileUtilsTest, ReadsWholeBinaryFilesAndLogsMissingOnes)
{
    // The length is given because the literal contains a zero byte; without it the string would
    // stop after six bytes. The last byte, 0xff, and the long tail check that nothing is converted
    // or cut short.
    std::string bytes("\x89PNG\r\n\0\x1a\n\xff", 10);
    bytes += std::string(200000, 'x');
    quilltest::writeFile(m_dir.file("iphonehd/picture.png"), bytes);
    files()->setSearchPaths({"iphonehd"});
    auto data = files()->getFileData("picture.png");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, bytes);

    quilltest::writeFile(m_dir.file("iphonehd/empty.txt"), "");
    // An existing empty file gives a value that is empty, while a missing one gives no value.
    // getStringFromFile returns "" for a missing file, so there only the log tells them apart.
    auto empty = files()->getFileData("empty.txt");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    quilltest::LogCapture log;
    EXPECT_FALSE(files()->getFileData("absent.png").has_value());
    EXPECT_EQ(files()->getStringFromFile("absent.txt"), "");
    EXPECT_EQ(log.count(), 2u);
    EXPECT_TRUE(log.contains("absent.png"));
    EXPECT_TRUE(log.contains("absent.txt"));
}

TEST_F(FileUtilsTest, WritablePathPrecedenceAndCreation)
{
    quilltest::TempDir home;
    std::string explicitDir = (home.path() / "set" / "by" / "call").string();
    std::string envDir = (home.path() / "from-env").string();
    std::string xdgDir = (home.path() / "xdg").string();

    const char* savedWritable = std::getenv("QUILL_WRITABLE_PATH");
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // The values are copied because later setenv calls may invalidate the pointers from getenv.
    // After that the pointers serve only to tell an unset variable from an empty one.
    std::string keepWritable = savedWritable ? savedWritable : "";
    std::string keepXdg = savedXdg ? savedXdg : "";

    ::unsetenv("QUILL_WRITABLE_PATH");
    ::setenv("XDG_DATA_HOME", xdgDir.c_str(), 1);
    EXPECT_EQ(files()->getWritablePath(), xdgDir + "/quillstone77/");

    ::setenv("QUILL_WRITABLE_PATH", envDir.c_str(), 1);
    EXPECT_EQ(files()->getWritablePath(), envDir + "/");

    // A path set by call beats QUILL_WRITABLE_PATH, which in turn beats XDG_DATA_HOME. Only the
    // last gets a subfolder appended.
    files()->setWritablePath(explicitDir);
    EXPECT_EQ(files()->getWritablePath(), explicitDir + "/");
    // The test creates none of these folders itself, so the calls above must have made them,
    // including the three nested levels of the explicit one.
    for (const auto& dir : {explicitDir, envDir, xdgDir + "/quillstone77"}) {
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
    }

    // An empty path withdraws the explicit choice, and the environment variable, still set,
    // decides again.
    files()->setWritablePath("");
    EXPECT_EQ(files()->getWritablePath(), envDir + "/");

    // The environment belongs to the whole process, so it is put back for later tests. A variable
    // that was unset is removed again, not left as an empty string.
    if (savedWritable) {
        ::setenv("QUILL_WRITABLE_PATH", keepWritable.c_str(), 1);
    } else {
        ::unsetenv("QUILL_WRITABLE_PATH");
    }
    if (savedXdg) {
        ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

} // namespace
