// Reading sprite atlases into the sprite-frame cache, with and without pictures.
#include "DrawTestSupport.h"
#include "TestSupport.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/draw/GLTexture.h"
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>
#include <string>

using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;

namespace {

// Both arguments are pasted in as raw XML, with no escaping, so callers must pass well-formed key
// and value pairs.
std::string plist(const std::string& frames, const std::string& metadata)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>\n";
}

std::string entry(const std::string& name, const std::string& body)
{
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

const std::string kMetadata = "<key>format</key><integer>2</integer><key>size</key><string>{256,128}</string>"
                              "<key>textureFileName</key><string>sheet.png</string>";

class Atlases : public drawtest::EngineTest {
protected:
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

// The file speaks in pixels and the frames answer in points, two pixels to a point: the offset
// {-2,4} comes out as (-1,2) and the source size {20,30} as (10,15). The last entry uses the other
// family of key names, and trimmed.png has spaces inside its braces; both must read like the rest.
TEST_F(Atlases, FramesComeOutInPointsWithRotationAndTrimming)
{
    quilltest::writeFile(
        file("sheet.plist"),
        plist(entry("plain.png", "<key>frame</key><string>{{2,4},{40,20}}</string>"
                                 "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                                 "<key>sourceSize</key><string>{40,20}</string>") +
                  entry("turned.png", "<key>frame</key><string>{{100,2},{30,10}}</string>"
                                      "<key>offset</key><string>{0,0}</string><key>rotated</key><true/>"
                                      "<key>sourceSize</key><string>{30,10}</string>") +
                  entry("trimmed.png", "<key>frame</key><string>{ { 50 , 60 } , { 8 , 6 } }</string>"
                                       "<key>offset</key><string>{-2,4}</string><key>rotated</key><false/>"
                                       "<key>sourceSize</key><string>{20,30}</string>") +
                  entry("other-keys.png", "<key>textureRect</key><string>{{0,100},{16,12}}</string>"
                                          "<key>spriteOffset</key><string>{1,-1}</string>"
                                          "<key>textureRotated</key><true/>"
                                          "<key>spriteSourceSize</key><string>{18,14}</string>"),
              kMetadata));

    quilltest::LogCapture log;
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(log.count(), 0u);
    ASSERT_EQ(cache()->getSpriteFrameCount(), 4u);

    // The rectangle is in pixels, the offset and original size in points. For a rotated frame the
    // rectangle keeps the upright width and height, so turned.png stays 30 by 10 although it lies
    // on the sheet as 10 by 30.
    struct Expected {
        const char* name;
        Rect pixels;
        bool rotated;
        Vec2 offsetPoints;
        Size originalPoints;
    };
    const Expected expected[] = {
        {"plain.png", Rect(2, 4, 40, 20), false, Vec2(0, 0), Size(20, 10)},
        {"turned.png", Rect(100, 2, 30, 10), true, Vec2(0, 0), Size(15, 5)},
        {"trimmed.png", Rect(50, 60, 8, 6), false, Vec2(-1, 2), Size(10, 15)},
        {"other-keys.png", Rect(0, 100, 16, 12), true, Vec2(0.5f, -0.5f), Size(9, 7)},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        SpriteFrame* frame = cache()->getSpriteFrameByName(e.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRectInPixels(), e.pixels);
        EXPECT_EQ(frame->getRect().size, e.pixels.size / 2);
        EXPECT_EQ(frame->isRotated(), e.rotated);
        EXPECT_EQ(frame->getOffset(), e.offsetPoints);
        EXPECT_EQ(frame->getOriginalSize(), e.originalPoints);
        // No image loader: a placeholder of the metadata's size stands in for the picture.
        ASSERT_NE(frame->getTexture(), nullptr);
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), 256);
        EXPECT_EQ(frame->getTexture()->getPixelsHigh(), 128);
    }
    // Frames of one atlas share one texture object, not equal copies.
    EXPECT_EQ(cache()->getSpriteFrameByName("plain.png")->getTexture(),
              cache()->getSpriteFrameByName("turned.png")->getTexture());

    // Loading it again is harmless: nothing re-read, nothing logged.
    cache()->removeSpriteFrameByName("plain.png");
    // The removed frame is the probe: had the second call read the file again, plain.png would be
    // back in the cache. The call still returns true, since an atlas that is already loaded counts
    // as success.
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(cache()->getSpriteFrameByName("plain.png"), nullptr);
    EXPECT_EQ(log.count(), 0u);
}

TEST_F(Atlases, WithTheImageLoaderFramesShowTheirOwnPixels)
{
    engine::Drawing::installImageLoader();
    // Unequal sides and a single marked corner make the direction of the turn visible; a square or
    // plain picture would pass whichever way it was stored.
    engine::Image upright(6, 4, drawtest::kBlue);
    upright.setPixel(0, 0, drawtest::kRed); // marks the top-left corner
    ASSERT_TRUE(writeAtlas("pics", {{"flat.png", framed(10, 8, drawtest::kGreen, drawtest::kWhite), false},
                                    {"marked.png", upright, true}}));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("pics.plist"));

    SpriteFrame* marked = cache()->getSpriteFrameByName("marked.png");
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(marked->isRotated());
    // The size is that of the upright picture, 6 by 4 pixels halved, even though it is stored
    // turned.
    EXPECT_EQ(marked->getRect().size, Size(3, 2));
    auto* texture = dynamic_cast<engine::GLTexture*>(marked->getTexture());
    ASSERT_NE(texture, nullptr) << "the loader makes textures with pixels";
    EXPECT_EQ(texture->getUploadCount(), 0u) << "nothing goes to the GPU before the first draw";
    // Stored a quarter turn clockwise: the upright top-left corner is the stored top-right one.
    const Rect& r = marked->getRectInPixels();
    const engine::Image& sheet = texture->getImage();
    int x = static_cast<int>(r.origin.x);
    int y = static_cast<int>(r.origin.y);
    // The rectangle holds upright sides, so the width on the sheet is its height: 6 by 4 is stored
    // 4 wide and 6 high. The red corner is then looked for at x + 3 on the top row.
    int storedWidth = static_cast<int>(r.size.height);
    EXPECT_EQ(sheet.getPixel(x + storedWidth - 1, y), drawtest::kRed);
    // Blue here rules out a picture that was stored without being turned, which would have its red
    // corner at this spot.
    EXPECT_EQ(sheet.getPixel(x, y), drawtest::kBlue);

    SpriteFrame* flat = cache()->getSpriteFrameByName("flat.png");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->getTexture(), marked->getTexture());
    // Five across and four down is well inside the 10 by 8 picture, clear of its white border, so
    // green shows that the rectangle points at the right part of the sheet.
    EXPECT_EQ(sheet.getPixel(static_cast<int>(flat->getRectInPixels().origin.x) + 5,
                             static_cast<int>(flat->getRectInPixels().origin.y) + 4),
              drawtest::kGreen);
}

