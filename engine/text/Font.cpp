/*
 * Loads font faces from memory through FreeType and measures characters in ems straight from the
 * font's own units, so text can be laid out without choosing a pixel size. A shared table looks
 * fonts up by name, reads and builds them on first request, and remembers failures as well as
 * successes. Each font in turn remembers the advances it has measured and owns one glyph atlas per
 * whole pixel size.
 */
#include "engine/text/Font.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/EngineReset.h"
#include "engine/text/FreeTypeLibrary.h"
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

namespace engine {

FT_Library freeTypeLibrary()
{
    // The initialiser runs once per process, so a failed start leaves null for good and is not
    // tried again.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) {
            logError("Font: FreeType cannot start");
            return static_cast<FT_Library>(nullptr);
        }
        return made;
    }();
    return library;
}

RefPtr<Font> Font::createWithData(std::string bytes, const std::string& origin)
{
    FT_Library library = freeTypeLibrary();
    if (!library) {
        return nullptr;
    }
    RefPtr<Font> font = RefPtr<Font>::adopt(new Font());
    // FreeType reads the face from this buffer without copying it, so the bytes move into the font
    // before the face is opened and must stay unchanged until it is closed.
    font->m_bytes = std::move(bytes);
    font->m_origin = origin;
    FT_Face face = nullptr;
    FT_Error error = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(font->m_bytes.data()),
                                        static_cast<FT_Long>(font->m_bytes.size()), 0, &face);
    if (error != 0 || !face) {
        logError("Font: %s is not a font FreeType can read (error %d)", origin.c_str(), error);
        return nullptr;
    }
    // Stored before the checks below so that an early return still frees the face, through the
    // destructor.
    font->m_face = face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        logError("Font: %s has no outlines", origin.c_str());
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    font->m_unitsPerEm = static_cast<float>(face->units_per_EM);
    font->m_ascender = static_cast<float>(face->ascender) / font->m_unitsPerEm;
    float height = static_cast<float>(face->height) / font->m_unitsPerEm;
    // Without a positive height in the face, the line spans ascender to descender. The descender
    // is normally negative, so 800 and -200 units give 1000.
    if (!(height > 0)) {
        height = static_cast<float>(face->ascender - face->descender) / font->m_unitsPerEm;
    }
    font->m_lineHeight = height > 0 ? height : 1;
    // A line height of 1 em leaves a gap of 0.25 em; one of 1.4 em leaves none.
    font->m_lineGap = std::max(0.0f, kMinimumLinePitch - font->m_lineHeight);
    // -1 means not measured yet. The array starts as zeros, which getAdvance would take for real
    // widths of 0.
    for (char32_t c = 0; c < 128; ++c) {
        font->m_asciiAdvances[c] = -1;
    }
    return font;
}

Font::~Font()
{
    // Atlases hold sizes of the face: they go first.
    m_atlases.clear();
    // The face is null when creation stopped before opening one. m_bytes is still alive here,
    // since members are destroyed after this body.
    if (m_face) {
        FT_Done_Face(m_face);
    }
}

unsigned Font::glyphIndex(char32_t codePoint) const
{
    return FT_Get_Char_Index(m_face, codePoint);
}

bool Font::hasGlyph(char32_t codePoint) const
{
    return glyphIndex(codePoint) != 0;
}

float Font::getAdvance(char32_t codePoint) const
{
    if (codePoint < 128) {
        float cached = m_asciiAdvances[codePoint];
        if (cached >= 0) {
            return cached;
        }
    } else {
        auto found = m_advances.find(codePoint);
        if (found != m_advances.end()) {
            return found->second;
        }
    }
    unsigned index = glyphIndex(codePoint);
    // The recursive call goes no deeper, because this branch is taken only when the font has a
    // glyph for the plain space.
    if (index == 0 && TextLayout::isNoBreakSpace(codePoint) && glyphIndex(U' ') != 0) {
        // Few fonts (the game's pixel font among them) carry the no-break spaces; they are never
        // drawn, so a gap the width of the font's own space, or half of it for the narrow one,
        // stands in for them.
        const float space = getAdvance(U' ');
        const float advance = codePoint == 0x202F ? space / 2 : space;
        m_advances.emplace(codePoint, advance);
        return advance;
    }
    if (index == 0 && m_reportedMissing.insert(codePoint).second) {
        logWarning("Font: %s has no glyph for U+%04X", m_origin.c_str(), static_cast<unsigned>(codePoint));
    }
    float advance = 0;
    // Unscaled loading gives font units whatever size is active on the face: 512 units in an em of
    // 1024 make 0.5. A glyph that fails to load is remembered with advance 0.
    if (FT_Load_Glyph(m_face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0) {
        advance = static_cast<float>(m_face->glyph->metrics.horiAdvance) / m_unitsPerEm;
    }
    if (codePoint < 128) {
        m_asciiAdvances[codePoint] = advance;
    } else {
        m_advances.emplace(codePoint, advance);
    }
    return advance;
}

GlyphAtlas* Font::getAtlas(float pixelsPerEm)
{
    // 23.6 and 24.3 both share the atlas for 24, and anything that rounds below 1 uses 1.
    int size = std::max(1, static_cast<int>(std::lround(pixelsPerEm)));
    auto found = m_atlases.find(size);
    if (found != m_atlases.end()) {
        return found->second.get();
    }
    auto atlas = std::make_unique<GlyphAtlas>(this, size);
    GlyphAtlas* lent = atlas.get();
    m_atlases.emplace(size, std::move(atlas));
    return lent;
}

// ---- Cache ----------------------------------------------------------------------------------

FontCache* FontCache::getInstance()
{
    static FontCache instance;
    // Fonts loaded by one test must not be what the next one finds.
    static const bool resettable = [] {
        addEngineResetStep([] { instance.removeAllFonts(); });
        return true;
    }();
    (void)resettable;
    return &instance;
}

RefPtr<Font> FontCache::getFont(const std::string& fontName)
{
    auto found = m_fonts.find(fontName);
    if (found != m_fonts.end()) {
        return found->second;
    }
    // A name that failed before returns here without touching the file system, so a label asking
    // again does not repeat the search or the log line.
    if (m_failed.count(fontName) != 0) {
        return nullptr;
    }
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(fontName);
    RefPtr<Font> font;
    if (path.empty()) {
        logError("Font: font file %s not found", fontName.c_str());
    } else if (std::optional<std::string> bytes = files->getFileData(path)) {
        font = Font::createWithData(std::move(*bytes), fontName);
    }
    if (!font) {
        m_failed.insert(fontName);
        return nullptr;
    }
    m_fonts.emplace(fontName, font);
    return font;
}

void FontCache::removeAllFonts()
{
    m_fonts.clear();
    m_failed.clear();
}

} // namespace engine
