// Checks the built game assets against every name the game asks for: the atlases and the frames
// the screens show (single names and numbered families), the figures' XML descriptions with their
// animations and the frames those name, the music and sound effects, the font, and every asset name
// written as a literal in the game's sources. The assets folder comes from the build
// (QUILL_ASSETS_DIR); the files are parsed here directly, the way the game reads them.
#include "TestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <tinyxml2.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each path the tests open starts here: atlases and their textures lie in iphonehd, figure
// descriptions in animation_data, and the sounds and the font are looked up from the root itself.
const fs::path kAssets = QUILL_ASSETS_DIR;

// The seven atlases the game loads at launch, then the help screen's own.
const std::vector<std::string> kLaunchAtlases = {
    "main_gameimage_character.plist", "main_gameimage_bg.plist",      "main_gameimage_ui.plist",
    "main_gameimage_item.plist",      "main_gameimage_alchemy.plist", "main_gameimage_back_boss.plist",
    "main_gameimage_back2.plist"};
// Kept out of kLaunchAtlases so that inLaunchAtlases() does not accept a help frame for a screen
// that has only the launch atlases. atlases() reads it along with the others, so its format and
// the uniqueness of its frame names are checked too.
const std::string kHelpAtlas = "help_gameimage.plist";

// Frames the screens show by name (the help screen's are checked in its own atlas).
const std::vector<std::string> kFrames = {
    // Root scene and tabs
    "main_new.png", "main_btn_battle_off.png", "main_btn_battle_on.png", "main_btn_coin_off.png",
    "main_btn_coin_on.png", "main_btn_summons_off.png", "main_btn_summons_on.png", "main_btn_setup_off.png",
    "main_btn_setup_on.png",
    // Home battlefield, gold mine, heads-up display
    "main_btn_shop.png", "main_btn_editing.png", "main_btn_devil.png", "main_btn_cave.png", "main_btn_ad.png",
    "main_plate_exp.png", "main_plate_money.png", "main_plate_time.png", "main_back_2.png",
    "main_btn_item.png", "main_btn_pay.png", "main_item_coin_a.png",
    // Demon King battle and the egg
    "main_back_3a.png", "main_back_3b.png", "main_frame_5.png", "main_gauge_1.png", "main_gauge_2.png",
    "main_logo_gameover_.png", "main_logo_Congratulations.png", "main_char_continue.png",
    "main_btn_playagain.png", "main_btn_continue.png", "main_enemy_4_4a.png", "main_enemy_4_4b.png",
    "main_enemy_5.png",
    // Menus, lists and dialogs
    "main_frame_1.png", "main_btn_continue_cancel.png", "main_back_cave_1.png", "main_frame_2.png",
    "main_item_cave.png", "main_item_chara_1a.png", "main_item_chara_2a.png", "main_frame_2_lock.png",
    "main_btn_summons.png", "main_frame_3.png", "main_btn_yes.png", "main_btn_no.png", "main_frame_4.png",
    "main_btn_ad_2.png", "main_btn_info.png",
    // Summoning room and scene
    "main_back_4_1.png", "main_back_4_2a.png", "main_back_4_2b.png", "main_back_4_3a.png",
    "main_back_4_3b.png", "main_back_4_4.png", "main_plate_summon.png", "main_logo_summon.png",
    // Game over, purchase shop, settings
    "gameover_back.png", "ad_word.png", "btn_ad.png", "main_config_background.png", "title_btn_help.png",
    "title_btn_speaker_on.png", "title_btn_speaker_off.png", "title_btn_worldranking.png",
    "title_btn_moreapps.png", "title_btn_reset.png"};

// Numbered families: format with %d, first and last number, both inclusive.
struct Family {
    // Goes to snprintf together with one int, so it must hold exactly one %d and no other
    // conversion. The expanded name has to fit the 96-byte buffer of the test that uses it, or it
    // is cut off and reported as missing.
    const char* format;
    int from;
    int to;
};
// The entry with 1 and 2 for main_ef_beat_%d.png stands for main_ef_beat_1.png and
// main_ef_beat_2.png. The eight families add up to 34 names; when a picture is added to a family,
// its last number has to grow or the new one goes unchecked.
const std::vector<Family> kFamilies = {{"main_ef_thunder_%d.png", 1, 5},   {"main_ef_1_%d.png", 1, 2},
                                       {"main_ef_beat_%d.png", 1, 2},      {"main_ef_summon_%d.png", 1, 5},
                                       {"main_item_pay_%d.png", 1, 7},     {"main_item_gem_%d.png", 1, 5},
                                       {"main_item_buy_gem_%d.png", 1, 5}, {"main_enemy_4_%d.png", 1, 3}};

