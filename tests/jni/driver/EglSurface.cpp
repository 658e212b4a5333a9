/*
 * Gives tests an off-screen GLES2 target: an EGL display is found, then a config, a pbuffer and a
 * context are made in turn, and the context is made current on the calling thread. The handles go
 * into the object as they are created, so a failure partway lets the destructor release whatever
 * exists. Drawing, swapping and reading back all act on the context that is current, so they
 * belong on the thread that holds it.
 */
#include "EglSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <cstring>

namespace jnitest {
namespace {

EGLDisplay surfacelessDisplay()
{
    // Querying with no display asks for client extensions; an EGL without that feature answers
    // null, hence the check before the search.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        // An extension function has to be looked up at run time. If the lookup gives null, the
        // default display below is used.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

std::string failed(const char* what)
{
    // eglGetError also resets the error, so this has to run straight after the failing call,
    // before the destructor of the half-made object makes EGL calls of its own.
    char text[128];
    std::snprintf(text, sizeof text, "%s (EGL error 0x%x)", what, static_cast<unsigned>(eglGetError()));
    return text;
}

} // namespace

std::unique_ptr<EglSurface> EglSurface::create(int pixelsWide, int pixelsHigh, std::string* why)
{
    std::unique_ptr<EglSurface> made(new EglSurface());
    made->m_width = pixelsWide;
    made->m_height = pixelsHigh;
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) ||
        !eglBindAPI(EGL_OPENGL_ES_API)) {
        *why = failed("no EGL display with OpenGL ES");
        return nullptr;
    }
    // Stored only once the display is initialized; until then the destructor sees null and makes
    // no EGL call.
    made->m_display = display;
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Finding no match still counts as success for eglChooseConfig, so the count is checked too.
    // The channel sizes asked for are minimums.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0) {
        *why = failed("no RGBA8 pbuffer configuration for GLES2");
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, pixelsWide, EGL_HEIGHT, pixelsHigh, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        *why = failed("cannot make the pbuffer");
        return nullptr;
    }
    made->m_surface = surface;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    // No share context is given, so textures from an earlier surface don't exist here and have to
    // be uploaded again.
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        *why = failed("cannot make a GLES2 context");
        return nullptr;
    }
    made->m_context = context;
    if (!made->makeCurrent()) {
        *why = failed("cannot make the context current");
        return nullptr;
    }
    return made;
}

EglSurface::~EglSurface()
{
    auto display = static_cast<EGLDisplay>(m_display);
    if (!display) {
        return;
    }
    // A context that is still current is only marked for deletion, so it is released first and the
    // destroy calls can then take effect.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context) {
        eglDestroyContext(display, static_cast<EGLContext>(m_context));
    }
    if (m_surface) {
        eglDestroySurface(display, static_cast<EGLSurface>(m_surface));
    }
}

bool EglSurface::makeCurrent()
{
    auto surface = static_cast<EGLSurface>(m_surface);
    if (!eglMakeCurrent(static_cast<EGLDisplay>(m_display), surface, surface,
                        static_cast<EGLContext>(m_context))) {
        return false;
    }
    // A new context already has framebuffer 0 bound; this matters on a later call, when drawing
    // may have left another one bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void EglSurface::swap()
{
    // A pbuffer's swap changes nothing; the flush is what a window surface's swap also does.
    glFlush();
    eglSwapBuffers(static_cast<EGLDisplay>(m_display), static_cast<EGLSurface>(m_surface));
}

std::vector<std::uint8_t> EglSurface::readPixels() const
{
    const std::size_t row = static_cast<std::size_t>(m_width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(m_height));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows must be packed tightly to fit the buffer. With an alignment of 8 left set, a 721 pixel
    // row of 2884 bytes would be padded to 2888 and the read would overrun.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // GL returns the bottom row first, so rows are copied in reverse: at height 960, output row 0
    // comes from row 959 and row 959 from row 0.
    for (int y = 0; y < m_height; ++y) {
        std::memcpy(topDown.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(m_height - 1 - y) * row, row);
    }
    return topDown;
}

unsigned EglSurface::takeGLError() const
{
    return glGetError();
}

} // namespace jnitest
