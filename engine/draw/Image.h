// Pixels in memory: 8-bit RGBA, rows from the top of the picture down, tightly packed. PNG files are
// read and written through libpng. Decoded pictures have their colour channels multiplied by
// alpha (the engine draws with premultiplied blending), unless asked otherwise.
#pragma once

#include "engine/base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Image {
public:
    Image() = default;
    // A `width` × `height` picture of one colour (transparent black by default).
    Image(int width, int height, Color4B fill = Color4B(0, 0, 0, 0));

    // A PNG file in memory; nullopt, with one log line naming `origin`, when it is not a readable
    // PNG or is larger than kMaxSide pixels on a side. Any PNG colour type and depth is accepted
    // (palette, grey, 16-bit, interlaced); the result is always RGBA8.
    static std::optional<Image> decodePng(std::string_view bytes, bool premultiply = true,
                                          const std::string& origin = "memory");
    // The same from a file path (absolute or relative to the working directory) or a location
    // FileUtils answered (an entry of the app package's archive).
    static std::optional<Image> loadPngFile(const std::string& path, bool premultiply = true);

    // Writes the pixels as they are (RGBA8, no un-premultiplication). False, with one log line,
    // when the file cannot be written or the picture is empty.
    bool writePngFile(const std::string& path) const;
    // The PNG file as bytes (empty on failure).
    std::string encodePng() const;

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isEmpty() const { return m_width <= 0 || m_height <= 0; }
    const std::uint8_t* getData() const { return m_pixels.data(); }
    std::uint8_t* getData() { return m_pixels.data(); }
    std::size_t getDataSize() const { return m_pixels.size(); }

    // The pixel at (x, y), y counted from the top; transparent black outside the picture.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, Color4B color);
    // Fills a rectangle (pixels, from the top-left), clipped to the picture.
    void fillRect(int x, int y, int width, int height, Color4B color);
    // Copies `source` with its top-left corner at (x, y), clipped to this picture.
    void blit(const Image& source, int x, int y);
    // The picture turned a quarter turn clockwise (width and height swap).
    Image rotatedClockwise() const;
    // Rows in reverse order (GL read-back comes bottom row first).
    void flipVertically();

    // Multiplies each colour channel by alpha, rounding to nearest.
    void premultiplyAlpha();

    // Longest side accepted from a file: a guard against absurd headers.
    static constexpr int kMaxSide = 8192;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};

} // namespace engine
