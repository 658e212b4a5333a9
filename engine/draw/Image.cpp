/*
 * Converts between PNG bytes and an array of RGBA8 pixels, and edits that array on the CPU.
 * Loading runs from loadPngFile through decodePng to premultiplyAlpha; saving runs from
 * writePngFile through encodePng. The drawing methods write through setPixel, whose bounds check
 * does the clipping or backs it up. They all share one layout: pixel (x, y) starts at byte (y *
 * width + x) * 4.
 */
#include "engine/draw/Image.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <png.h>

namespace engine {

// A negative side becomes 0, which leaves an empty picture. The sides are widened before they are
// multiplied, since 30000 × 30000 × 4 would overflow an int.
Image::Image(int width, int height, Color4B fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4)
{
    for (std::size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = fill.r;
        m_pixels[i + 1] = fill.g;
        m_pixels[i + 2] = fill.b;
        m_pixels[i + 3] = fill.a;
    }
}

std::optional<Image> Image::decodePng(std::string_view bytes, bool premultiply, const std::string& origin)
{
    // libpng's simplified API wants the struct zeroed and its version set before the first call.
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        logError("Image: %s is not a readable PNG (%s)", origin.c_str(), image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    // Only the header has been read so far, so an oversized picture is refused before its pixels
    // are allocated. The largest accepted one takes 8192 × 8192 × 4 bytes, or 256 MiB.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        logError("Image: %s is %ux%u pixels, outside 1..%d", origin.c_str(), image.width, image.height,
                 kMaxSide);
        png_image_free(&image);
        return std::nullopt;
    }
    // Set between the two reads, this makes libpng convert any colour type and depth to four bytes
    // a pixel, the size allocated below.
    image.format = PNG_FORMAT_RGBA;
    Image result(static_cast<int>(image.width), static_cast<int>(image.height));
    // A row stride of 0 means rows without gaps, as m_pixels holds them. A finished read releases
    // libpng's state itself, so the success path has no png_image_free.
    if (!png_image_finish_read(&image, nullptr, result.m_pixels.data(), 0, nullptr)) {
        logError("Image: %s could not be decoded (%s)", origin.c_str(), image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    if (premultiply) {
        result.premultiplyAlpha();
    }
    return result;
}

std::optional<Image> Image::loadPngFile(const std::string& path, bool premultiply)
{
    std::optional<std::string> bytes = FileUtils::getInstance()->readFileAt(path);
    if (!bytes) {
        logError("Image: cannot open %s", path.c_str());
        return std::nullopt;
    }
    return decodePng(*bytes, premultiply, path);
}

std::string Image::encodePng() const
{
    if (isEmpty()) {
        return {};
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(m_width);
    image.height = static_cast<png_uint_32>(m_height);
    image.format = PNG_FORMAT_RGBA;
    // The first write has no buffer and only reports the size needed; the second fills a buffer of
    // that size, and size then holds the bytes really written.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, m_pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, m_pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    out.resize(size);
    return out;
}

bool Image::writePngFile(const std::string& path) const
{
    if (isEmpty()) {
        logError("Image: refusing to write an empty picture to %s", path.c_str());
        return false;
    }
    std::string bytes = encodePng();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The flush pushes buffered bytes out now, so that a full disk is reported here and not lost
    // when the stream closes.
    if (bytes.empty() || !out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) ||
        !out.flush()) {
        logError("Image: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

Color4B Image::getPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return Color4B(0, 0, 0, 0);
    }
    const std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, Color4B color)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

void Image::fillRect(int x, int y, int width, int height, Color4B color)
{
    // Clipping first keeps the loops inside the picture: x = -2 with width 5 fills columns 0 to 2.
    // A rectangle wholly outside gives empty loops.
    int x0 = std::max(x, 0);
    int y0 = std::max(y, 0);
    int x1 = std::min(x + width, m_width);
    int y1 = std::min(y + height, m_height);
    for (int row = y0; row < y1; ++row) {
        for (int column = x0; column < x1; ++column) {
            setPixel(column, row, color);
        }
    }
}

// Pixels are replaced, alpha included, with no blending: a transparent source pixel erases what
// was there.
void Image::blit(const Image& source, int x, int y)
{
    for (int row = 0; row < source.m_height; ++row) {
        for (int column = 0; column < source.m_width; ++column) {
            setPixel(x + column, y + row, source.getPixel(column, row));
        }
    }
}

Image Image::rotatedClockwise() const
{
    // Turning clockwise sends the left column to the top row: source (x, y) lands at
    // (height − 1 − y, x).
    Image turned(m_height, m_width);
    // A picture 3 wide and 2 high becomes 2 wide and 3 high: (0, 0) goes to (1, 0), and (0, 1)
    // goes to (0, 0).
    for (int row = 0; row < m_height; ++row) {
        for (int column = 0; column < m_width; ++column) {
            turned.setPixel(m_height - 1 - row, column, getPixel(column, row));
        }
    }
    return turned;
}

void Image::flipVertically()
{
    std::size_t stride = static_cast<std::size_t>(m_width) * 4;
    // Rows are swapped in pairs from the outside in. With 5 rows, 0 swaps with 4 and 1 with 3,
    // while row 2 stays; an empty picture never enters the loop.
    for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(m_pixels.begin() + static_cast<std::ptrdiff_t>(top * stride),
                         m_pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * stride),
                         m_pixels.begin() + static_cast<std::ptrdiff_t>(bottom * stride));
    }
}

// Must run once per picture, as a second pass would darken translucent pixels again.
void Image::premultiplyAlpha()
{
    for (std::size_t i = 0; i < m_pixels.size(); i += 4) {
        unsigned alpha = m_pixels[i + 3];
        if (alpha == 255) {
            continue;
        }
        for (std::size_t c = 0; c < 3; ++c) {
            // Adding 127 turns the truncating division into rounding: 201 at alpha 100 gives 20227
            // / 255 = 79, where plain division would give 78.
            m_pixels[i + c] = static_cast<std::uint8_t>((m_pixels[i + c] * alpha + 127) / 255);
        }
    }
}

} // namespace engine
