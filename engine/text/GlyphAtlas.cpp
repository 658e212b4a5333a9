/*
 * Renders characters through FreeType into shared texture pages and remembers where each picture
 * went. A request is looked up by character and stroke radius; on a miss the glyph is rendered,
 * given a cell on the last page, uploaded and stored with its texture coordinates. A glyph that is
 * blank or could not be made is stored as an empty entry, so it is tried only once. The font's
 * face is shared by its atlases, so each one owns an FT_Size and activates it before loading a
 * glyph.
 */
#include "engine/text/GlyphAtlas.h"

#include "engine/base/Log.h"
#include "engine/draw/Image.h"
#include "engine/text/Font.h"
#include "engine/text/FreeTypeLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <freetype/ftglyph.h>
#include <freetype/ftsizes.h>
#include <freetype/ftstroke.h>

namespace engine {
namespace {

// Transparent pixels around each picture.
constexpr int kPadding = 1;

// The character fills the upper 32 bits and the stroke radius the lower 32: 'A' (0x41) with radius
// 64 gives 0x4100000040. Radius 0 is the plain glyph.
std::uint64_t glyphKey(char32_t codePoint, int outline26Dot6)
{
    return (static_cast<std::uint64_t>(codePoint) << 32) | static_cast<std::uint32_t>(outline26Dot6);
}

// Pages hold at least a few dozen glyphs without being larger than small sizes need.
int pageSideFor(int pixelsPerEm)
{
    // Room for eight padded cells of one em in a row: 24 px wants 224 and gets 256, 40 px wants
    // 352 and gets 512. The doubling stops at 1024, even when 200 px wants 1632.
    int wanted = (pixelsPerEm + 2 * kPadding + 2) * 8;
    int side = 256;
    while (side < wanted && side < 1024) {
        side *= 2;
    }
    return side;
}

} // namespace

GlyphAtlas::GlyphAtlas(Font* font, int pixelsPerEm)
    : m_font(font), m_pixelsPerEm(pixelsPerEm), m_pageSide(pageSideFor(pixelsPerEm))
{
    FT_Size size = nullptr;
    // FT_Set_Pixel_Sizes changes the face's active size, so the new one must be activated first or
    // another atlas's size would change. If this fails, m_size stays null and render returns empty
    // glyphs.
    if (FT_New_Size(m_font->getFace(), &size) == 0) {
        m_size = size;
        FT_Activate_Size(size);
        FT_Set_Pixel_Sizes(m_font->getFace(), 0, static_cast<FT_UInt>(pixelsPerEm));
    } else {
        logError("GlyphAtlas: FreeType cannot make size %d of %s", pixelsPerEm, m_font->getOrigin().c_str());
    }
}

GlyphAtlas::~GlyphAtlas()
{
    if (m_stroker) {
        FT_Stroker_Done(m_stroker);
    }
    // The size belongs to the font's face, and FT_Done_Face frees a face's sizes itself, so the
    // atlas must go before the face.
    if (m_size) {
        FT_Done_Size(m_size);
    }
}

const AtlasGlyph& GlyphAtlas::getGlyph(char32_t codePoint, float outlinePixels)
{
    // FreeType counts in 1/64 pixel: 1.5 becomes 96. A tiny positive width is raised to 1, since 0
    // would be taken for the plain glyph.
    int outline = outlinePixels > 0 ? std::max(1, static_cast<int>(std::lround(outlinePixels * 64))) : 0;
    std::uint64_t key = glyphKey(codePoint, outline);
    auto found = m_glyphs.find(key);
    if (found != m_glyphs.end()) {
        return found->second;
    }
    // Growing an unordered_map does not move its elements, so references handed out earlier stay
    // valid; nothing may erase entries.
    return m_glyphs.emplace(key, render(codePoint, outline)).first->second;
}

FT_StrokerRec_* GlyphAtlas::strokerFor(int outline26Dot6)
{
    if (!m_stroker) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(freeTypeLibrary(), &stroker) != 0) {
            return nullptr;
        }
        m_stroker = stroker;
    }
    // One stroker serves every radius and is set up again only when the radius changes. The
    // initial -1 matches no radius, so the first call sets it.
    if (m_strokerRadius != outline26Dot6) {
        FT_Stroker_Set(m_stroker, outline26Dot6, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        m_strokerRadius = outline26Dot6;
    }
    return m_stroker;
}

