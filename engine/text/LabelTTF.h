// A text label drawn with a TrueType font: UTF-8 text (Japanese included) with "\n" line breaks,
// optional box dimensions with alignment and wrapping (see TextLayout.h), size, colour, opacity
// and an optional outline.
//
// The label's content size is the text box in points, valid as soon as the text, font or size
// changes (also while the label is hidden); measuring needs no GL context. Glyph pictures come
// from the font's atlas for the label's pixel size (font size × content scale factor) and are
// made at the first draw that needs them, so changing a number only looks glyphs up.
//
// The font name is a file found through FileUtils ("ttf_fonts/MisakiGothic_Outline.ttf"). A font
// that cannot be found or read is logged once; the label still exists, draws nothing and has
// size zero. A font size of 0 or less also gives size zero.
//
// Colour and opacity are the node's (white by default); anchor (0.5, 0.5). Subclasses may
// override the virtual operations (a typewriter label overrides `initWithString`/`setString`).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class LabelTTF : public Node {
public:
    // An empty label with no font (give it one with setFontName).
    static RefPtr<LabelTTF> create();
    // Sized to its text; lines centred on each other.
    static RefPtr<LabelTTF> create(const std::string& text, const std::string& fontName, float fontSize);
    // A box of `dimensions` points (0 on an axis: the text's extent), lines aligned in it.
    static RefPtr<LabelTTF> create(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment horizontalAlignment,
                                   TextVAlignment verticalAlignment = TextVAlignment::Top);

    LabelTTF();
    ~LabelTTF() override;

    bool init() override;
    virtual bool initWithString(const std::string& text, const std::string& fontName, float fontSize);
    virtual bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                const Size& dimensions, TextHAlignment horizontalAlignment,
                                TextVAlignment verticalAlignment);

    // UTF-8. Setting the same text again costs nothing.
    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return m_text; }

    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    // Points; fractional sizes are fine.
    void setFontSize(float fontSize);
    float getFontSize() const { return m_style.fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_style.dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_style.horizontalAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_style.verticalAlignment; }

    // A stroke of `width` points in `color` around every glyph, drawn under the glyphs. It does
    // not change the content size. The colour's alpha is multiplied by the label's opacity.
    void enableOutline(Color4B color, float width);
    void disableOutline();
    bool isOutlineEnabled() const { return m_outlineWidth > 0; }
    Color4B getOutlineColor() const { return m_outlineColor; }
    float getOutlineWidth() const { return m_outlineWidth; }

    bool isFontLoaded() const { return static_cast<bool>(m_font); }
    Font* getFont() const { return m_font.get(); }
    // Where the characters went (lines, glyph pen positions, box).
    const TextLayoutResult& getLayout() const { return m_layout; }
    std::size_t getLineCount() const { return m_layout.lines.size(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // The glyph quads `draw` submits, in node space, each with its atlas page (outline quads
    // first); made when needed. White, untinted: `draw` applies colour and opacity.
    struct GlyphQuads {
        Texture2D* page = nullptr;
        bool outline = false;
        std::vector<Quad> quads;
    };
    const std::vector<GlyphQuads>& getGlyphQuads();

private:
    void relayout();
    void buildQuads();

    std::string m_text;
    std::u32string m_codePoints;
    std::string m_fontName;
    RefPtr<Font> m_font;
    TextStyle m_style;
    TextLayoutResult m_layout;

    Color4B m_outlineColor = Color4B(0, 0, 0, 255);
    float m_outlineWidth = 0;

    bool m_quadsDirty = true;
    float m_quadsScaleFactor = 0;
    std::vector<GlyphQuads> m_glyphQuads;
    std::vector<Quad> m_scratch;
};

} // namespace engine
