/*
 * Checks that resources read out of a zip archive answer as the same resources in a folder do. The
 * fixture writes one tree twice, as a folder on disk and as entries below "assets/" in an archive,
 * and leaves FileUtils on the folder; tests then switch the source and compare existence,
 * locations and contents. FileUtils is shared through getInstance(), so a source or search path
 * set in one step stays in force for the next until something replaces it. Further tests cover
 * unreadable archives, damaged entries, going back to the folder, and reading while the source
 * changes.
 */
#include "engine/files/FileSource.h"

#include "ArchiveFixture.h"
#include "TestSupport.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/EngineReset.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using archivetest::ArchiveFile;
namespace fs = std::filesystem;

namespace {

// One tree of bundled files, written both as a folder and as an app package's assets.
const std::map<std::string, std::string>& tree()
{
    // The three player.xml files differ in contents, so the text read tells which search path won.
    // The picture's first bytes are built with an explicit length of 10 because they hold a zero
    // byte, where a plain C string would end. The empty file keeps "present but empty" apart from
    // "missing".
    static const std::map<std::string, std::string> files = {
        {"iphonehd/player.xml", "hd"},
        {"animation_data/player.xml", "animation"},
        {"animation_data/enemy1.xml", "enemy"},
        {"animation_data/ttf_fonts/font.ttf", "font"},
        {"player.xml", "root"},
        {"fellows.plist", std::string(5000, 't') + "table"},
        {"a/b/c/deep.txt", "deep"},
        {"iphonehd/picture.png", std::string("\x89PNG\r\n\x1a\n\0\xff", 10) + std::string(70000, 'p')},
        {"empty.txt", ""},
    };
    return files;
}

// GoogleTest builds a new fixture object for each test, so the tree and the archive are written
// anew each time. After SetUp the folder is the current source; a test that wants the archive has
// to switch to it.
class FileSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::resetEngine();
        std::vector<ArchiveFile> entries;
        for (const auto& [name, contents] : tree()) {
            // Keeps the part up to the last slash: "a/b/c/deep.txt" gives "a/b/c/". For
            // "player.xml" rfind returns npos, adding 1 wraps to 0, and the empty prefix leaves
            // just the tree's own folder to create.
            fs::create_directories(fs::path(folder()) / name.substr(0, name.rfind('/') + 1));
            quilltest::writeFile(folder() + "/" + name, contents);
            // The last field asks for compression: the picture is stored and the other files are
            // deflated, so one tree exercises both kinds of entry.
            entries.push_back({"assets/" + name, contents, name.find(".png") == std::string::npos});
        }
        // What an app package holds besides its assets must not be served.
        entries.push_back({"assetsX/player.xml", "decoy"});
        // With the decoy above, these make three entries outside "assets/".
        // TheFolderServedIsTheOneAsked counts them as tree().size() + 3, so an entry added here
        // changes that number.
        entries.push_back({"META-INF/MANIFEST.MF", "manifest"});
        entries.push_back({"lib/arm64-v8a/libgame.so", "library"});
        ASSERT_TRUE(archivetest::writeArchive(archive(), entries));
        files()->setResourceRoot(folder());
    }
    void TearDown() override { engine::resetEngine(); }
    static FileUtils* files() { return FileUtils::getInstance(); }
    std::string folder() const { return m_dir.file("tree"); }
    std::string archive() const { return m_dir.file("app.apk"); }

    quilltest::TempDir m_dir;
};

// What the current source says about one name. When the name is not found, location is empty and
// dataAtLocation stays nullopt, which lets it be compared directly with data.
struct Answer {
    bool exists = false;
    std::optional<std::string> data;
    std::optional<std::string> dataAtLocation;
    std::string location;
};

// Asks whichever source is current at the call. It also checks that a location leads back to its
// file: isFileExist accepts it, and readFileAt and getFileData return the same bytes for it.
Answer ask(const std::string& name)
{
    FileUtils* files = FileUtils::getInstance();
    quilltest::LogCapture log;
    Answer answer;
    answer.exists = files->isFileExist(name);
    answer.location = files->fullPathForFilename(name);
    answer.data = files->getFileData(name);
    if (!answer.location.empty()) {
        answer.dataAtLocation = files->getFileData(answer.location);
        EXPECT_TRUE(files->isFileExist(answer.location)) << answer.location;
        EXPECT_EQ(files->readFileAt(answer.location), answer.dataAtLocation) << answer.location;
    }
    return answer;
}

