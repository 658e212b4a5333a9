// Pictures of a font's glyphs at one pixel size, packed into texture pages as they are first
// needed, so a label whose number changes draws from glyphs made once and never re-renders the
// font. Pages are premultiplied white-on-transparent pictures (a label's colour tints them); each
// glyph sits one transparent pixel away from its neighbours so smooth scaling does not bleed.
// Outlined glyphs (the stroke around a glyph) share the pages under their own key.
//
// Made by Font::getAtlas and owned by its font. Main thread only.
#pragma once

#include "engine/base/Ref.h"
#include "engine/draw/GLTexture.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

struct FT_SizeRec_;
struct FT_StrokerRec_;

namespace engine {

class Font;

struct AtlasGlyph {
    // Nothing to draw (a space, or a glyph FreeType could not render).
    bool empty = true;
    int page = 0;
    // Texture coordinates of the picture (v = 0 at the page's top row).
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // The picture in pixels: its left edge and top edge from the pen position on the baseline
    // (y up), and its size.
    float left = 0, top = 0, width = 0, height = 0;
};

class GlyphAtlas {
public:
    GlyphAtlas(Font* font, int pixelsPerEm);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph's picture, made on first use; `outlinePixels` > 0 asks for the stroke of that
    // width around the glyph instead. The answer stays valid as long as the atlas.
    const AtlasGlyph& getGlyph(char32_t codePoint, float outlinePixels = 0);

    int getPixelsPerEm() const { return m_pixelsPerEm; }
    std::size_t getPageCount() const { return m_pages.size(); }
    GLTexture* getPage(std::size_t index) const { return m_pages[index].get(); }
    // Pictures made so far (glyphs and outlines).
    std::size_t getGlyphCount() const { return m_glyphs.size(); }
    int getPageSide() const { return m_pageSide; }

private:
    AtlasGlyph render(char32_t codePoint, int outline26Dot6);
    bool place(int width, int height, int& page, int& x, int& y);
    FT_StrokerRec_* strokerFor(int outline26Dot6);

    Font* m_font;
    int m_pixelsPerEm;
    int m_pageSide;
    FT_SizeRec_* m_size = nullptr;
    FT_StrokerRec_* m_stroker = nullptr;
    int m_strokerRadius = -1;
    std::vector<RefPtr<GLTexture>> m_pages;
    // Shelf packing in the last page.
    int m_shelfX = 0;
    int m_shelfY = 0;
    int m_shelfHeight = 0;
    std::unordered_map<std::uint64_t, AtlasGlyph> m_glyphs;
};

} // namespace engine
