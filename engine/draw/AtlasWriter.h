// Writes sprite atlases: packs named pictures into one PNG and writes the property list that the
// sprite-frame cache reads (see SpriteFrameCacheAtlas.cpp for the format). Used to make the demo's
// atlas at build time and the tests' atlases at test time, so no binary picture is kept in the tree.
#pragma once

#include "engine/draw/Image.h"

#include <string>
#include <vector>

namespace engine {

struct AtlasPicture {
    std::string name;
    // Straight (not premultiplied) alpha, as PNG files hold it.
    Image image;
    // Store it a quarter turn clockwise (flagged `rotated` in the property list).
    bool rotated = false;
};

class AtlasWriter {
public:
    // Packs the pictures in rows (tallest first), `padding` transparent pixels apart, and writes
    // `directory`/`baseName`.png and `directory`/`baseName`.plist. False, with one log line, when
    // a picture is empty, two share a name, or a file cannot be written.
    static bool write(const std::string& directory, const std::string& baseName,
                      const std::vector<AtlasPicture>& pictures, int padding = 2);
};

} // namespace engine