TEST_F(FileSourceTest, TheArchiveAnswersWhatTheFolderAnswersForTheSameTree)
{
    struct Case {
        std::vector<std::string> searchPaths;
        std::string name;
    };
    // No expected contents are listed, because the folder's answer is the expectation; a name that
    // both sources refuse passes too. The first two cases differ only in the order of search
    // paths. Others name a folder instead of a file, an empty name, paths with "." or "..", and a
    // file name with a slash after it.
    const std::vector<Case> cases = {
        {{"iphonehd", "animation_data"}, "player.xml"},
        {{"animation_data", "iphonehd"}, "player.xml"},
        {{"iphonehd", "animation_data"}, "enemy1.xml"},
        {{"iphonehd", "animation_data"}, "fellows.plist"},
        {{"iphonehd", "animation_data"}, "ttf_fonts/font.ttf"},
        {{"iphonehd", "animation_data"}, "picture.png"},
        {{"iphonehd"}, "empty.txt"},
        {{}, "player.xml"},
        {{"missing_folder"}, "player.xml"},
        {{"iphonehd"}, "enemy1.xml"},
        {{"iphonehd", "animation_data"}, "nothing.png"},
        {{"iphonehd", "animation_data"}, ""},
        {{}, "iphonehd"},
        {{}, "a/b"},
        {{}, "a/b/c/deep.txt"},
        {{"a/b"}, "c/deep.txt"},
        {{"a/b/"}, "c/deep.txt"},
        {{"a/x/../b"}, "c/deep.txt"},
        {{}, "./player.xml"},
        {{"iphonehd"}, "../player.xml"},
        {{}, "a/b/c/deep.txt/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\", search paths " + std::to_string(c.searchPaths.size()));
        // The round before left the archive as the source, so the folder is set again first. The
        // search paths are set once for both questions, so switching to the archive must keep
        // them.
        files()->setResourceRoot(folder());
        files()->setSearchPaths(c.searchPaths);
        const Answer fromFolder = ask(c.name);
        ASSERT_TRUE(files()->setResourceArchive(archive(), "assets/"));
        const Answer fromArchive = ask(c.name);

        EXPECT_EQ(fromArchive.exists, fromFolder.exists);
        EXPECT_EQ(fromArchive.data, fromFolder.data);
        EXPECT_EQ(fromArchive.dataAtLocation, fromFolder.data);
        EXPECT_EQ(fromFolder.dataAtLocation, fromFolder.data);
        if (fromFolder.exists) {
            // The same file under the same name: the archive's "ARCHIVE!/assets/" for the folder.
            EXPECT_EQ(fromArchive.location,
                      archive() + "!/assets/" +
                          fs::path(fromFolder.location).lexically_relative(folder()).generic_string());
        } else {
            EXPECT_EQ(fromArchive.location, "");
        }
    }
}

