// The GL surface a GL surface view gives its renderer, made headless: an EGL pbuffer of a pixel size
// with a new GLES2 context, current on the calling thread (the renderer's thread), on Mesa's
// surfaceless platform. The library is told nothing of it: that is the renderer natives' business.
// Destroying it takes the context and the surface away, as a phone does when the surface is lost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace jnitest {

class EglSurface {
public:
    // Null, with the reason in `why`, when EGL cannot make the surface or the context.
    static std::unique_ptr<EglSurface> create(int pixelsWide, int pixelsHigh, std::string* why);
    ~EglSurface();
    EglSurface(const EglSurface&) = delete;
    EglSurface& operator=(const EglSurface&) = delete;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    // Makes the context current again and binds the surface's own framebuffer.
    bool makeCurrent();
    // Ends a frame as a surface view does after its renderer drew: the swap (which also hands the
    // queued work to the driver).
    void swap();
    // The surface's pixels, RGBA, top row first (as a PNG holds them).
    std::vector<std::uint8_t> readPixels() const;
    // The GL error flag now (GL_NO_ERROR is 0), cleared.
    unsigned takeGLError() const;

private:
    EglSurface() = default;

    void* m_display = nullptr;
    void* m_context = nullptr;
    void* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
};

} // namespace jnitest
