// The seam between the scene graph and whatever turns it into pixels. The core visits the node
// tree and submits textured, coloured quads in draw order; the drawing half implements `Renderer`
// with OpenGL ES 2 (batching consecutive quads that share a texture and blend mode), and tests can
// implement it to record what was drawn. Nothing here needs a GL context.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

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

protected:
    Texture2D(int pixelsWide, int pixelsHigh, bool premultipliedAlpha)
        : m_pixelsWide(pixelsWide), m_pixelsHigh(pixelsHigh), m_premultipliedAlpha(premultipliedAlpha)
    {
    }

private:
    int m_pixelsWide;
    int m_pixelsHigh;
    bool m_premultipliedAlpha;
};

// Blend factors, with the numeric values of the GL enums (so the core needs no GL header).
struct BlendFunc {
    std::uint32_t src;
    std::uint32_t dst;

    static constexpr std::uint32_t kOne = 1;
    static constexpr std::uint32_t kSrcAlpha = 0x0302;
    static constexpr std::uint32_t kOneMinusSrcAlpha = 0x0303;

    static constexpr BlendFunc premultiplied() { return {kOne, kOneMinusSrcAlpha}; }
    static constexpr BlendFunc straightAlpha() { return {kSrcAlpha, kOneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {kSrcAlpha, kOne}; }
    constexpr bool operator==(const BlendFunc&) const = default;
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
    // spares the common sprite building a quad and having it copied.
    virtual Vertex* appendQuad(Texture2D* texture, BlendFunc blend)
    {
        (void)texture;
        (void)blend;
        return nullptr;
    }
    // Arbitrary triangles (radial progress, fans), indices into `vertices`.
    virtual void submitTriangles(Texture2D* texture, BlendFunc blend, const Vertex* vertices,
                                 std::size_t vertexCount, const std::uint16_t* indices,
                                 std::size_t indexCount) = 0;
    // Clips everything submitted until the matching pop to a world rectangle (intersected with
    // the enclosing clip).
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
};

}  // namespace engine
