/*
 * Turns a text, a font and a style into coloured quads in two stages. A change to any of them
 * redoes the layout at once, which sets the content size and marks the quads stale. The quads are
 * built later, when they are asked for, because they need pictures from the font's atlas. They are
 * kept in node space without colour, so moving, tinting or fading the label reuses them: draw
 * transforms and colours a copy.
 */
#include "engine/text/LabelTTF.h"

#include "engine/scene/Director.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Rounds down: 200 at factor 128 gives 100. The factor must not exceed 255, or the result may not
// fit a byte.
std::uint8_t scaled(std::uint8_t value, unsigned factor)
{
    return static_cast<std::uint8_t>(value * factor / 255);
}

} // namespace

RefPtr<LabelTTF> LabelTTF::create()
{
    return createAndInit<LabelTTF>();
}

RefPtr<LabelTTF> LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize)
{
    RefPtr<LabelTTF> label = makeRef<LabelTTF>();
    if (!label->initWithString(text, fontName, fontSize)) {
        return nullptr;
    }
    return label;
}

RefPtr<LabelTTF> LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                                  const Size& dimensions, TextHAlignment horizontalAlignment,
                                  TextVAlignment verticalAlignment)
{
    RefPtr<LabelTTF> label = makeRef<LabelTTF>();
    if (!label->initWithString(text, fontName, fontSize, dimensions, horizontalAlignment,
                               verticalAlignment)) {
        return nullptr;
    }
    return label;
}

LabelTTF::LabelTTF()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_style.horizontalAlignment = TextHAlignment::Center;
    m_style.verticalAlignment = TextVAlignment::Top;
}

LabelTTF::~LabelTTF() = default;

bool LabelTTF::init()
{
    return Node::init();
}