// Figures and the animations the code runs on them; soldiers are added by soldierFigures().
struct FigureNeed {
    // Doubles as the file name: the description is read from animation_data under this name with
    // .xml added.
    std::string name;
    // The least a figure must offer. A description may hold further animations, and their delays
    // and frames are checked as well.
    std::vector<std::string> animations;
};
// Builds a new list on each call: five fixed figures and two kinds of twelve numbered ones, 29 in
// all.
std::vector<FigureNeed> figureNeeds()
{
    std::vector<FigureNeed> needs = {{"player", {"animate", "die"}},
                                     {"enemy1", {"animate1", "animate2"}},
                                     {"boss1", {"animate"}},
                                     {"boss2", {"animate"}},
                                     {"collector", {"animate"}}};
    // The resource names the data tables use for fellows and monsters.
    for (const char* kind : {"fellow", "monster"}) {
        for (int i = 1; i <= 12; ++i) {
            char name[32];
            // %02d pads to two digits, so 3 gives fellow03 and 12 gives monster12. The data files
            // use the padded form, so a plain %d would look for a figure that is named
            // differently.
            std::snprintf(name, sizeof name, "%s%02d", kind, i);
            needs.push_back({name, {"animate1", "die"}});
        }
    }
    return needs;
}

struct SoundNeed {
    std::string name;
    // Picks the length range in the sound test: 20 to 40 seconds for music, 0.05 to 6 seconds for
    // effects and jingles.
    bool music;
};
// Names are handed to the file system as written. Where it tells upper from lower case,
// JIngle_Summon_Success.mp3 is found only under that very spelling.
const std::vector<SoundNeed> kSounds = {{"BGM_Normal_Battle.mp3", true},
                                        {"BGM_Coin_Get.mp3", true},
                                        {"BGM_Summon.mp3", true},
                                        {"BGM_Boss_Battle.mp3", true},
                                        {"SE_Button.mp3", false},
                                        {"SE_Attack.mp3", false},
                                        {"SE_Shop.mp3", false},
                                        {"SE_Coin.mp3", false},
                                        {"SE_Encount.mp3", false},
                                        {"SE_Thunder_L.mp3", false},
                                        {"SE_Boss.mp3", false},
                                        {"SE_Egg.mp3", false},
                                        {"SE_Cave_Clear.mp3", false},
                                        {"SE_Door_Close.mp3", false},
                                        {"SE_Pot_Loop.mp3", false},
                                        {"SE_Magic_Circle.mp3", false},
                                        {"SE_Cutin.mp3", false},
                                        {"SE_Bomb_Small.mp3", false},
                                        {"JIngle_Summon_Success.mp3", false},
                                        {"Jingle_Revival.mp3", false},
                                        {"Jingle_Gameover.mp3", false},
                                        {"Jingle_Clear.mp3", false}};

const std::string kFont = "ttf_fonts/MisakiGothic_Outline.ttf";

// ----------------------------------------------------------------------------------------------
// Reading the files

std::string readBytes(const fs::path& path)
{
    // Callers take an empty result as a missing file, so a file that exists but holds no bytes is
    // reported in the same way.
    return quilltest::readFile(path.string());
}

// The integers of a text such as "{{12,-3},{40,5}}".
std::vector<int> numbersIn(const char* text)
{
    std::vector<int> values;
    // A null text gives an empty list, so callers can pass the text of an absent element and test
    // only how many numbers came back.
    for (const char* p = text; p && *p;) {
        // A minus counts only when a digit follows directly; any other one is skipped like the
        // braces and commas. The dot is skipped too, so 1.5 would come out as the two numbers 1
        // and 5.
        bool negative = *p == '-' && p[1] >= '0' && p[1] <= '9';
        if (negative || (*p >= '0' && *p <= '9')) {
            p += negative ? 1 : 0;
            long value = 0;
            for (; *p >= '0' && *p <= '9'; ++p) {
                value = value * 10 + (*p - '0');
            }
            // There is no range check: the texts are expected to hold pixel values that fit an
            // int.
            values.push_back(int(negative ? -value : value));
        } else {
            ++p;
        }
    }
    return values;
}