AtlasGlyph GlyphAtlas::render(char32_t codePoint, int outline26Dot6)
{
    AtlasGlyph glyph;
    if (!m_size) {
        return glyph;
    }
    FT_Face face = m_font->getFace();
    // Another atlas of the same font may have activated its own size since the last call.
    FT_Activate_Size(m_size);
    FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // Outlines only (the font's embedded bitmaps are for one small size), unhinted so that the
    // pictures agree with the measured advances.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) {
        return glyph;
    }

    FT_Glyph stroked = nullptr;
    const FT_Bitmap* bitmap = nullptr;
    int left = 0;
    int top = 0;
    if (outline26Dot6 == 0) {
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            return glyph;
        }
        bitmap = &face->glyph->bitmap;
        left = face->glyph->bitmap_left;
        top = face->glyph->bitmap_top;
    } else {
        FT_Stroker stroker = strokerFor(outline26Dot6);
        if (!stroker || FT_Get_Glyph(face->glyph, &stroked) != 0) {
            return glyph;
        }
        // The 0 asks for the outside border alone, so the picture is the glyph grown by the
        // radius, to be drawn under the fill. Each call replaces `stroked` and frees its source;
        // on failure `stroked` still holds the previous glyph, which is freed here.
        if (FT_Glyph_StrokeBorder(&stroked, stroker, 0, 1) != 0 ||
            FT_Glyph_To_Bitmap(&stroked, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
            FT_Done_Glyph(stroked);
            return glyph;
        }
        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(stroked);
        bitmap = &bitmapGlyph->bitmap;
        left = bitmapGlyph->left;
        top = bitmapGlyph->top;
    }

    const int width = static_cast<int>(bitmap->width);
    const int height = static_cast<int>(bitmap->rows);
    int page = 0;
    int x = 0;
    int y = 0;
    if (width > 0 && height > 0 && bitmap->pixel_mode == FT_PIXEL_MODE_GRAY &&
        place(width, height, page, x, y)) {
        // White premultiplied by coverage: the label's colour multiplies it.
        Image picture(width, height);
        for (int row = 0; row < height; ++row) {
            // Rows are stepped by pitch because FreeType may pad them beyond the width.
            const unsigned char* source = bitmap->buffer + static_cast<std::ptrdiff_t>(row) * bitmap->pitch;
            std::uint8_t* target = picture.getData() + static_cast<std::size_t>(row) * width * 4;
            for (int column = 0; column < width; ++column) {
                std::uint8_t coverage = source[column];
                target[column * 4 + 0] = coverage;
                target[column * 4 + 1] = coverage;
                target[column * 4 + 2] = coverage;
                target[column * 4 + 3] = coverage;
            }
        }
        m_pages[static_cast<std::size_t>(page)]->updateRegion(x, y, picture);
        const float side = static_cast<float>(m_pageSide);
        glyph.empty = false;
        glyph.page = page;
        glyph.u0 = static_cast<float>(x) / side;
        glyph.v0 = static_cast<float>(y) / side;
        glyph.u1 = static_cast<float>(x + width) / side;
        glyph.v1 = static_cast<float>(y + height) / side;
        glyph.left = static_cast<float>(left);
        glyph.top = static_cast<float>(top);
        glyph.width = static_cast<float>(width);
        glyph.height = static_cast<float>(height);
    } else if (width > 0 && height > 0 && bitmap->pixel_mode == FT_PIXEL_MODE_GRAY) {
        logError("GlyphAtlas: U+%04X of %s at %d px does not fit a %d px page",
                 static_cast<unsigned>(codePoint), m_font->getOrigin().c_str(), m_pixelsPerEm, m_pageSide);
    }
    // Only now, because `bitmap` points into this glyph until the pixels are copied.
    if (stroked) {
        FT_Done_Glyph(stroked);
    }
    return glyph;
}

bool GlyphAtlas::place(int width, int height, int& page, int& x, int& y)
{
    const int cellWidth = width + 2 * kPadding;
    const int cellHeight = height + 2 * kPadding;
    // Tested before anything changes, so an oversized glyph neither opens a page nor disturbs the
    // current shelf.
    if (cellWidth > m_pageSide || cellHeight > m_pageSide) {
        return false;
    }
    if (!m_pages.empty()) {
        if (m_shelfX + cellWidth > m_pageSide) {
            // Next shelf.
            m_shelfY += m_shelfHeight;
            m_shelfX = 0;
            m_shelfHeight = 0;
        }
        if (m_shelfY + cellHeight > m_pageSide) {
            m_shelfY = m_pageSide;
        }
    }
    // Only the last page is filled; room left on earlier ones is not revisited. Pages are only
    // appended, so stored page numbers stay right.
    if (m_pages.empty() || m_shelfY + cellHeight > m_pageSide) {
        RefPtr<GLTexture> texture = GLTexture::createEmpty(m_pageSide, m_pageSide);
        if (!texture) {
            return false;
        }
        m_pages.push_back(texture);
        m_shelfX = 0;
        m_shelfY = 0;
        m_shelfHeight = 0;
    }
    page = static_cast<int>(m_pages.size()) - 1;
    x = m_shelfX + kPadding;
    y = m_shelfY + kPadding;
    m_shelfX += cellWidth;
    m_shelfHeight = std::max(m_shelfHeight, cellHeight);
    return true;
}

} // namespace engine
