// The seam between the scene graph and whatever turns it into pixels. The core visits the node
// tree and submits textured, coloured quads in draw order; the drawing half implements `Renderer`
// with OpenGL ES 2 (batching consecutive quads that share a texture and blend mode), and tests can
// implement it to record what was drawn. Nothing here needs a GL context.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>

namespace engine {

// An image that sprites draw from. The drawing half derives the GL texture from it; headless code
// may make one of any pixel size with no pixels at all (`createPlaceholder`).
class Texture2D : public Ref {
public:
    static RefPtr<Texture2D> createPlaceholder(int pixelsWide, int pixelsHigh);

    int getPixelsWide() const { return m_pixelsWide; }
    int getPixelsHigh() const { return m_pixelsHigh; }
    // Colour channels already multiplied by alpha (PNGs loaded by the engine are).
    bool hasPremultipliedAlpha() const { return m_premultipliedAlpha; }
    // Counts every change of the pixels after the texture was made (an edited region, a render
    // target drawn into), so a picture composed from it knows when it is stale.
    std::uint64_t getContentVersion() const { return m_contentVersion; }
    void markContentChanged() { ++m_contentVersion; }

protected:
    Texture2D(int pixelsWide, int pixelsHigh, bool premultipliedAlpha)
        : m_pixelsWide(pixelsWide), m_pixelsHigh(pixelsHigh), m_premultipliedAlpha(premultipliedAlpha)
    {
    }

private:
    int m_pixelsWide;
    int m_pixelsHigh;
    bool m_premultipliedAlpha;
    std::uint64_t m_contentVersion = 0;
};

// Blend factors, with the numeric values of the GL enums (so the core needs no GL header).
struct BlendFunc {
    std::uint32_t src;
    std::uint32_t dst;

    static constexpr std::uint32_t kZero = 0;
    static constexpr std::uint32_t kOne = 1;
    static constexpr std::uint32_t kSrcAlpha = 0x0302;
    static constexpr std::uint32_t kOneMinusSrcAlpha = 0x0303;

    static constexpr BlendFunc premultiplied() { return {kOne, kOneMinusSrcAlpha}; }
    static constexpr BlendFunc straightAlpha() { return {kSrcAlpha, kOneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {kSrcAlpha, kOne}; }
    // The source replaces what was there.
    static constexpr BlendFunc replace() { return {kOne, kZero}; }
    constexpr bool operator==(const BlendFunc&) const = default;

    // Whether a fragment of this colour (the vertex colour; a texel can only lower it) leaves
    // every pixel as it was: no alpha, and a blend that then adds nothing and keeps the
    // destination. Such a quad is worth nothing but the rasteriser's time.
    constexpr bool leavesUnchanged(Color4B color) const
    {
        if (color.a != 0 || (dst != kOneMinusSrcAlpha && dst != kOne)) {
            return false;
        }
        return src == kSrcAlpha || src == kZero ||
               (src == kOne && color.r == 0 && color.g == 0 && color.b == 0);
    }
};

// One vertex in world (design-point) coordinates, with a colour that multiplies the texel and a
// texture coordinate in 0…1 (v = 0 at the top row of the image).
struct Vertex {
    Vec2 position;
    Color4B color;
    float u = 0;
    float v = 0;
};

// A quad as two triangles: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Quads drawn in order; a null texture draws flat colour.
    virtual void submitQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, std::size_t count) = 0;
    // Room for one more quad (four vertices: bottom-left, bottom-right, top-left, top-right) at the
    // end of what was submitted, when it joins the run before it; the caller fills all four before
    // its next call on this renderer. Null when there is no such room: then submit the quad. This
    // spares the common sprite building a quad and having it copied, and while the renderer keeps
    // a stretch of room open it costs no virtual call.
    Vertex* appendQuad(Texture2D* texture, BlendFunc blend)
    {
        if (texture == m_roomTexture && blend == m_roomBlend && m_roomNext != m_roomEnd) {
            Vertex* out = m_roomNext;
            m_roomNext += 4;
            *m_roomRunVertices += 4;
            *m_roomTotalVertices += 4;
            return out;
        }
        return appendQuadSlowly(texture, blend);
    }
    // Arbitrary triangles (radial progress, fans), indices into `vertices`.
    virtual void submitTriangles(Texture2D* texture, BlendFunc blend, const Vertex* vertices,
                                 std::size_t vertexCount, const std::uint16_t* indices,
                                 std::size_t indexCount) = 0;
    // Clips everything submitted until the matching pop to a world rectangle (intersected with
    // the enclosing clip).
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    // Everything submitted so far in this frame is a backdrop that the next submissions cover
    // (a dimming layer over the screen beneath a list or a box): a renderer may keep its picture
    // and show that again, instead of drawing it anew, for as long as the same is submitted.
    virtual void closeBackdrop() {}
    // The quad submitted last draws every pixel inside this world rectangle at full alpha, so what
    // was drawn there before it no longer shows: a renderer may leave that out. Only a promise
    // about that quad (its picture is opaque there, its colour at full alpha, its blend keeps
    // nothing of what is under a fully opaque fragment); the clip in force applies to it.
    virtual void coverOpaque(const Rect& worldRect) { (void)worldRect; }

    // Nodes leave out the quads that cannot change a pixel (BlendFunc::leavesUnchanged); off, they
    // submit them all the same (a benchmark measures what leaving them out spares).
    void setLeavesOutInvisible(bool leaveOut) { m_leavesOutInvisible = leaveOut; }
    bool leavesOutInvisible() const { return m_leavesOutInvisible; }

protected:
    // Answers room for one quad and may open more (`openQuadRoom`); null when there is none.
    virtual Vertex* appendQuadSlowly(Texture2D* texture, BlendFunc blend)
    {
        (void)texture;
        (void)blend;
        return nullptr;
    }
    // The next quads of `texture` and `blend` go to [next, end) (a whole number of quads), and each
    // adds four to both counters. The renderer closes the room before anything else changes them.
    void openQuadRoom(Texture2D* texture, BlendFunc blend, Vertex* next, Vertex* end,
                      std::uint32_t* runVertices, std::size_t* totalVertices)
    {
        m_roomTexture = texture;
        m_roomBlend = blend;
        m_roomNext = next;
        m_roomEnd = end;
        m_roomRunVertices = runVertices;
        m_roomTotalVertices = totalVertices;
    }
    void closeQuadRoom() { m_roomNext = m_roomEnd = nullptr; }

private:
    bool m_leavesOutInvisible = true;
    Texture2D* m_roomTexture = nullptr;
    BlendFunc m_roomBlend{};
    Vertex* m_roomNext = nullptr;
    Vertex* m_roomEnd = nullptr;
    std::uint32_t* m_roomRunVertices = nullptr;
    std::size_t* m_roomTotalVertices = nullptr;
};

} // namespace engine
