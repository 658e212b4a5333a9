/*
 * Lays pictures out in rows on one sheet, then writes the sheet as a PNG and the matching frame
 * list as XML. Checking comes first, so a refused picture leaves no file behind; the PNG is
 * written before the property list. Stored pictures and placements keep the caller's indices, and
 * only a separate index list is sorted, which lets the later loops pair each picture with its
 * place.
 */
#include "engine/draw/AtlasWriter.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <set>

namespace engine {
namespace {

struct Placement {
    int x = 0;
    int y = 0;
};

// Escapes what would break element text; quotes pass through because the results are placed
// between tags, not in attributes.
std::string escapeXml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

bool AtlasWriter::write(const std::string& directory, const std::string& baseName,
                        const std::vector<AtlasPicture>& pictures, int padding)
{
    std::set<std::string> names;
    long long area = 0;
    int widest = 0;
    std::vector<Image> stored;
    stored.reserve(pictures.size());
    for (const AtlasPicture& picture : pictures) {
        // The insert both records the name and detects a repeat, so the second picture of a name
        // is the one refused.
        if (picture.image.isEmpty() || picture.name.empty() || !names.insert(picture.name).second) {
            logError("AtlasWriter: picture \"%s\" is empty, unnamed or named twice", picture.name.c_str());
            return false;
        }
        // From here on the layout uses the stored size: a 30x10 picture that is rotated takes
        // 10x30 on the sheet.
        stored.push_back(picture.rotated ? picture.image.rotatedClockwise() : picture.image);
        area += static_cast<long long>(stored.back().getWidth() + padding) *
                (stored.back().getHeight() + padding);
        // Padding on both sides is counted, so even the widest picture fits a row of its own.
        widest = std::max(widest, stored.back().getWidth() + 2 * padding);
    }

    std::vector<std::size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so pictures of equal height keep the caller's order and the same input gives the
    // same sheet.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return stored[a].getHeight() > stored[b].getHeight();
    });

    // Aims at a roughly square sheet with some slack. With padding 2, pictures of 30x10 and 20x20
    // give an area of 32*12 + 22*22 = 868, whose root times 1.2 rounds up to 36; the widest needs
    // 34, so the width is 36.
    int sheetWidth =
        std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.2)));
    std::vector<Placement> placements(pictures.size());
    int x = padding;
    int y = padding;
    int rowHeight = 0;
    for (std::size_t index : order) {
        const Image& image = stored[index];
        // In that example the 20x20 picture goes to (2,2) and x becomes 24; 24 + 30 + 2 exceeds
        // 36, so the other starts a row at (2,24) and the sheet is 24 + 10 + 2 = 36 high.
        if (x + image.getWidth() + padding > sheetWidth) {
            x = padding;
            y += rowHeight + padding;
            rowHeight = 0;
        }
        placements[index] = {x, y};
        x += image.getWidth() + padding;
        rowHeight = std::max(rowHeight, image.getHeight());
    }
    int sheetHeight = std::max(y + rowHeight + padding, 1);

    Image sheet(sheetWidth, sheetHeight);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        sheet.blit(stored[i], placements[i].x, placements[i].y);
    }
    std::string base = directory.empty() ? baseName : directory + "/" + baseName;
    if (!sheet.writePngFile(base + ".png")) {
        return false;
    }

    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                        "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Image& upright = pictures[i].image;
        // The upright size is written even for a rotated picture; the rotated flag tells the
        // reader that the sides are swapped on the sheet.
        int w = upright.getWidth();
        int h = upright.getHeight();
        plist += "        <key>" + escapeXml(pictures[i].name) + "</key>\n        <dict>\n";
        plist += "            <key>frame</key>\n            <string>{{" + std::to_string(placements[i].x) +
                 "," + std::to_string(placements[i].y) + "},{" + std::to_string(w) + "," + std::to_string(h) +
                 "}}</string>\n";
        plist += "            <key>offset</key>\n            <string>{0,0}</string>\n";
        plist += std::string("            <key>rotated</key>\n            ") +
                 (pictures[i].rotated ? "<true/>" : "<false/>") + "\n";
        plist += "            <key>sourceSize</key>\n            <string>{" + std::to_string(w) + "," +
                 std::to_string(h) + "}</string>\n";
        plist += "        </dict>\n";
    }
    plist += "    </dict>\n    <key>metadata</key>\n    <dict>\n";
    plist += "        <key>format</key>\n        <integer>2</integer>\n";
    plist += "        <key>size</key>\n        <string>{" + std::to_string(sheetWidth) + "," +
             std::to_string(sheetHeight) + "}</string>\n";
    plist += "        <key>textureFileName</key>\n        <string>" + escapeXml(baseName) + ".png</string>\n";
    plist += "    </dict>\n</dict>\n</plist>\n";

    std::ofstream out(base + ".plist", std::ios::trunc);
    // The flush brings out write errors that buffering would otherwise hold back until the stream
    // closes.
    if (!out || !(out << plist) || !out.flush()) {
        logError("AtlasWriter: cannot write %s.plist", base.c_str());
        return false;
    }
    return true;
}

} // namespace engine