TEST_F(FileSourceTest, LocationsAreTheArchivesOwnAndAbsolutePathsStayOnDisk)
{
    // The folder is given without its closing slash here, yet locations must still read
    // "!/assets/".
    ASSERT_TRUE(files()->setResourceArchive(archive(), "assets"));
    files()->setSearchPaths({"animation_data"});
    EXPECT_EQ(files()->fullPathForFilename("player.xml"), archive() + "!/assets/animation_data/player.xml");

    // Outside the folder served, above the top, or a location of another archive: nothing.
    for (const std::string& name :
         {std::string("../assetsX/player.xml"), std::string("../META-INF/MANIFEST.MF"),
          archive() + "!/assets/../META-INF/MANIFEST.MF", m_dir.file("other.apk") + "!/assets/player.xml",
          std::string("!/player.xml")}) {
        // Taken from "assets/", the first three names lead to entries the archive really holds,
        // such as assetsX/player.xml. They must be refused for leaving the served folder, not
        // because nothing is there.
        SCOPED_TRACE(name);
        EXPECT_FALSE(files()->isFileExist(name));
        EXPECT_EQ(files()->fullPathForFilename(name), "");
        EXPECT_FALSE(files()->readFileAt(name));
    }

    // The writable folder, the saved game and tests' own files are files of the disk.
    const std::string onDisk = m_dir.file("saved.bin");
    quilltest::writeFile(onDisk, "saved");
    EXPECT_EQ(files()->getStringFromFile(onDisk), "saved");
    EXPECT_EQ(files()->readFileAt(onDisk), "saved");
    // An absolute search path is looked up on disk and a relative one in the archive, in list
    // order. player.xml is found in the disk folder first; enemy1.xml is not in iphonehd, so the
    // search goes on to the archive.
    files()->setSearchPaths({(fs::path(folder()) / "iphonehd").string(), "animation_data"});
    EXPECT_EQ(files()->fullPathForFilename("player.xml"), folder() + "/iphonehd/player.xml");
    EXPECT_EQ(files()->fullPathForFilename("enemy1.xml"), archive() + "!/assets/animation_data/enemy1.xml");

    // A picture's header alone.
    const std::string location = files()->fullPathForFilename("iphonehd/picture.png");
    // The second argument is an upper limit in bytes: 8 returns just the first 8, while 1048576
    // exceeds the picture's 70010 bytes and returns all of it.
    EXPECT_EQ(files()->readFileAt(location, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(files()->readFileAt(location, 1u << 20), tree().at("iphonehd/picture.png"));
}

TEST_F(FileSourceTest, TheFolderServedIsTheOneAsked)
{
    struct Case {
        std::string folderInside;
        std::size_t files;
        std::string name;
        std::string contents; // Empty: not served.
    };
    // Slashes around the folder's name make no difference, and an empty name serves the whole
    // archive, 9 + 3 = 12 files. "assets" must not take in "assetsX" by its shared beginning. A
    // folder with no entries still opens, with a count of 0.
    const std::vector<Case> cases = {
        {"assets/", tree().size(), "player.xml", "root"},
        {"assets", tree().size(), "a/b/c/deep.txt", "deep"},
        {"/assets/", tree().size(), "player.xml", "root"},
        {"", tree().size() + 3, "assetsX/player.xml", "decoy"},
        {"", tree().size() + 3, "assets/player.xml", "root"},
        {"assetsX", 1, "player.xml", "decoy"},
        {"nothing/", 0, "player.xml", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("folder \"" + c.folderInside + "\"");
        std::shared_ptr<ZipArchiveSource> source = ZipArchiveSource::open(archive(), c.folderInside);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->getFileCount(), c.files);
        EXPECT_EQ(source->isFile(c.name), !c.contents.empty());
        // value_or makes a missing file look like an empty one; the isFile check above tells them
        // apart.
        EXPECT_EQ(source->read(c.name).value_or(""), c.contents);
    }
}

TEST_F(FileSourceTest, AnArchiveThatCannotBeOpenedIsRefusedAndChangesNothing)
{
    std::string good = quilltest::readFile(archive());
    // Keeps the cuts below meaningful: size() - 10 cannot wrap below zero, and half the archive is
    // still some bytes.
    ASSERT_GT(good.size(), 100u);
    struct Case {
        const char* what;
        std::optional<std::string> bytes; // nullopt: no file at all.
    };
    // A zip's directory stands at the end of the file, so both cuts take away what a reader needs
    // to find the entries, although the first entries' data is still there.
    const std::vector<Case> cases = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"not a zip", std::string("<?xml version=\"1.0\"?><plist></plist>\n")},
        {"truncated to half", good.substr(0, good.size() / 2)},
        {"its directory's end cut off", good.substr(0, good.size() - 10)},
        {"a folder", std::nullopt},
    };
    files()->setSearchPaths({"animation_data"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The index comes from the element's address, so c must stay a reference into the vector,
        // not a copy. "truncated to half" is element 3 and gets bad-3.apk.
        const std::string path = m_dir.file(std::string("bad-") + std::to_string(&c - cases.data()) + ".apk");
        // Two cases carry no bytes, and only the label tells them apart. Rewording "a folder" in
        // the table alone would turn it into a second missing file.
        if (c.bytes) {
            quilltest::writeFile(path, *c.bytes);
        } else if (std::string(c.what) == "a folder") {
            fs::create_directories(path);
        }
        const std::shared_ptr<FileSource> before = files()->getResourceSource();
        quilltest::LogCapture log;
        EXPECT_FALSE(files()->setResourceArchive(path, "assets/"));
        EXPECT_EQ(log.count(), 1u);
        EXPECT_TRUE(log.contains(path));
        EXPECT_EQ(files()->getResourceSource(), before);
        EXPECT_EQ(files()->getStringFromFile("player.xml"), "animation");
        // Opened directly, the same path gives nullptr. This comes after the log count is checked,
        // so lines from this second attempt cannot upset it.
        EXPECT_EQ(ZipArchiveSource::open(path, "assets/"), nullptr);
    }
}

// Where an entry's data starts in the archive's bytes: after its local header (30 bytes, the
// name and the extra field, whose lengths the header gives).
std::size_t dataOffset(const std::string& bytes, const std::string& entryName)
{
    const std::size_t header = bytes.find("PK\x03\x04", 0);
    // Tries each local header signature in turn. Records of the zip's central directory start with
    // other bytes, and a chance match inside an entry's data is passed over unless the name also
    // fits.
    for (std::size_t at = header; at != std::string::npos; at = bytes.find("PK\x03\x04", at + 4)) {
        // Reads a two-byte little-endian number: bytes 0x2C 0x01 give 0x2C + 0x100 = 300. The cast
        // to unsigned char stops bytes from 0x80 up being sign-extended where char is signed.
        auto word = [&](std::size_t offset) {
            return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + offset])) |
                   static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + offset + 1])) << 8;
        };
        const std::size_t nameLength = word(26);
        if (bytes.compare(at + 30, nameLength, entryName) == 0) {
            // For a header at 0 with the 17-byte name "assets/stored.png" and no extra field, the
            // data starts at 30 + 17 + 0 = 47.
            return at + 30 + nameLength + word(28);
        }
    }
    ADD_FAILURE() << entryName << " has no local header";
    return 0;
}