// Quoted literals of a source text that look like asset file names.
std::vector<std::string> assetLiterals(const std::string& text)
{
    static const std::vector<std::string> kExtensions = {".png", ".plist", ".mp3", ".ttf", ".fnt"};
    auto nameChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.' || c == '/' || c == '-';
    };
    std::vector<std::string> names;
    // The text is scanned for quotes without parsing C++, so a quoted name inside a comment is
    // collected as well.
    for (std::size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
        std::size_t end = open + 1;
        while (end < text.size() && nameChar(text[end])) {
            ++end;
        }
        // A literal with any other character, or an empty one, is dropped, and the search goes on
        // from the next quote. For "main_%d.png" the run stops at the percent sign; the closing
        // quote is then tried as an opening one and fails as well when a comma or bracket follows
        // it. Names built by formatting are therefore left to kFamilies.
        if (end >= text.size() || text[end] != '"' || end == open + 1) {
            continue;
        }
        std::string name = text.substr(open + 1, end - open - 1);
        for (const auto& ext : kExtensions) {
            // The name must be longer than the extension, so a bare ".png" is not an asset name.
            // No extension in the list is the ending of another, so a name is added once at most.
            if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
                names.push_back(name);
            }
        }
        // Moves to the closing quote, and the loop then searches behind it. Without this step the
        // closing quote would be taken as the start of the next literal.
        open = end;
    }
    return names;
}

// Pixels of the texture, with x and y as the near corner. The far edges x + w and y + h are
// exclusive: a rectangle at x 0 with width 64 covers columns 0 to 63.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// What loadAtlas() found in one description. When error is set the other fields keep their
// defaults, so error has to be looked at first.
struct Atlas {
    std::string error; // empty when the atlas was read
    int width = 0;
    int height = 0;
    // File name of the picture, taken relative to the iphonehd folder.
    std::string texture;
    // Holds only the entries that passed the checks. A malformed entry is listed in problems
    // instead, so it also counts as missing when a screen's frame is looked up.
    std::map<std::string, Rect> frames;
    std::vector<std::string> problems; // frames whose entry is not a plain, unrotated rectangle
};

// The value element that follows <key>name</key> in a property-list dictionary.
const tinyxml2::XMLElement* valueOf(const tinyxml2::XMLElement* dict, const char* name)
{
    // Keys and values alternate as siblings in a property list, so the value is simply the next
    // element. The first matching key wins; the result is null when no key matches or nothing
    // follows it. The dictionary itself must not be null.
    for (auto* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        if (key->GetText() && std::string(key->GetText()) == name) {
            return key->NextSiblingElement();
        }
    }
    return nullptr;
}

