// The atlas reader of the sprite-frame cache.
//
// An atlas is a PNG holding many pictures and an XML property list that says where each one is:
//
//   <dict>
//     <key>frames</key>
//     <dict>
//       <key>main_btn_shop.png</key>            the frame's name, as sprites ask for it
//       <dict>
//         <key>frame</key>      <string>{{2,2},{96,40}}</string>   {{x,y},{w,h}}: the stored
//                               picture in texture pixels, from the top-left; w × h is its upright
//                               size even when it is stored rotated
//         <key>offset</key>     <string>{0,0}</string>   {x,y}: centre of the stored (trimmed)
//                               picture minus centre of the untrimmed one, x right, y up
//         <key>rotated</key>    <false/>      true: stored a quarter turn clockwise, so it takes
//                               h × w pixels in the texture from (x, y)
//         <key>sourceSize</key> <string>{96,40}</string>   {w,h}: the untrimmed picture
//         <key>opaqueRect</key> <string>{{6,6},{84,28}}</string>   optional, {{x,y},{w,h}}:
//                               pixels of the untrimmed picture, from its top-left, that every
//                               draw of it covers at full alpha (see SpriteFrame)
//       </dict>
//       …
//     </dict>
//     <key>metadata</key>
//     <dict>
//       <key>textureFileName</key> <string>main_gameimage_ui.png</string>  beside the plist
//       <key>size</key>            <string>{1024,1024}</string>            texture pixels
//     </dict>
//   </dict>
//
// The same entries are also accepted under their other common names: `textureRect` for `frame`,
// `spriteOffset` for `offset`, `textureRotated` for `rotated`, `spriteSourceSize` for
// `sourceSize`, and `realTextureFileName` for `textureFileName`. Without a texture name the PNG
// is the plist's own name with ".png". `rotated` is read from <true/> / <false/> (and from the
// texts "true", "YES", "1").
//
// Sizes in points are pixel sizes divided by the content scale factor in force when the atlas is
// loaded (2 for the "iphonehd" art). Without an image loader (headless tests), or when the PNG
// cannot be loaded, the frames get a placeholder texture of the metadata size, so the game's
// layout is the same with or without pictures.
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PlistReader.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

// A side of the stand-in texture, in pixels: at least 1 and no larger than any real texture, so a
// damaged size (huge, negative or not a number) cannot overflow.
int placeholderSide(float pixels)
{
    constexpr float kLargestSide = 16384;
    if (!(pixels >= 1)) {
        return 1;
    }
    return static_cast<int>(std::ceil(std::min(pixels, kLargestSide)));
}

// The numbers of a brace text such as "{{1,2},{3,4}}", in order; false when it is not exactly
// `count` finite numbers in balanced braces.
bool parseBraced(std::string_view text, std::size_t count, float* out)
{
    std::size_t found = 0;
    int depth = 0;
    bool sawBrace = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '{') {
            ++depth;
            sawBrace = true;
            ++i;
        } else if (c == '}') {
            if (--depth < 0) {
                return false;
            }
            ++i;
        } else if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else {
            if (found == count || depth == 0) {
                return false;
            }
            std::string number;
            while (i < text.size() &&
                   std::string_view("0123456789+-.eE").find(text[i]) != std::string_view::npos) {
                number += text[i++];
            }
            if (number.empty()) {
                return false;
            }
            char* end = nullptr;
            float value = std::strtof(number.c_str(), &end);
            if (end != number.c_str() + number.size() || !std::isfinite(value)) {
                return false;
            }
            out[found++] = value;
        }
    }
    return sawBrace && depth == 0 && found == count;
}

bool parseRect(const std::string& text, Rect& rect)
{
    float v[4];
    if (!parseBraced(text, 4, v)) {
        return false;
    }
    rect = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

bool parsePair(const std::string& text, float& a, float& b)
{
    float v[2];
    if (!parseBraced(text, 2, v)) {
        return false;
    }
    a = v[0];
    b = v[1];
    return true;
}

// The text under the first of the keys that is present.
const String* firstString(const Dictionary& entry, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (const auto* value = entry.objectForKeyAs<String>(key)) {
            return value;
        }
    }
    return nullptr;
}

bool isTrueText(const std::string& text)
{
    return text == "1" || text == "true" || text == "YES" || text == "yes" || text == "TRUE";
}

std::string directoryOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path + ".png";
    }
    return path.substr(0, dot) + ".png";
}

struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
    Rect opaqueRect;
};

