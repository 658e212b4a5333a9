/*
 * Checks that images survive encoding, decoding and file storage, and that the turn and flip move
 * pixels correctly. Pixels are set by hand, passed through the operation and read back one by one.
 * Failing calls run while a log capture is alive, so the tests check both the returned failure and
 * the number of lines logged.
 */
#include "engine/draw/Image.h"

#include "DrawTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using engine::Color4B;
using engine::Image;

namespace {

TEST(Image, PngRoundTripPremultipliesOnDecode)
{
    struct Case {
        Color4B written;
        Color4B premultiplied;
    };
    // Premultiplying scales each colour channel by alpha / 255: 200 · 51 / 255 = 40, 100 gives 20
    // and 50 gives 10. Zero alpha wipes the colour, while the straight decode must still return
    // the white that was written.
    const Case cases[] = {
        {{255, 0, 0, 255}, {255, 0, 0, 255}},   {{255, 0, 0, 128}, {128, 0, 0, 128}},
        {{200, 100, 50, 51}, {40, 20, 10, 51}}, {{255, 255, 255, 0}, {0, 0, 0, 0}},
        {{10, 20, 30, 255}, {10, 20, 30, 255}},
    };
    Image image(static_cast<int>(std::size(cases)), 1);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        image.setPixel(i, 0, cases[i].written);
    }
    std::string png = image.encodePng();
    ASSERT_FALSE(png.empty());

    std::optional<Image> straight = Image::decodePng(png, false);
    std::optional<Image> premultiplied = Image::decodePng(png, true);
    ASSERT_TRUE(straight && premultiplied);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(straight->getPixel(i, 0), cases[i].written);
        EXPECT_EQ(premultiplied->getPixel(i, 0), cases[i].premultiplied);
    }
}

TEST(Image, RejectsWhatIsNotAPngWithOneLogLine)
{
    Image tiny(2, 2, Color4B(1, 2, 3, 255));
    std::string truncated = tiny.encodePng();
    // Half the bytes still begin like a real PNG, so this input has to fail later than plain text
    // does.
    truncated.resize(truncated.size() / 2);
    const std::string inputs[] = {"", "not a picture at all", truncated};
    for (const std::string& input : inputs) {
        quilltest::LogCapture log;
        EXPECT_FALSE(Image::decodePng(input, true, "probe.png"));
        EXPECT_EQ(log.count(), 1u);
        EXPECT_TRUE(log.contains("probe.png"));
    }
    quilltest::LogCapture log;
    EXPECT_FALSE(Image::loadPngFile("/nonexistent/folder/picture.png"));
    EXPECT_EQ(log.count(), 1u);
}

TEST(Image, WritesAFileThatReadsBack)
{
    quilltest::TempDir dir;
    Image image(3, 2, Color4B(0, 0, 0, 255));
    image.setPixel(2, 1, Color4B(9, 8, 7, 255));
    ASSERT_TRUE(image.writePngFile(dir.file("out.png")));
    std::optional<Image> back = Image::loadPngFile(dir.file("out.png"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getWidth(), 3);
    EXPECT_EQ(back->getHeight(), 2);
    EXPECT_EQ(back->getPixel(2, 1), Color4B(9, 8, 7, 255));

    // The capture starts after the successful round trip, so the two lines belong to the failures:
    // a folder that does not exist, and an image without pixels.
    quilltest::LogCapture log;
    EXPECT_FALSE(image.writePngFile(dir.file("missing/folder/out.png")));
    EXPECT_FALSE(Image().writePngFile(dir.file("empty.png")));
    EXPECT_EQ(log.count(), 2u);
}

TEST(Image, QuarterTurnAndFlipMovePixelsWhereExpected)
{
    // 3 × 2 with a distinct value in each pixel (red channel = 10·x + y).
    Image image(3, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            image.setPixel(x, y, Color4B(static_cast<std::uint8_t>(10 * x + y), 0, 0, 255));
        }
    }
    Image turned = image.rotatedClockwise();
    ASSERT_EQ(turned.getWidth(), 2);
    ASSERT_EQ(turned.getHeight(), 3);
    // Clockwise: the left column becomes the top row, read from the bottom up.
    EXPECT_EQ(turned.getPixel(0, 0).r, 1);  // was (0, 1), bottom-left
    EXPECT_EQ(turned.getPixel(1, 0).r, 0);  // was (0, 0), top-left
    EXPECT_EQ(turned.getPixel(1, 2).r, 20); // was (2, 0), top-right
    EXPECT_EQ(turned.getPixel(0, 2).r, 21); // was (2, 1), bottom-right

    // The flip changes the image in place, whereas the turn returned a new one. The size stays 3 ×
    // 2 and the rows swap, so (0, 0) now holds the 1 from (0, 1).
    image.flipVertically();
    EXPECT_EQ(image.getPixel(0, 0).r, 1);
    EXPECT_EQ(image.getPixel(2, 1).r, 20);
}

} // namespace