// Faults that spoil the whole file set error and end the reading, while a bad frame entry goes to
// problems and the loop carries on. Nothing is asserted here, because the result is cached and
// judged later by the tests. All texts are copied into strings, so the atlas outlives the XML
// document.
Atlas loadAtlas(const std::string& name)
{
    Atlas atlas;
    std::string text = readBytes(kAssets / "iphonehd" / name);
    tinyxml2::XMLDocument doc;
    if (text.empty() || doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        atlas.error = "missing or not XML";
        return atlas;
    }
    auto* plist = doc.FirstChildElement("plist");
    auto* top = plist ? plist->FirstChildElement("dict") : nullptr;
    auto* frames = top ? valueOf(top, "frames") : nullptr;
    auto* metadata = top ? valueOf(top, "metadata") : nullptr;
    // Checking the element names matters because valueOf() would find no keys in, say, an array,
    // and the fault would then surface later under a misleading message.
    if (!frames || !metadata || std::string(frames->Name()) != "dict" ||
        std::string(metadata->Name()) != "dict") {
        atlas.error = "no frames or metadata dictionary";
        return atlas;
    }
    auto* size = valueOf(metadata, "size");
    auto* texture = valueOf(metadata, "textureFileName");
    std::vector<int> wh = numbersIn(size ? size->GetText() : nullptr);
    // A missing size element reaches numbersIn() as null and yields no numbers, so the count of
    // two covers both an absent and a malformed size.
    if (wh.size() != 2 || !texture || !texture->GetText()) {
        atlas.error = "metadata without size or textureFileName";
        return atlas;
    }
    atlas.width = wh[0];
    atlas.height = wh[1];
    atlas.texture = texture->GetText();
    for (auto* key = frames->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const char* frameName = key->GetText() ? key->GetText() : "";
        auto* entry = key->NextSiblingElement();
        auto* rect = entry ? valueOf(entry, "frame") : nullptr;
        auto* source = entry ? valueOf(entry, "sourceSize") : nullptr;
        auto* rotated = entry ? valueOf(entry, "rotated") : nullptr;
        std::vector<int> r = numbersIn(rect ? rect->GetText() : nullptr);
        std::vector<int> s = numbersIn(source ? source->GetText() : nullptr);
        // Only frames stored whole and upright pass. With a frame of {{2,2},{64,48}} the four
        // numbers are 2, 2, 64, 48, so sourceSize must read {64,48}; a trimmed frame would have a
        // larger source size. The rotated value is an element rather than a text, hence the
        // comparison of its name with false.
        if (r.size() != 4 || s.size() != 2 || !rotated || std::string(rotated->Name()) != "false" ||
            s[0] != r[2] || s[1] != r[3]) {
            atlas.problems.push_back(frameName);
            continue;
        }
        atlas.frames[frameName] = Rect{r[0], r[1], r[2], r[3]};
    }
    return atlas;
}

// Reads all eight atlases on the first call and keeps them for the whole run, keyed by file name.
// The first call should come after SetUp() has found the assets folder, since failed reads would
// be kept as well.
const std::map<std::string, Atlas>& atlases()
{
    static const std::map<std::string, Atlas> loaded = [] {
        std::map<std::string, Atlas> all;
        for (const auto& name : kLaunchAtlases) {
            all[name] = loadAtlas(name);
        }
        all[kHelpAtlas] = loadAtlas(kHelpAtlas);
        return all;
    }();
    return loaded;
}

// at() cannot throw for these names, because atlases() fills its map from the same list even when
// a file could not be read.
bool inLaunchAtlases(const std::string& frame)
{
    for (const auto& name : kLaunchAtlases) {
        if (atlases().at(name).frames.count(frame)) {
            return true;
        }
    }
    return false;
}

// Used for names found in the sources, where the literal does not tell which screen asks for it
// and so which atlas is loaded at the time.
bool inAnyAtlas(const std::string& frame)
{
    return inLaunchAtlases(frame) || atlases().at(kHelpAtlas).frames.count(frame);
}

// Width and height from a PNG's header chunk; false when the file is not a PNG.
bool pngSize(const fs::path& path, int& width, int& height)
{
    std::string b = readBytes(path);
    static const std::string signature("\x89PNG\r\n\x1a\n", 8);
    // The 24 bytes are the 8-byte signature, the chunk's length and type at 4 bytes each, and the
    // width and height at 4 bytes each. The size test must come first, since the reads below do
    // not check bounds. On failure width and height are left untouched.
    if (b.size() < 24 || b.compare(0, 8, signature) != 0 || b.compare(12, 4, "IHDR") != 0) {
        return false;
    }
    // PNG stores numbers with the high byte first: 00 00 08 00 is 2048. The casts to uint8_t are
    // needed where char is signed, as a byte of 0x80 or more would otherwise turn negative and
    // fill the higher bits with ones.
    auto be32 = [&](std::size_t at) {
        return int((uint8_t(b[at]) << 24) | (uint8_t(b[at + 1]) << 16) | (uint8_t(b[at + 2]) << 8) |
                   uint8_t(b[at + 3]));
    };
    width = be32(16);
    height = be32(20);
    return true;
}