// One frame entry; false (with the reason) when it cannot be used.
bool parseFrame(const std::string& name, Ref* value, ParsedFrame& frame, std::string& reason)
{
    auto* entry = dynamic_cast<Dictionary*>(value);
    if (name.empty() || !entry) {
        reason = "not a dictionary";
        return false;
    }
    frame.name = name;
    const String* rect = firstString(*entry, {"frame", "textureRect"});
    if (!rect || !parseRect(rect->getString(), frame.rect)) {
        reason = "no readable frame rectangle";
        return false;
    }
    if (frame.rect.size.width <= 0 || frame.rect.size.height <= 0 || frame.rect.origin.x < 0 ||
        frame.rect.origin.y < 0) {
        reason = "an empty or negative frame rectangle";
        return false;
    }
    if (const String* rotated = firstString(*entry, {"rotated", "textureRotated"})) {
        frame.rotated = isTrueText(rotated->getString());
    }
    if (const String* offset = firstString(*entry, {"offset", "spriteOffset"})) {
        if (!parsePair(offset->getString(), frame.offset.x, frame.offset.y)) {
            reason = "an unreadable offset";
            return false;
        }
    }
    frame.sourceSize = frame.rect.size;
    if (const String* source = firstString(*entry, {"sourceSize", "spriteSourceSize"})) {
        if (!parsePair(source->getString(), frame.sourceSize.width, frame.sourceSize.height) ||
            frame.sourceSize.width <= 0 || frame.sourceSize.height <= 0) {
            reason = "an unreadable source size";
            return false;
        }
    }
    if (const String* opaque = firstString(*entry, {"opaqueRect"})) {
        if (!parseRect(opaque->getString(), frame.opaqueRect)) {
            reason = "an unreadable opaque rectangle";
            return false;
        }
    }
    return true;
}

} // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    if (isAtlasLoaded(plist)) {
        return true;
    }
    FileUtils* files = FileUtils::getInstance();
    std::string plistPath = files->fullPathForFilename(plist);
    if (plistPath.empty()) {
        logError("SpriteFrameCache: atlas \"%s\" not found", plist.c_str());
        return false;
    }
    // The reader logs its own line when the file is not a dictionary property list.
    RefPtr<Dictionary> root = PlistReader::dictionaryWithContentsOfFile(plistPath);
    if (!root) {
        return false;
    }
    auto* frames = root->objectForKeyAs<Dictionary>("frames");
    if (!frames) {
        logError("SpriteFrameCache: atlas \"%s\" has no frames dictionary", plist.c_str());
        return false;
    }

    std::vector<ParsedFrame> parsed;
    parsed.reserve(frames->count());
    std::size_t skipped = 0;
    std::string firstSkipped;
    for (const auto& [name, value] : *frames) {
        ParsedFrame frame;
        std::string reason;
        if (parseFrame(name, value.get(), frame, reason)) {
            parsed.push_back(std::move(frame));
        } else if (skipped++ == 0) {
            firstSkipped = "\"" + name + "\": " + reason;
        }
    }

    std::string textureName;
    Size textureSize;
    if (auto* metadata = root->objectForKeyAs<Dictionary>("metadata")) {
        if (const String* name = firstString(*metadata, {"textureFileName", "realTextureFileName"})) {
            textureName = name->getString();
        }
        if (const String* size = firstString(*metadata, {"size"})) {
            if (!parsePair(size->getString(), textureSize.width, textureSize.height)) {
                textureSize = Size();
            }
        }
    }
    std::string texturePath;
    if (textureName.empty()) {
        texturePath = withPngExtension(plistPath);
    } else if (textureName.front() == '/') {
        texturePath = textureName;
    } else {
        texturePath = directoryOf(plistPath) + textureName;
    }

    // How far the frames reach, for a placeholder when the metadata gives no size.
    float extentX = 0;
    float extentY = 0;
    for (const ParsedFrame& frame : parsed) {
        float w = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
        float h = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
        extentX = std::max(extentX, frame.rect.origin.x + w);
        extentY = std::max(extentY, frame.rect.origin.y + h);
    }

    TextureCache* textures = TextureCache::getInstance();
    RefPtr<Texture2D> texture;
    if (textures->hasLoader()) {
        // Logs its own line when the picture is missing or unreadable.
        texture = textures->addImage(texturePath);
    }
    if (!texture) {
        // The metadata's size when it has one, so frames beyond it are caught as with the picture.
        bool sized = textureSize.width >= 1 && textureSize.height >= 1;
        texture = Texture2D::createPlaceholder(placeholderSide(sized ? textureSize.width : extentX),
                                               placeholderSide(sized ? textureSize.height : extentY));
    }

    std::size_t added = 0;
    for (const ParsedFrame& frame : parsed) {
        float w = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
        float h = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
        if (frame.rect.origin.x + w > texture->getPixelsWide() ||
            frame.rect.origin.y + h > texture->getPixelsHigh()) {
            if (skipped++ == 0) {
                firstSkipped = "\"" + frame.name + "\": outside the texture";
            }
            continue;
        }
        RefPtr<SpriteFrame> spriteFrame =
            SpriteFrame::create(texture, frame.rect, frame.rotated, frame.offset, frame.sourceSize);
        if (spriteFrame) {
            spriteFrame->setOpaqueRectInPixels(frame.opaqueRect);
        }
        if (spriteFrame && addSpriteFrame(spriteFrame, frame.name)) {
            ++added;
        }
    }
    if (skipped > 0) {
        logWarning("SpriteFrameCache: atlas \"%s\": skipped %zu unusable frame(s), first %s", plist.c_str(),
                   skipped, firstSkipped.c_str());
    }
    markAtlasLoaded(plist);
    return true;
}

} // namespace engine
