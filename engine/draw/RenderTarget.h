// An offscreen picture to draw into: a GL framebuffer whose colour buffer is a texture, so what was
// drawn can then be shown by sprites (a scene captured for a transition, a layer composed once).
//
// GL counts rows from the bottom, so the captured picture lies upside down in its texture compared
// with a PNG: a sprite showing it is flipped vertically to appear upright. The texture is
// premultiplied (drawing straight-alpha pictures into a transparent target yields premultiplied
// colour). The framebuffer is made at the first draw (a GL context must be current then).
#pragma once

#include "engine/base/Ref.h"
#include "engine/draw/GLTexture.h"

#include <cstdint>

namespace engine {

class RenderTarget : public Ref {
public:
    // Null (logged) for a size outside 1..Image::kMaxSide.
    static RefPtr<RenderTarget> create(int pixelsWide, int pixelsHigh);
    ~RenderTarget() override;

    GLTexture* getTexture() const { return m_texture.get(); }
    int getPixelsWide() const { return m_texture->getPixelsWide(); }
    int getPixelsHigh() const { return m_texture->getPixelsHigh(); }

    // The GL framebuffer, made (with its texture) when needed; 0 when GL refused (logged).
    unsigned prepareFramebuffer();
    void forgetGLObject()
    {
        m_framebuffer = 0;
        m_generation = 0;
    }

private:
    explicit RenderTarget(RefPtr<GLTexture> texture) : m_texture(std::move(texture)) {}

    RefPtr<GLTexture> m_texture;
    unsigned m_framebuffer = 0;
    std::uint64_t m_generation = 0;
};

} // namespace engine