TEST_F(FileSourceTest, ADamagedEntryReadsAsMissingWithOneLine)
{
    const std::string text = "The Demon King will conquer the world in five days. ";
    std::string long_text;
    // The flips below reach offset 60 of the deflated data, so it must be longer than that. The
    // changing number after each sentence keeps the 200 copies from being one plain repeat.
    for (int i = 0; i < 200; ++i) {
        long_text += text + std::to_string(i);
    }
    const std::vector<ArchiveFile> entries = {
        {"assets/stored.png", std::string(4000, 's'), false},
        {"assets/packed.plist", long_text, true},
        {"assets/fine.plist", "fine", true},
    };
    const std::string clean = m_dir.file("clean.apk");
    ASSERT_TRUE(archivetest::writeArchive(clean, entries));
    const std::string bytes = quilltest::readFile(clean);

    struct Case {
        const char* what;
        std::string entry;
        std::size_t offsetInData;
    };
    const std::vector<Case> cases = {
        {"a stored entry with a bad checksum", "stored.png", 1000},
        {"a deflated entry whose stream breaks", "packed.plist", 20},
        {"a deflated entry whose last bytes are wrong", "packed.plist", 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string damaged = m_dir.file("damaged.apk");
        // Each case starts from the undamaged bytes, so an archive holds exactly one flipped byte.
        quilltest::writeFile(damaged, archivetest::withByteFlipped(
                                          bytes, dataOffset(bytes, "assets/" + c.entry) + c.offsetInData));
        // The archive still opens, since the damage lies in an entry's data and not in the
        // directory; it shows only when that entry is read.
        ASSERT_TRUE(files()->setResourceArchive(damaged, "assets/"));
        {
            quilltest::LogCapture log;
            EXPECT_FALSE(files()->getFileData(c.entry));
            EXPECT_EQ(log.count(), 1u);
            EXPECT_TRUE(log.contains("damaged")) << (log.count() ? log.lines()[0].text : "");
            EXPECT_TRUE(log.contains(c.entry));
        }
        {
            quilltest::LogCapture log;
            // One line is allowed for both calls together, so looking up the location must not log
            // anything itself.
            const std::string location = files()->fullPathForFilename(c.entry);
            EXPECT_FALSE(files()->readFileAt(location));
            EXPECT_EQ(log.count(), 1u);
        }
        EXPECT_EQ(files()->getStringFromFile("fine.plist"), "fine");
    }
}

TEST_F(FileSourceTest, TheSourceCanBeSetAndPutBack)
{
    files()->setSearchPaths({"animation_data"});
    ASSERT_TRUE(files()->setResourceArchive(archive(), "assets/"));
    // Setting an archive does not forget the folder's root, which is what lets a null source below
    // return to it.
    EXPECT_EQ(files()->getResourceRoot(), folder());
    quilltest::writeFile(folder() + "/animation_data/only-in-folder.xml", "folder");
    EXPECT_FALSE(files()->isFileExist("only-in-folder.xml"));

    files()->setResourceSource(nullptr);
    EXPECT_EQ(files()->getStringFromFile("only-in-folder.xml"), "folder");

    files()->setResourceSource(ZipArchiveSource::open(archive(), "assets/"));
    EXPECT_FALSE(files()->isFileExist("only-in-folder.xml"));
    const std::string other = m_dir.file("other");
    fs::create_directories(other);
    quilltest::writeFile(other + "/player.xml", "other root");
    files()->setResourceRoot(other);
    // Setting a root also drops the archive. The new folder has no animation_data, so the file is
    // found at the root, after the search paths.
    EXPECT_EQ(files()->getStringFromFile("player.xml"), "other root");

    ASSERT_TRUE(files()->setResourceArchive(archive(), "assets/"));
    files()->reset();
    EXPECT_EQ(files()->getResourceRoot(), "");
    EXPECT_TRUE(files()->getSearchPaths().empty());
    EXPECT_NE(dynamic_cast<FolderFileSource*>(files()->getResourceSource().get()), nullptr);
    EXPECT_EQ(static_cast<FolderFileSource*>(files()->getResourceSource().get())->getRoot(), "");
}

// The data tables are read on a worker thread while the main thread runs, and textures decode on
// helper threads: every read answers whole and right while others read, and while the source
// changes between two archives of the same tree.
TEST_F(FileSourceTest, ReadsFromSeveralThreadsAtOnce)
{
    // The copy has the same contents under another path, so a switch changes locations but never
    // the right answer.
    const std::string second = m_dir.file("second.apk");
    fs::copy_file(archive(), second);
    files()->setSearchPaths({"iphonehd", "animation_data"});
    ASSERT_TRUE(files()->setResourceArchive(archive(), "assets/"));
    const std::vector<std::pair<std::string, std::string>> wanted = {
        {"player.xml", "hd"},
        {"enemy1.xml", "enemy"},
        {"fellows.plist", tree().at("fellows.plist")},
        {"picture.png", tree().at("iphonehd/picture.png")},
        {"a/b/c/deep.txt", "deep"},
    };
    std::atomic<int> wrong{0};
    std::atomic<int> reads{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 6; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference, so these locals must outlive the threads, which the joins below ensure.
        readers.emplace_back([&, t] {
            for (int round = 0; round < 60; ++round) {
                // Threads start at different files: thread 3 in round 4 takes (4 + 3) % 5 = 2,
                // fellows.plist. In 60 rounds each thread reads each of the 5 files 12 times.
                const auto& [name, contents] = wanted[static_cast<std::size_t>(round + t) % wanted.size()];
                // A nullopt compares unequal to the contents, so a read by name that finds nothing
                // during a switch counts as wrong. The read by location below lets nullopt pass.
                if (files()->getFileData(name) != contents) {
                    ++wrong;
                }
                // A location stays readable while its source is the current one; across a change
                // it may name the archive no longer current, which reads as missing, never wrong.
                std::optional<std::string> atLocation =
                    files()->readFileAt(files()->fullPathForFilename(name));
                if (atLocation && *atLocation != contents) {
                    ++wrong;
                }
                ++reads;
            }
        });
    }
    std::thread switcher([&] {
        // Even turns pick the copy, so the first change already leaves the archive set above. The
        // loop ends after 40 changes, or sooner once the readers are done.
        for (int i = 0; !stop && i < 40; ++i) {
            EXPECT_TRUE(files()->setResourceArchive(i % 2 ? archive() : second, "assets/"));
        }
    });
    for (std::thread& reader : readers) {
        reader.join();
    }
    stop = true;
    switcher.join();
    EXPECT_EQ(wrong.load(), 0);
    // 360 reads show that each reader finished its rounds, so a zero in wrong is not owed to reads
    // that did not happen.
    EXPECT_EQ(reads.load(), 6 * 60);
}

} // namespace