// Playing time of an MP3 (MPEG audio layer III) in seconds from its frame headers; -1 when the data
// holds no frames or a frame header is broken before the end.
double mp3Seconds(const std::string& b)
{
    std::size_t pos = 0;
    if (b.size() >= 10 && b.compare(0, 3, "ID3") == 0) {
        // The tag's size is spread over four bytes with seven used bits each and leaves out the
        // 10-byte tag header. Size bytes 00 00 02 01 mean 2 * 128 + 1 = 257, so the first audio
        // frame is expected at 267.
        pos = 10 + ((uint8_t(b[6]) & 0x7f) << 21 | (uint8_t(b[7]) & 0x7f) << 14 |
                    (uint8_t(b[8]) & 0x7f) << 7 | (uint8_t(b[9]) & 0x7f));
    }
    // Kilobits per second by header index, the first row for MPEG-1 and the second for both lower
    // versions. The zeros at either end only keep the positions right; those indexes are refused
    // before the lookup.
    static const int kBitrates[2][16] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
    static const int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    double seconds = 0;
    int frames = 0;
    // Steps from header to header by the computed frame length, without looking at the audio data.
    // Fewer than four bytes left over at the end are ignored.
    while (pos + 4 <= b.size()) {
        if (b.compare(pos, 3, "TAG") == 0) {
            break; // the trailing tag of older files
        }
        uint32_t h = uint32_t(uint8_t(b[pos])) << 24 | uint32_t(uint8_t(b[pos + 1])) << 16 |
                     uint32_t(uint8_t(b[pos + 2])) << 8 | uint8_t(b[pos + 3]);
        int version = (h >> 19) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        int layer = (h >> 17) & 3;   // 1 layer III
        int bitrateIndex = (h >> 12) & 15;
        int rateIndex = (h >> 10) & 3;
        // A header starts with eleven set bits. Refusing the reserved values here also protects
        // the code below: the rate index stays within 0 to 2 and neither the bitrate nor the rate
        // can be zero, so the division is defined and the position moves on.
        if ((h & 0xffe00000u) != 0xffe00000u || version == 1 || layer != 1 || bitrateIndex == 0 ||
            bitrateIndex == 15 || rateIndex == 3) {
            return -1;
        }
        bool mpeg1 = version == 3;
        int rate = kRates[mpeg1 ? 0 : (version == 2 ? 1 : 2)][rateIndex];
        int bitrate = kBitrates[mpeg1 ? 0 : 1][bitrateIndex] * 1000;
        // At 128 kbit/s and 44.1 kHz this is 144 * 128000 / 44100 = 417 after rounding down, plus
        // one byte if the padding bit is set. The factor is the samples per frame divided by 8:
        // 1152 gives 144 and 576 gives 72. A wrong length would make the next header read land in
        // the middle of a frame.
        int length = (mpeg1 ? 144 : 72) * bitrate / rate + int((h >> 9) & 1);
        seconds += double(mpeg1 ? 1152 : 576) / rate;
        ++frames;
        pos += std::size_t(length);
    }
    return frames > 0 ? seconds : -1;
}

