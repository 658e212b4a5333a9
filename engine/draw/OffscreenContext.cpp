/*
 * Makes an OpenGL ES 2 context without a window and gives it a texture-backed framebuffer to draw
 * into, whose pixels can be read back as an Image. Setup goes strictly in order: display, API,
 * configuration, context, surface if needed, make current, then the GL objects. Each EGL handle is
 * stored in its member as soon as it is valid, so the destructor can clean up after a setup that
 * stopped halfway. Drawing and reading back need this context to be current on the calling thread.
 */
#include "engine/draw/OffscreenContext.h"

#include "engine/base/Log.h"
#include "engine/draw/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <cstring>

namespace engine {
namespace {

// EGL's error as its name, for the one line that says what is missing.
const char* eglErrorName(EGLint error)
{
    switch (error) {
    case EGL_SUCCESS: return "no error";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    default: return "an unknown EGL error";
    }
}

// Finds a whole name in a space-separated list. Looking for EGL_KHR_image must not match inside
// EGL_KHR_image_base: there the next character is '_', so the search moves on. A null list, which
// EGL returns when it cannot answer, counts as having no extensions.
bool hasExtension(const char* list, const char* name)
{
    if (!list) {
        return false;
    }
    std::size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        bool startsWord = p == list || p[-1] == ' ';
        bool endsWord = p[length] == '\0' || p[length] == ' ';
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

// The surfaceless platform needs no display server at all; without the extension the default
// display is used, which honours EGL_PLATFORM=surfaceless in the environment.
EGLDisplay openDisplay()
{
    // Asked without a display, EGL lists the extensions of the client library itself, which is
    // what decides how a display may be opened. An EGL too old for this question returns null, and
    // the default display is used.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        // An extension function may not be exported by the library, so it is looked up at run
        // time; a null answer also falls back to the default display.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            // The platform's native display is the default one, null (EGL_DEFAULT_DISPLAY's type
            // is a pointer on Mesa but an integer in emscripten's headers).
            EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
            if (display != EGL_NO_DISPLAY) {
                return display;
            }
        }
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

} // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(int pixelsWide, int pixelsHigh)
{
    std::unique_ptr<OffscreenContext> context(new OffscreenContext());
    // On failure the half-built object is destroyed on return, and its destructor releases
    // whatever init had obtained.
    if (!context->init(pixelsWide, pixelsHigh)) {
        return nullptr;
    }
    return context;
}

bool OffscreenContext::init(int pixelsWide, int pixelsHigh)
{
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > Image::kMaxSide || pixelsHigh > Image::kMaxSide) {
        logError("OffscreenContext: size %dx%d is outside 1..%d", pixelsWide, pixelsHigh, Image::kMaxSide);
        return false;
    }
    m_width = pixelsWide;
    m_height = pixelsHigh;
    EGLDisplay display = openDisplay();
    EGLint major = 0;
    EGLint minor = 0;
    // Initializing a display that is already initialized does no harm, so several contexts can
    // share the one EGL hands out.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        logError("OffscreenContext: no OpenGL ES 2 without a display: no EGL driver starts (%s); is Mesa's "
                 "EGL (libegl-mesa0) installed?",
                 eglErrorName(eglGetError()));
        return false;
    }
    // Stored only once it is initialized: the destructor does nothing at all without a display.
    m_display = display;
    // The bound API is what eglCreateContext creates a context for, so this has to come first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        logError(
            "OffscreenContext: EGL has no OpenGL ES (%s); is Mesa's GL driver (libgl1-mesa-dri) installed?",
            eglErrorName(eglGetError()));
        return false;
    }
    // With this extension a context can be made current with no surface at all; otherwise the
    // pbuffer below stands in.
    bool surfaceless = hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    // Attribute and value pairs, closed by EGL_NONE. The colour sizes are minimums, and the
    // pbuffer bit is there for the fallback surface.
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
    EGLint configCount = 0;
    // EGL reports success even when nothing matches, hence the test of the count. With surfaceless
    // support a null configuration is still passed on, and context creation decides whether the
    // driver takes it; a pbuffer cannot do without one.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount == 0) {
        config = nullptr;
    }
    if (!config && !surfaceless) {
        logError("OffscreenContext: no EGL configuration for OpenGL ES 2 (%s)", eglErrorName(eglGetError()));
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        logError("OffscreenContext: cannot create an OpenGL ES 2 context (%s); is Mesa's GL driver "
                 "(libgl1-mesa-dri) installed?",
                 eglErrorName(eglGetError()));
        return false;
    }
    m_context = context;
    if (!surfaceless) {
        // Old EGL: a tiny pbuffer just to have something to make current.
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (surface == EGL_NO_SURFACE) {
            logError("OffscreenContext: cannot create a pbuffer (%s)", eglErrorName(eglGetError()));
            return false;
        }
        m_surface = surface;
    }
    // Every GL call below needs a current context. On the surfaceless path m_surface has not been
    // set here, so no surface is bound.
    if (!eglMakeCurrent(display, m_surface, m_surface, context)) {
        logError("OffscreenContext: cannot make the context current (%s)", eglErrorName(eglGetError()));
        return false;
    }
    // Announced once the context is current; willDestroy in the destructor is its counterpart.
    GLContext::didCreate();

    // The picture lives in this texture, so its size does not depend on the surface, which is 1 ×
    // 1 at most. Without mipmaps the default minifying filter would make the texture incomplete
    // when sampled, and ES 2 also demands edge clamping for sides that are not powers of two.
    glGenTextures(1, &m_colorTexture);
    glBindTexture(GL_TEXTURE_2D, m_colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer reserves storage without filling it; the clear at the end gives it defined
    // contents.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logError("OffscreenContext: %dx%d framebuffer incomplete (0x%x)", m_width, m_height, status);
        return false;
    }
    // A context's viewport starts at the size of its first surface, 1 × 1 with the pbuffer, so it
    // is set to the full picture. The framebuffer stays bound, ready for drawing in opaque black.
    glViewport(0, 0, m_width, m_height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

OffscreenContext::~OffscreenContext()
{
    auto display = static_cast<EGLDisplay>(m_display);
    if (!display) {
        return;
    }
    if (m_context) {
        // GL deletes act on whichever context is current, so names are deleted only when that is
        // this one; elsewhere the same numbers could belong to other objects. Otherwise the
        // texture and framebuffer go with the context, which shares its objects with no other.
        if (GLContext::isAlive() && eglGetCurrentContext() == m_context) {
            glDeleteFramebuffers(1, &m_framebuffer);
            glDeleteTextures(1, &m_colorTexture);
            GLContext::willDestroy();
        }
        // EGL puts off destroying a context or surface while it is current, so both are released
        // first.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(m_context));
    }
    if (m_surface) {
        eglDestroySurface(display, static_cast<EGLSurface>(m_surface));
    }
    // The display is shared by the process (EGL hands the same one out again); terminating it
    // would pull it from under any other context.
}

bool OffscreenContext::makeCurrent()
{
    auto display = static_cast<EGLDisplay>(m_display);
    auto surface = static_cast<EGLSurface>(m_surface);
    if (!eglMakeCurrent(display, surface, surface, static_cast<EGLContext>(m_context))) {
        logError("OffscreenContext: cannot make the context current (%s)", eglErrorName(eglGetError()));
        return false;
    }
    // Rebinding sends drawing to the texture again, whatever framebuffer was bound in this context
    // before. The viewport is left as it was.
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    return true;
}

Image OffscreenContext::readPixels()
{
    Image image(m_width, m_height);
    GLint previous = 0;
    // The caller's framebuffer is put back afterwards, so a read in the middle of drawing to
    // another target does not redirect what follows.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // Image rows have no padding, so GL is told to add none; it then writes exactly width × height
    // × 4 bytes, the size of the image. The setting stays at 1 afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, image.getData());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL returns the bottom row first, while Image counts rows from the top.
    image.flipVertically();
    return image;
}

std::string OffscreenContext::getRendererName() const
{
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString gives null when it fails, as without a current context, and a std::string cannot
    // be built from null.
    return name ? name : "";
}

} // namespace engine
