/*
 * Pairs a canvas texture with a framebuffer that belongs to one GL context. Creation makes only
 * the texture object and needs no context; the framebuffer is built when first asked for, reused
 * while the context generation stays the same, and rebuilt after it changes.
 */
#include "engine/draw/RenderTarget.h"

#include "engine/base/Log.h"
#include "engine/draw/GLContext.h"

#include <GLES2/gl2.h>

namespace engine {

RefPtr<RenderTarget> RenderTarget::create(int pixelsWide, int pixelsHigh)
{
    RefPtr<GLTexture> texture = GLTexture::createEmpty(pixelsWide, pixelsHigh);
    if (!texture) {
        return nullptr;
    }
    texture->setDrawnOnGPU(true);
    return RefPtr<RenderTarget>::adopt(new RenderTarget(std::move(texture)));
}

RenderTarget::~RenderTarget()
{
    // A framebuffer of an earlier context went with it, and its number may now name another
    // object.
    if (m_framebuffer != 0 && m_generation == GLContext::currentGeneration()) {
        glDeleteFramebuffers(1, &m_framebuffer);
    }
}

unsigned RenderTarget::prepareFramebuffer()
{
    std::uint64_t generation = GLContext::currentGeneration();
    if (generation == 0) {
        return 0;
    }
    if (m_framebuffer != 0 && m_generation == generation) {
        return m_framebuffer;
    }
    // The texture must have a GL name before it can be attached.
    unsigned texture = m_texture->prepareForDrawing();
    if (texture == 0) {
        return 0;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // A name left from an earlier context is dropped, not deleted.
    m_framebuffer = 0;
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Restored before the status is examined, so success and failure both leave the caller's
    // framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logError("RenderTarget: %dx%d framebuffer incomplete (0x%x)", getPixelsWide(), getPixelsHigh(),
                 status);
        glDeleteFramebuffers(1, &m_framebuffer);
        m_framebuffer = 0;
        return 0;
    }
    m_generation = generation;
    return m_framebuffer;
}

} // namespace engine