// Whether a TrueType font maps the code point to a glyph (cmap formats 4 and 12).
bool fontHasGlyph(const std::string& f, uint32_t codePoint)
{
    // A read past the end gives 0 instead of touching foreign memory, so a truncated font ends up
    // as having no glyph. The offsets below come straight from the file and rely on this.
    auto u16 = [&](std::size_t at) {
        return at + 2 <= f.size() ? uint32_t(uint8_t(f[at]) << 8 | uint8_t(f[at + 1])) : 0u;
    };
    auto u32 = [&](std::size_t at) { return (u16(at) << 16) | u16(at + 2); };
    uint32_t tables = u16(4);
    std::size_t cmap = 0;
    // The table directory begins at byte 12 with 16 bytes per entry, and the table's offset sits 8
    // bytes into its entry. Offset 0 can stand for not found, because the file header lies there.
    for (uint32_t i = 0; i < tables && 12 + 16 * i + 16 <= f.size(); ++i) {
        if (f.compare(12 + 16 * i, 4, "cmap") == 0) {
            cmap = u32(12 + 16 * i + 8);
        }
    }
    if (cmap == 0) {
        return false;
    }
    for (uint32_t i = 0, n = u16(cmap + 2); i < n; ++i) {
        // Subtable offsets count from the start of the cmap table, not from the start of the file.
        // Subtables are tried in turn until one maps the code point, and formats other than 4 and
        // 12 are passed over.
        std::size_t sub = cmap + u32(cmap + 4 + 8 * i + 4);
        uint32_t format = u16(sub);
        if (format == 4) {
            uint32_t segments = u16(sub + 6) / 2;
            // Four parallel arrays of 16-bit values, with two padding bytes after the first. For
            // two segments they start at 14, 20, 24 and 28 bytes into the subtable.
            std::size_t ends = sub + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                        offsets = deltas + 2 * segments;
            for (uint32_t s = 0; s < segments; ++s) {
                uint32_t end = u16(ends + 2 * s), start = u16(starts + 2 * s);
                if (codePoint < start || codePoint > end) {
                    continue;
                }
                uint32_t offset = u16(offsets + 2 * s);
                // Without an offset the glyph is the code point plus the delta, modulo 65536: 0x41
                // with delta 0xffe2 gives 0x23. Otherwise the offset is counted from the position
                // of its own entry and leads to a list with one glyph per code point of the
                // segment.
                uint32_t glyph = offset == 0 ? (codePoint + u16(deltas + 2 * s)) & 0xffff
                                             : u16(offsets + 2 * s + offset + 2 * (codePoint - start));
                // Glyph 0 is the font's missing-character shape, so it does not count as a mapping
                // and the search continues.
                if (glyph != 0) {
                    return true;
                }
            }
        } else if (format == 12) {
            for (uint32_t g = 0, groups = u32(sub + 12); g < groups; ++g) {
                // Groups of 12 bytes follow the 16-byte header, each with first code point, last
                // code point and first glyph. Code points within a group map to consecutive
                // glyphs, so the distance from the first is added.
                std::size_t at = sub + 16 + 12 * g;
                if (codePoint >= u32(at) && codePoint <= u32(at + 4) &&
                    u32(at + 8) + (codePoint - u32(at)) != 0) {
                    return true;
                }
            }
        }
    }
    return false;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const auto& n : names) {
        out += (out.empty() ? "" : ", ") + n;
    }
    return out;
}

// ----------------------------------------------------------------------------------------------

class AssetNames : public ::testing::Test {
protected:
    void SetUp() override
    {
#if !QUILL_ASSETS_BUILT
        // Only a configuration that does not build the assets may skip. Where they are built, a
        // missing folder is an error and the assertion below fails instead. Assets that happen to
        // be there are tested in either case.
        if (!fs::exists(kAssets / "iphonehd")) {
            GTEST_SKIP() << "this configuration does not build the assets and " << kAssets << " holds none";
        }
#endif
        ASSERT_TRUE(fs::is_directory(kAssets / "iphonehd")) << kAssets << " has no iphonehd folder";
    }
};

TEST_F(AssetNames, AtlasesAreWellFormedAndTheirFramesFitTheirTextures)
{
    // Spans all atlases. Names are unique within one atlas's map, so a failed insertion can only
    // come from a different atlas.
    std::set<std::string> seen;
    for (const auto& [name, atlas] : atlases()) {
        SCOPED_TRACE(name);
        // An assertion ends the whole test, so atlases after a broken one are not examined until
        // it is repaired.
        ASSERT_EQ(atlas.error, "");
        EXPECT_TRUE(atlas.problems.empty()) << "malformed frame entries: " << joined(atlas.problems);
        EXPECT_FALSE(atlas.frames.empty());
        // Measured from the picture itself, so the frames are held against the real texture even
        // when the metadata states another size.
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(kAssets / "iphonehd" / atlas.texture, w, h)) << atlas.texture << " is not a PNG";
        EXPECT_EQ(w, atlas.width);
        EXPECT_EQ(h, atlas.height);
        std::vector<std::pair<std::string, Rect>> rects(atlas.frames.begin(), atlas.frames.end());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const Rect& a = rects[i].second;
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.w > 0 && a.h > 0 && a.x + a.w <= w && a.y + a.h <= h)
                << rects[i].first << " lies outside the texture";
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const Rect& b = rects[j].second;
                // Two rectangles are apart when one ends at or before the start of the other on
                // either axis. Touching is allowed: x 0 with width 64 and x 64 are apart, x 63 is
                // not.
                bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                EXPECT_TRUE(apart) << rects[i].first << " overlaps " << rects[j].first;
            }
            // One frame name in two atlases would make the picture depend on the loading order.
            EXPECT_TRUE(seen.insert(rects[i].first).second) << rects[i].first << " is in more than one atlas";
        }
    }
}

