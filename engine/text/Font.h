// A TrueType font loaded through FreeType, and the process-wide table of loaded fonts.
//
// Measuring needs no GL context: advances come from the font's own units, so a label knows its
// size at once, at any (fractional) font size. Pictures of the glyphs are made only when a label
// is drawn, into glyph atlases (see GlyphAtlas.h) kept per pixel size.
//
// Main thread only.
#pragma once

#include "engine/base/Ref.h"
#include "engine/text/TextLayout.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

struct FT_FaceRec_;

namespace engine {

class GlyphAtlas;

class Font : public Ref, public TextMetrics {
public:
    // The font file's bytes (TrueType or OpenType); `origin` names it in log lines. Null, with
    // one log line, when FreeType cannot read it.
    static RefPtr<Font> createWithData(std::string bytes, const std::string& origin);

    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // In ems. A character the font lacks measures (and draws) as the font's missing-glyph box;
    // it is logged once per font. The no-break spaces it lacks measure as its space, the narrow
    // one (U+202F) as half of it (TextLayout::isNoBreakSpace).
    float getAdvance(char32_t codePoint) const override;
    float getAscender() const override { return m_ascender; }
    float getLineHeight() const override { return m_lineHeight; }
    // What a face set solid lacks to put its lines kMinimumLinePitch apart (0 for one that does).
    float getLineGap() const override { return m_lineGap; }
    // Baselines at least this many ems apart. The game's pixel font sets its lines solid (1 em
    // apart, glyphs 7/8 em high): rows of glyphs, and their outlines, would touch.
    static constexpr float kMinimumLinePitch = 1.25f;
    bool hasGlyph(char32_t codePoint) const;
    const std::string& getOrigin() const { return m_origin; }

    // The atlas of glyph pictures at about this many pixels per em (sizes are rounded to whole
    // pixels so that a font size changing in small steps shares one atlas; labels scale the
    // pictures to their exact size). Made on first use and kept as long as the font.
    GlyphAtlas* getAtlas(float pixelsPerEm);
    std::size_t getAtlasCount() const { return m_atlases.size(); }

    // For the atlases.
    FT_FaceRec_* getFace() const { return m_face; }

private:
    Font() = default;
    unsigned glyphIndex(char32_t codePoint) const;

    std::string m_bytes;
    std::string m_origin;
    FT_FaceRec_* m_face = nullptr;
    float m_unitsPerEm = 1;
    float m_ascender = 0;
    float m_lineHeight = 1;
    float m_lineGap = 0;
    // Advances in ems: ASCII in a table, the rest looked up once.
    mutable std::array<float, 128> m_asciiAdvances{};
    mutable std::unordered_map<char32_t, float> m_advances;
    mutable std::set<char32_t> m_reportedMissing;
    std::map<int, std::unique_ptr<GlyphAtlas>> m_atlases;
};

class FontCache {
public:
    static FontCache* getInstance();

    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font of this file name, found through FileUtils' search paths (an absolute path is used
    // as it is), loaded once and then shared. Null when it is missing or unreadable: logged once
    // per name until the cache is emptied.
    RefPtr<Font> getFont(const std::string& fontName);
    // Forgets every font (labels keep the ones they use).
    void removeAllFonts();
    std::size_t getFontCount() const { return m_fonts.size(); }

private:
    FontCache() = default;
    ~FontCache() = default;

    std::map<std::string, RefPtr<Font>> m_fonts;
    std::set<std::string> m_failed;
};

} // namespace engine
