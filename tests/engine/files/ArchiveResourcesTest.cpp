// Pictures, atlases and fonts read out of an app package's archive: a small one made here, and
// the archive the build packs from the game's own resources.
#include "ArchiveFixture.h"
#include "TestSupport.h"
#include "engine/draw/AtlasWriter.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/draw/GLTexture.h"
#include "engine/draw/Image.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/Font.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

const std::string kSystemFont = "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf";

// Every file below `folder`, as entries "assets/<path>" (pictures stored, as the packager does).
std::vector<archivetest::ArchiveFile> assetsOf(const fs::path& folder)
{
    std::vector<archivetest::ArchiveFile> files;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        if (item.is_regular_file()) {
            const std::string name = item.path().lexically_relative(folder).generic_string();
            files.push_back({"assets/" + name, quilltest::readFile(item.path().string()),
                             item.path().extension() != ".png"});
        }
    }
    return files;
}

// The working directory for a while: archive reads must not depend on it.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const fs::path& dir) : m_previous(fs::current_path()) { fs::current_path(dir); }
    ~WorkingDirectory() { fs::current_path(m_previous); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    fs::path m_previous;
};

class ArchiveResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::resetEngine(); }
    void TearDown() override { engine::resetEngine(); }
    quilltest::TempDir m_dir;
};

TEST_F(ArchiveResourcesTest, AtlasesPicturesAndFontsLoadFromAnArchive)
{
    const fs::path tree = m_dir.path() / "tree";
    fs::create_directories(tree / "iphonehd");
    fs::create_directories(tree / "ttf_fonts");
    Image red(6, 4, Color4B(255, 0, 0, 255));
    Image blue(3, 5, Color4B(0, 0, 255, 128));
    ASSERT_TRUE(AtlasWriter::write((tree / "iphonehd").string(), "pack",
                                   {{"red.png", red}, {"blue.png", blue, true}}));
    ASSERT_TRUE(
        Image(2, 2, Color4B(0, 255, 0, 255)).writePngFile((tree / "iphonehd" / "loose.png").string()));
    ASSERT_TRUE(fs::exists(kSystemFont)) << "the fonts-misaki package is not installed";
    fs::copy_file(kSystemFont, tree / "ttf_fonts" / "font.ttf");
    const std::string archive = m_dir.file("app.apk");
    ASSERT_TRUE(archivetest::writeArchive(archive, assetsOf(tree)));
    fs::remove_all(tree);

    const fs::path elsewhere = m_dir.path() / "elsewhere";
    fs::create_directories(elsewhere);
    WorkingDirectory cwd(elsewhere);
    FileUtils* files = FileUtils::getInstance();
    ASSERT_TRUE(files->setResourceArchive(archive, "assets/"));
    files->setSearchPaths({"iphonehd"});
    Drawing::installImageLoader();

    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pack.plist"));
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("blue.png");
    ASSERT_NE(frame, nullptr);
    auto* texture = dynamic_cast<GLTexture*>(frame->getTexture());
    ASSERT_NE(texture, nullptr) << "the atlas's picture did not load";
    EXPECT_EQ(texture->getSourcePath(), archive + "!/assets/iphonehd/pack.png");
    const Rect rect = frame->getRectInPixels();
    // Rotated in the atlas: its 3 × 5 picture lies 5 wide and 3 high.
    EXPECT_EQ(texture->getImage().getPixel(static_cast<int>(rect.origin.x) + 1,
                                           static_cast<int>(rect.origin.y) + 1),
              Color4B(0, 0, 128, 128));

    // Decoded on the helper threads that decode ahead, as at a launch.
    RefPtr<Texture2D> loose = TextureCache::getInstance()->addImage("loose.png");
    auto* looseTexture = dynamic_cast<GLTexture*>(loose.get());
    ASSERT_NE(looseTexture, nullptr);
    GLTexture::decodeAhead({looseTexture});
    EXPECT_EQ(looseTexture->getImage().getPixel(1, 1), Color4B(0, 255, 0, 255));
    std::optional<Image> direct = Image::loadPngFile(files->fullPathForFilename("loose.png"));
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->getWidth(), 2);

    RefPtr<Font> font = FontCache::getInstance()->getFont("ttf_fonts/font.ttf");
    EXPECT_TRUE(font);

    // What is not there keeps the log line it always had, and the fallback.
    quilltest::LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("main_gameimage_ui.plist"));
    EXPECT_TRUE(log.contains("SpriteFrameCache: atlas \"main_gameimage_ui.plist\" not found"));
    EXPECT_FALSE(FontCache::getInstance()->getFont("ttf_fonts/none.ttf"));
    EXPECT_TRUE(log.contains("font file ttf_fonts/none.ttf not found"));
    EXPECT_FALSE(TextureCache::getInstance()->addImage("none.png"));
    EXPECT_EQ(log.count(), 3u);
}

