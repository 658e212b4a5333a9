// PNG decoding of hostile bytes. The first byte picks the input: raw bytes as a file, or a small
// picture described by the bytes, encoded, then damaged at places the bytes choose (so the
// decoder sees files that are almost right). A decoded picture always has the size its pixels
// fill, and a clean encode decodes back to the same pixels.
#include "engine/base/Log.h"
#include "engine/draw/Image.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    auto check = [](const std::optional<engine::Image>& image) {
        if (image &&
            image->getDataSize() != static_cast<std::size_t>(image->getWidth()) * image->getHeight() * 4) {
            std::abort();
        }
    };
    if (data[0] % 2 == 0 || size < 3) {
        check(engine::Image::decodePng(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)));
        return 0;
    }
    int width = 1 + data[1] % 16;
    int height = 1 + data[2] % 16;
    engine::Image picture(width, height);
    std::size_t next = 3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t v = next < size ? data[next++] : 0;
            picture.setPixel(x, y,
                             engine::Color4B(v, static_cast<std::uint8_t>(v * 3),
                                             static_cast<std::uint8_t>(~v),
                                             static_cast<std::uint8_t>(v | 1)));
        }
    }
    std::string png = picture.encodePng();
    std::optional<engine::Image> clean = engine::Image::decodePng(png, false);
    if (!clean || clean->getWidth() != width || clean->getHeight() != height) {
        std::abort();
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!(clean->getPixel(x, y) == picture.getPixel(x, y))) {
                std::abort();
            }
        }
    }
    // The rest of the input damages the file: (position, value) pairs.
    for (; next + 1 < size; next += 2) {
        png[data[next] % png.size()] = static_cast<char>(data[next + 1]);
    }
    check(engine::Image::decodePng(png, true));
    return 0;
}