TEST_F(AssetNames, EveryFrameTheScreensShowIsInALaunchAtlas)
{
    std::vector<std::string> wanted = kFrames;
    for (const Family& family : kFamilies) {
        for (int i = family.from; i <= family.to; ++i) {
            char name[96];
            std::snprintf(name, sizeof name, family.format, i);
            wanted.push_back(name);
        }
    }
    // Collected first so that one run names all missing frames instead of stopping at the first.
    std::vector<std::string> missing;
    for (const auto& frame : wanted) {
        if (!inLaunchAtlases(frame)) {
            missing.push_back(frame);
        }
    }
    EXPECT_TRUE(missing.empty()) << "not in any launch atlas: " << joined(missing);
    // The help screen loads its own atlas when it opens.
    for (const char* frame : {"help_back.png", "help_help.png"}) {
        EXPECT_EQ(atlases().at(kHelpAtlas).frames.count(frame), 1u) << frame;
    }
    // Screens that open the purchase shop's pictures as files find them too.
    for (const char* file : {"ad_word.png", "btn_ad.png"}) {
        int w = 0, h = 0;
        EXPECT_TRUE(pngSize(kAssets / "iphonehd" / file, w, h)) << file;
    }
}

TEST_F(AssetNames, EveryFigureDescribesItsAnimationsWithLoadedFrames)
{
    for (const FigureNeed& need : figureNeeds()) {
        SCOPED_TRACE(need.name);
        std::string text = readBytes(kAssets / "animation_data" / (need.name + ".xml"));
        // Keeping whitespace adds text nodes between the elements. They do not disturb the loops
        // below, which step from element to element.
        tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
        ASSERT_FALSE(text.empty()) << "no description";
        ASSERT_EQ(doc.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
        const tinyxml2::XMLElement* root = doc.RootElement();
        ASSERT_NE(root, nullptr);
        const tinyxml2::XMLElement* sprite = root->FirstChildElement("sprite");
        ASSERT_NE(sprite, nullptr);
        const char* still = sprite->Attribute("frame");
        ASSERT_NE(still, nullptr);
        EXPECT_TRUE(inLaunchAtlases(still)) << "still frame " << still;

        // Read as the game reads it: the first "animation" element and every element after it.
        std::set<std::string> names;
        for (auto* anim = root->FirstChildElement("animation"); anim; anim = anim->NextSiblingElement()) {
            // The loop asks for the name animation only at its first step, so an element with
            // another name behind it would be walked as an animation too. This line reports it.
            EXPECT_STREQ(anim->Name(), "animation");
            const char* animName = anim->Attribute("name");
            ASSERT_TRUE(animName && *animName);
            // A missing or unreadable delay falls back to 0 and fails here like a written zero.
            EXPECT_GT(anim->DoubleAttribute("delay", 0.0), 0.0) << animName;
            int count = 0;
            for (auto* fr = anim->FirstChildElement("frame"); fr; fr = fr->NextSiblingElement()) {
                const char* frameName = fr->Attribute("name");
                ASSERT_NE(frameName, nullptr) << animName;
                EXPECT_TRUE(inLaunchAtlases(frameName)) << animName << ": " << frameName;
                ++count;
            }
            EXPECT_GT(count, 0) << animName;
            // A set merges repeated names, so the count of 1 below proves that an animation is
            // present, not that it is described once.
            names.insert(animName);
        }
        for (const auto& wanted : need.animations) {
            EXPECT_EQ(names.count(wanted), 1u) << "no animation " << wanted;
        }
    }
}

TEST_F(AssetNames, EverySoundIsAnMp3OfFittingLength)
{
    for (const SoundNeed& sound : kSounds) {
        SCOPED_TRACE(sound.name);
        std::string bytes = readBytes(kAssets / sound.name);
        ASSERT_FALSE(bytes.empty()) << "missing";
        double seconds = mp3Seconds(bytes);
        ASSERT_GT(seconds, 0.0) << "not a readable MP3";
        if (sound.music) {
            // Music loops.
            EXPECT_GE(seconds, 20.0);
            EXPECT_LE(seconds, 40.0);
        } else {
            // At 44.1 kHz an MPEG-1 frame lasts about 0.026 seconds, so an effect needs at least
            // two frames (0.052 seconds) to pass.
            EXPECT_GE(seconds, 0.05);
            EXPECT_LE(seconds, 6.0);
        }
    }
}

TEST_F(AssetNames, TheFontIsATrueTypeFaceWithTheGamesCharacters)
{
    std::string font = readBytes(kAssets / kFont);
    // Twelve bytes is the fixed header in front of the table directory, and it covers the four
    // bytes compared next.
    ASSERT_GE(font.size(), 12u) << kFont << " is missing";
    // The explicit length is needed because the tag starts with a zero byte; built from the plain
    // literal the string would be empty.
    EXPECT_TRUE(font.compare(0, 4, std::string("\0\1\0\0", 4)) == 0 || font.compare(0, 4, "true") == 0);
    // Kana, the ideographic space, a kanji, a full-width digit, and ASCII.
    for (uint32_t cp : {0x3042u, 0x30a2u, 0x3000u, 0x9b54u, 0xff15u, uint32_t('G')}) {
        EXPECT_TRUE(fontHasGlyph(font, cp)) << std::hex << "U+" << cp;
    }
}

// Asset names written as literals in the game's sources: each must resolve in the resource root or
// one of the game's search folders, or name a frame of an atlas.
TEST_F(AssetNames, EveryNameInTheGamesSourcesExists)
{
    // The data tables are content too, but they are checked together with their rows.
    const std::set<std::string> tables = {"fellows.plist", "items.plist", "items_fields.plist",
                                          "trial.plist"};
    std::vector<std::string> missing;
    int checked = 0;
    for (const char* folder : {"Classes", "jni"}) {
        fs::path dir = quilltest::sourceDir() / folder;
        // A source tree without one of these folders is accepted, and the number of checked names
        // is recorded below to show how much was covered.
        if (!fs::is_directory(dir)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
                continue;
            }
            for (const std::string& name : assetLiterals(readBytes(entry.path()))) {
                if (tables.count(name)) {
                    continue;
                }
                ++checked;
                bool found = inAnyAtlas(name);
                // The empty entry stands for the resource root. Literals may carry a folder of
                // their own, as ttf_fonts/b.ttf would, and are then resolved below each of the
                // three places.
                for (const char* sub : {"", "iphonehd", "animation_data"}) {
                    found = found || fs::is_regular_file(kAssets / sub / name);
                }
                if (!found) {
                    // The source file is added so that the name can be traced; a name used in
                    // several files is listed once for each use.
                    missing.push_back(name + " (" + entry.path().filename().string() + ")");
                }
            }
        }
    }
    EXPECT_TRUE(missing.empty()) << "named in the sources but not built: " << joined(missing);
    RecordProperty("names_checked", checked);
}