// A picture kept stored in the archive is read without the archive's checksum: a damaged byte in
// it is found by the picture's own checks when it decodes, and it shows transparent with a line.
TEST_F(ArchiveResourcesTest, ADamagedStoredPictureDecodesTransparentWithALine)
{
    const fs::path tree = m_dir.path() / "tree";
    fs::create_directories(tree);
    ASSERT_TRUE(Image(64, 64, Color4B(255, 0, 0, 255)).writePngFile((tree / "red.png").string()));
    const std::string clean = m_dir.file("clean.apk");
    ASSERT_TRUE(archivetest::writeArchive(clean, assetsOf(tree)));
    // The picture's data: the first bytes of its only IDAT chunk, well inside the entry.
    std::string bytes = quilltest::readFile(clean);
    const std::size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    const std::string damaged = m_dir.file("damaged.apk");
    quilltest::writeFile(damaged, archivetest::withByteFlipped(bytes, idat + 8));

    FileUtils* files = FileUtils::getInstance();
    Drawing::installImageLoader();
    ASSERT_TRUE(files->setResourceArchive(clean, "assets/"));
    RefPtr<GLTexture> good = GLTexture::createWithPngFile(files->fullPathForFilename("red.png"));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->getImage().getPixel(10, 10), Color4B(255, 0, 0, 255));

    ASSERT_TRUE(files->setResourceArchive(damaged, "assets/"));
    quilltest::LogCapture log;
    RefPtr<GLTexture> bad = GLTexture::createWithPngFile(files->fullPathForFilename("red.png"));
    ASSERT_TRUE(bad) << "the header is intact";
    EXPECT_EQ(bad->getImage().getPixel(10, 10), Color4B(0, 0, 0, 0));
    EXPECT_GE(log.count(), 1u);
}

// The atlases the game loads at its launch (GameApplication's list), the font and a data table,
// out of the archive the build packs, with the working directory somewhere else: each file reads
// byte for byte as in the resources folder, and each atlas's picture decodes to its full size.
TEST_F(ArchiveResourcesTest, TheLaunchAtlasesLoadFromTheBuiltArchive)
{
#ifndef QUILL_ASSET_ARCHIVE
    GTEST_SKIP() << "this configuration packs no asset archive";
#else
    const std::string archive = QUILL_ASSET_ARCHIVE;
    const std::string resources = QUILL_ASSETS_DIR;
    ASSERT_TRUE(fs::exists(archive)) << archive << " is missing: build the asset_archive target";
    const std::vector<std::string> atlases = {
        "main_gameimage_character", "main_gameimage_bg",        "main_gameimage_ui",   "main_gameimage_item",
        "main_gameimage_alchemy",   "main_gameimage_back_boss", "main_gameimage_back2"};

    WorkingDirectory cwd(m_dir.path());
    FileUtils* files = FileUtils::getInstance();
    ASSERT_TRUE(files->setResourceArchive(archive, "assets/"));
    files->setSearchPaths({"iphonehd", "animation_data"});
    Drawing::installImageLoader();

    for (const std::string& name :
         {std::string("ttf_fonts/MisakiGothic_Outline.ttf"), std::string("fellows.plist"),
          std::string("main_gameimage_ui.png"), std::string("main_gameimage_ui.plist")}) {
        SCOPED_TRACE(name);
        const std::string location = files->fullPathForFilename(name);
        EXPECT_EQ(location.rfind(archive + "!/assets/", 0), 0u) << location;
        std::optional<std::string> bytes = files->getFileData(name);
        ASSERT_TRUE(bytes);
        const std::string inFolder = location.substr(archive.size() + std::string("!/assets/").size());
        EXPECT_EQ(*bytes, quilltest::readFile(resources + "/" + inFolder));
    }
    EXPECT_TRUE(FontCache::getInstance()->getFont("ttf_fonts/MisakiGothic_Outline.ttf"));

    std::vector<GLTexture*> textures;
    for (const std::string& atlas : atlases) {
        SCOPED_TRACE(atlas);
        quilltest::LogCapture log;
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas + ".plist"));
        EXPECT_EQ(log.count(), 0u) << log.lines().front().text;
        auto* texture =
            dynamic_cast<GLTexture*>(TextureCache::getInstance()->getTextureForKey(atlas + ".png"));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getSourcePath(), archive + "!/assets/iphonehd/" + atlas + ".png");
        textures.push_back(texture);
    }
    GLTexture::decodeAhead(textures);
    for (GLTexture* texture : textures) {
        SCOPED_TRACE(texture->getSourcePath());
        const Image& pixels = texture->getImage();
        EXPECT_EQ(pixels.getWidth(), texture->getPixelsWide());
        EXPECT_EQ(pixels.getHeight(), texture->getPixelsHigh());
        EXPECT_GT(pixels.getWidth(), 1);
    }
#endif
}

} // namespace