// Passes through the virtual long form, so a subclass that overrides that one is reached from here
// too.
bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize)
{
    return initWithString(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment horizontalAlignment,
                              TextVAlignment verticalAlignment)
{
    // The only failure reported. A font that cannot be loaded leaves m_font null and the label is
    // still set up.
    if (!Node::init()) {
        return false;
    }
    m_fontName = fontName;
    m_font = FontCache::getInstance()->getFont(fontName);
    m_style.fontSize = fontSize;
    m_style.dimensions = dimensions;
    m_style.horizontalAlignment = horizontalAlignment;
    m_style.verticalAlignment = verticalAlignment;
    m_text = text;
    m_codePoints = decodeUtf8(m_text);
    relayout();
    return true;
}

void LabelTTF::setString(const std::string& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    // Decoding into the cleared member can reuse its storage, which suits text that changes often.
    m_codePoints.clear();
    decodeUtf8(m_text, m_codePoints);
    relayout();
}

void LabelTTF::setFontName(const std::string& fontName)
{
    // The same name is looked up again while there is no font, which can succeed once the cache
    // has been emptied.
    if (fontName == m_fontName && m_font) {
        return;
    }
    m_fontName = fontName;
    m_font = FontCache::getInstance()->getFont(fontName);
    relayout();
}

void LabelTTF::setFontSize(float fontSize)
{
    if (fontSize == m_style.fontSize) {
        return;
    }
    m_style.fontSize = fontSize;
    relayout();
}

// The box can change where lines wrap, so the text is broken into lines again.
void LabelTTF::setDimensions(const Size& dimensions)
{
    if (dimensions == m_style.dimensions) {
        return;
    }
    m_style.dimensions = dimensions;
    relayout();
}

// The pen positions in the layout already include the alignment, so they have to be computed
// again.
void LabelTTF::setHorizontalAlignment(TextHAlignment alignment)
{
    if (alignment == m_style.horizontalAlignment) {
        return;
    }
    m_style.horizontalAlignment = alignment;
    relayout();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment)
{
    if (alignment == m_style.verticalAlignment) {
        return;
    }
    m_style.verticalAlignment = alignment;
    relayout();
}

void LabelTTF::enableOutline(Color4B color, float width)
{
    // Written as a negation so that NaN switches the outline off as well, like zero and negative
    // widths.
    if (!(width > 0)) {
        disableOutline();
        return;
    }
    // A new colour alone leaves the quads valid, since draw reads it each time; only the width
    // changes the pictures.
    m_outlineColor = color;
    if (width != m_outlineWidth) {
        m_outlineWidth = width;
        m_quadsDirty = true;
    }
}

void LabelTTF::disableOutline()
{
    if (m_outlineWidth > 0) {
        m_outlineWidth = 0;
        m_quadsDirty = true;
    }
}

// Must follow every change to m_codePoints, m_font or m_style, or the content size and the quads
// would describe the old text.
void LabelTTF::relayout()
{
    if (m_font) {
        TextLayout::layout(m_codePoints, *m_font, m_style, m_layout);
    } else {
        m_layout.clear();
    }
    setContentSize(m_layout.size);
    m_quadsDirty = true;
}

const std::vector<LabelTTF::GlyphQuads>& LabelTTF::getGlyphQuads()
{
    float scaleFactor = Director::getInstance()->getContentScaleFactor();
    // The scale factor can change without a call to this label, and it decides which atlas fits.
    // It is stored before buildQuads, which reads it.
    if (m_quadsDirty || scaleFactor != m_quadsScaleFactor) {
        m_quadsScaleFactor = scaleFactor;
        buildQuads();
        m_quadsDirty = false;
    }
    return m_glyphQuads;
}

void LabelTTF::buildQuads()
{
    // Empties the groups but keeps them, so their storage is reused for pages that are still
    // needed.
    for (GlyphQuads& group : m_glyphQuads) {
        group.quads.clear();
    }
    if (m_font && !m_layout.glyphs.empty() && m_style.fontSize > 0 && m_quadsScaleFactor > 0) {
        const float pixelsPerPoint = m_quadsScaleFactor;
        const float pixelsPerEm = m_style.fontSize * pixelsPerPoint;
        // With font size 20.3 and scale factor 2 the exact size is 40.6 pixels per em and the
        // atlas is made at 41. pictureScale is then 40.6 / 41 / 2, about 0.495, so 41 atlas pixels
        // cover 20.3 points. An outline of 2 points is requested as about 4.04 atlas pixels, which
        // the same scale brings back to 2 points.
        GlyphAtlas* atlas = m_font->getAtlas(pixelsPerEm);
        // Atlas pixels → points: the atlas is made at a whole pixel size near the exact one.
        const float pictureScale = pixelsPerEm / static_cast<float>(atlas->getPixelsPerEm()) / pixelsPerPoint;
        const float outlinePixels =
            m_outlineWidth * pixelsPerPoint * static_cast<float>(atlas->getPixelsPerEm()) / pixelsPerEm;

        // Finds or adds the group for a page and pass. Adding one may move the others, so the
        // returned reference must be used before the next call.
        auto groupFor = [this](Texture2D* page, bool outline) -> std::vector<Quad>& {
            for (GlyphQuads& group : m_glyphQuads) {
                if (group.page == page && group.outline == outline) {
                    return group.quads;
                }
            }
            m_glyphQuads.push_back({page, outline, {}});
            return m_glyphQuads.back().quads;
        };
        // Rounds a pen position to a whole pixel: at scale factor 2, 10.3 points become 10.5. The
        // picture's own offset is added unrounded, so outline and fill share the same pen point.
        auto snap = [pixelsPerPoint](float points) {
            return std::round(points * pixelsPerPoint) / pixelsPerPoint;
        };

        for (int pass = 0; pass < 2; ++pass) {
            const bool outline = pass == 0;
            if (outline && m_outlineWidth <= 0) {
                continue;
            }
            for (const PlacedGlyph& placed : m_layout.glyphs) {
                const AtlasGlyph& glyph = atlas->getGlyph(placed.codePoint, outline ? outlinePixels : 0);
                if (glyph.empty) {
                    continue;
                }
                const float left = snap(placed.x) + glyph.left * pictureScale;
                const float top = snap(placed.baseline) + glyph.top * pictureScale;
                const float right = left + glyph.width * pictureScale;
                const float bottom = top - glyph.height * pictureScale;
                Quad quad;
                quad.bl.position = Vec2(left, bottom);
                quad.br.position = Vec2(right, bottom);
                quad.tl.position = Vec2(left, top);
                quad.tr.position = Vec2(right, top);
                // v grows downwards on the page while y grows upwards in the node, so the top
                // corners take v0.
                quad.bl.u = quad.tl.u = glyph.u0;
                quad.br.u = quad.tr.u = glyph.u1;
                quad.tl.v = quad.tr.v = glyph.v0;
                quad.bl.v = quad.br.v = glyph.v1;
                groupFor(atlas->getPage(static_cast<std::size_t>(glyph.page)), outline).push_back(quad);
            }
        }
    }
    // Drop groups left empty (a page no longer used, the outline switched off); outlines first.
    std::erase_if(m_glyphQuads, [](const GlyphQuads& group) { return group.quads.empty(); });
    // Groups survive from earlier builds, so an outline enabled later is appended behind existing
    // fill groups and has to be moved in front.
    std::stable_partition(m_glyphQuads.begin(), m_glyphQuads.end(),
                          [](const GlyphQuads& group) { return group.outline; });
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    if (!m_font || m_layout.glyphs.empty()) {
        return;
    }
    // Fetched before the opacity test, so the glyph pictures are made even while the label is
    // fully transparent.
    const std::vector<GlyphQuads>& groups = getGlyphQuads();
    const std::uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) {
        return;
    }
    const Color3B color = getDisplayedColor();
    // Premultiplied pages: the vertex colour carries the opacity in every channel.
    const Color4B fill(scaled(color.r, opacity), scaled(color.g, opacity), scaled(color.b, opacity), opacity);
    // The two alphas multiply: 128 at opacity 128 gives 64, and the stroke colour is then
    // premultiplied by that 64.
    const unsigned outlineAlpha = static_cast<unsigned>(m_outlineColor.a) * opacity / 255;
    const Color4B stroke(scaled(m_outlineColor.r, outlineAlpha), scaled(m_outlineColor.g, outlineAlpha),
                         scaled(m_outlineColor.b, outlineAlpha), static_cast<std::uint8_t>(outlineAlpha));
    for (const GlyphQuads& group : groups) {
        const Color4B vertexColor = group.outline ? stroke : fill;
        // The same buffer is refilled for the next group, so submitQuads must be done with the
        // data when it returns.
        m_scratch.resize(group.quads.size());
        for (std::size_t i = 0; i < group.quads.size(); ++i) {
            const Quad& local = group.quads[i];
            Quad& world = m_scratch[i];
            // Brings over the texture coordinates; positions and colours are replaced below.
            world = local;
            world.bl.position = nodeToWorld.apply(local.bl.position);
            world.br.position = nodeToWorld.apply(local.br.position);
            world.tl.position = nodeToWorld.apply(local.tl.position);
            world.tr.position = nodeToWorld.apply(local.tr.position);
            world.bl.color = world.br.color = world.tl.color = world.tr.color = vertexColor;
        }
        renderer.submitQuads(group.page, BlendFunc::premultiplied(), m_scratch.data(), m_scratch.size());
    }
}

} // namespace engine