// The loader is installed here but has no sheet.png to read. That costs one log line naming the
// picture, not the atlas: its frames still load.
TEST_F(Atlases, AMissingPictureStillGivesFramesOfTheRightSize)
{
    engine::Drawing::installImageLoader();
    quilltest::writeFile(file("lost.plist"),
                         plist(entry("a.png", "<key>frame</key><string>{{0,0},{12,8}}</string>"), kMetadata));
    quilltest::LogCapture log;
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("lost.plist"));
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(log.contains("sheet.png"));
    ASSERT_NE(cache()->getSpriteFrameByName("a.png"), nullptr);
    // The entry has no source size, so the original size falls back on the frame's own: 12 by 8
    // pixels, 6 by 4 points.
    EXPECT_EQ(cache()->getSpriteFrameByName("a.png")->getOriginalSize(), Size(6, 4));
}

// The three sizes are too large, negative and not a number. Each must end in a width from 12, the
// right edge of the only frame, up to 16384, so the frame still lies inside its texture.
TEST_F(Atlases, ADamagedTextureSizeGivesABoundedStandIn)
{
    // Without a picture the stand-in takes the metadata's size; a damaged one must not overflow.
    for (const char* size : {"{88888888888,77777777777}", "{-5,-5}", "{nan,nan}"}) {
        SCOPED_TRACE(size);
        // The same file name is rewritten in each round. An atlas already loaded is not read
        // again, so without emptying the cache the later sizes would never be tried.
        cache()->removeSpriteFrames();
        std::string metadata = std::string("<key>size</key><string>") + size +
                               "</string><key>textureFileName</key><string>gone.png</string>";
        quilltest::writeFile(
            file("damaged.plist"),
            plist(entry("a.png", "<key>frame</key><string>{{0,0},{12,8}}</string>"), metadata));
        EXPECT_TRUE(cache()->addSpriteFramesWithFile("damaged.plist"));
        auto* frame = cache()->getSpriteFrameByName("a.png");
        ASSERT_NE(frame, nullptr);
        EXPECT_LE(frame->getTexture()->getPixelsWide(), 16384);
        EXPECT_GE(frame->getTexture()->getPixelsWide(), 12);
    }
}