// The parsers above are what the checks stand on: make sure they reject what they must.
TEST(AssetParsers, RejectBrokenInput)
{
    // A valid MPEG-1 layer III frame header at 128 kbit/s and 44.1 kHz: 417 bytes per frame.
    std::string frame("\xff\xfb\x90\x00", 4);
    // 0x90 selects bitrate index 9 and rate index 0 without padding, so the second frame's header
    // must sit exactly at byte 417. A different filling length would make the two-frame case fail.
    frame.resize(417, '\0');
    std::string two = frame + frame;
    EXPECT_NEAR(mp3Seconds(two), 2 * 1152 / 44100.0, 1e-9);
    EXPECT_EQ(mp3Seconds(""), -1);
    // The trailing text is longer than three bytes and is therefore read as a header, which fails
    // for want of the set bits.
    EXPECT_EQ(mp3Seconds(frame + std::string("garbage", 7)), -1);
    std::string layerTwo("\xff\xfd\x90\x00", 4); // layer II is not what the game ships
    layerTwo.resize(417, '\0');
    EXPECT_EQ(mp3Seconds(layerTwo), -1);

    EXPECT_EQ(numbersIn("{{12,-3},{40,5}}"), (std::vector<int>{12, -3, 40, 5}));
    EXPECT_EQ(assetLiterals("f(\"a.png\", \"main_%d.png\", \"x\") + \"ttf_fonts/b.ttf\";"),
              (std::vector<std::string>{"a.png", "ttf_fonts/b.ttf"}));
    // Zeros mean a table count of 0, so no cmap is found and the subtables are never reached.
    EXPECT_FALSE(fontHasGlyph(std::string(64, '\0'), 'A'));
}

} // namespace