// The cases fail at different depths: no file, no XML, a root that is no dictionary, no frames
// key, frames of the wrong type, and a file that ends in the middle of an entry. The result must
// be the same for all.
TEST_F(Atlases, MalformedFilesAreRefusedWithOneLogLine)
{
    struct Case {
        const char* name;
        const char* contents; // null: no file at all
    };
    const Case cases[] = {
        {"missing.plist", nullptr},
        {"garbage.plist", "this is not XML <<<"},
        {"array.plist", "<plist><array><string>x</string></array></plist>"},
        {"noframes.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"framesnotdict.plist", "<plist><dict><key>frames</key><string>x</string></dict></plist>"},
        {"truncated.plist", "<plist><dict><key>frames</key><dict><key>a.png</key><dict>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.contents) {
            quilltest::writeFile(file(c.name), c.contents);
        }
        // A capture made afresh in each round counts the lines of that file alone.
        quilltest::LogCapture log;
        EXPECT_FALSE(cache()->addSpriteFramesWithFile(c.name));
        EXPECT_EQ(log.count(), 1u);
        // This matters most for the truncated file, which breaks off after a frame name has been
        // read: nothing of it may reach the cache.
        EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
        // A refused file must not be marked as loaded, or a later attempt would count as success
        // without giving any frames.
        EXPECT_FALSE(cache()->isAtlasLoaded(c.name));
    }
}

TEST_F(Atlases, UnusableEntriesAreSkippedAndTheRestKept)
{
    // Two entries depend on the 256 by 128 sheet. For outside.png, 250 + 10 is 260, past the right
    // edge. For outside-turned.png, 120 + 4 would fit if upright, but turned it is 20 high and
    // reaches 140, past the bottom, so the bounds check has to swap the sides first. The bad
    // offset shows that an unreadable optional value spoils the entire entry, whereas good.png
    // below does without one.
    const std::string bad[] = {
        entry("no-rect.png", "<key>offset</key><string>{0,0}</string>"),
        entry("bad-rect.png", "<key>frame</key><string>{{1,2},{3}}</string>"),
        entry("words.png", "<key>frame</key><string>{{a,b},{c,d}}</string>"),
        entry("empty.png", "<key>frame</key><string>{{0,0},{0,5}}</string>"),
        entry("negative.png", "<key>frame</key><string>{{-4,0},{5,5}}</string>"),
        entry("outside.png", "<key>frame</key><string>{{250,0},{10,10}}</string>"),
        entry("outside-turned.png",
              "<key>frame</key><string>{{0,120},{20,4}}</string><key>rotated</key><true/>"),
        entry("bad-offset.png",
              "<key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>x</string>"),
        "<key>not-a-dict.png</key><string>{{0,0},{4,4}}</string>",
    };
    std::string frames = entry("good.png", "<key>frame</key><string>{{0,0},{4,4}}</string>");
    for (const std::string& e : bad) {
        frames += e;
    }
    quilltest::writeFile(file("mixed.plist"), plist(frames, kMetadata));
    quilltest::LogCapture log;
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("mixed.plist"));
    EXPECT_EQ(log.count(), 1u);
    // The nine bad entries are reported as one total, so a badly damaged atlas does not flood the
    // log.
    EXPECT_TRUE(log.contains(std::to_string(std::size(bad)) + " unusable"));
    EXPECT_EQ(cache()->getSpriteFrameCount(), 1u);
    EXPECT_NE(cache()->getSpriteFrameByName("good.png"), nullptr);
}

TEST_F(Atlases, TheTextureDefaultsToThePlistsOwnNameBesideIt)
{
    engine::Drawing::installImageLoader();
    // The plist is asked for by its bare name and found through the search path, so the picture
    // has to be looked for in that same folder.
    engine::FileUtils::getInstance()->setSearchPaths({"iphonehd"});
    std::filesystem::create_directories(m_dir.path() / "iphonehd");
    ASSERT_TRUE(engine::AtlasWriter::write(file("iphonehd"), "named",
                                           {{"n.png", engine::Image(4, 6, drawtest::kRed)}}));
    // Drop the texture name: the reader must find "named.png" beside "named.plist".
    std::string text = quilltest::readFile(file("iphonehd/named.plist"));
    std::size_t key = text.find("<key>textureFileName</key>");
    ASSERT_NE(key, std::string::npos);
    // The 9 is the length of the closing string tag. The search starts at the key, so the key goes
    // together with its value and the dictionary stays well formed.
    text.erase(key, text.find("</string>", key) + 9 - key);
    quilltest::writeFile(file("iphonehd/named.plist"), text);

    quilltest::LogCapture log;
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("named.plist"));
    EXPECT_EQ(log.count(), 0u);
    SpriteFrame* frame = cache()->getSpriteFrameByName("n.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(dynamic_cast<engine::GLTexture*>(frame->getTexture()), nullptr);
    EXPECT_EQ(frame->getOriginalSize(), Size(2, 3));
}

} // namespace
