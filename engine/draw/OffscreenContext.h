// A GL ES 2 context with no window: EGL on Mesa's surfaceless platform (software rendering with
// llvmpipe when there is no GPU), drawing into an offscreen framebuffer of a chosen pixel size.
// Used by the headless screenshots and by the tests that draw real pixels.
//
// Only one context is meant to live at a time (see GLContext.h). Main thread only.
#pragma once

#include "engine/draw/Image.h"

#include <memory>
#include <string>

namespace engine {

class OffscreenContext {
public:
    // Null, with one log line saying why, when EGL or GLES2 is not available.
    static std::unique_ptr<OffscreenContext> create(int pixelsWide, int pixelsHigh);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    // Makes the context current and binds its framebuffer.
    bool makeCurrent();
    // The framebuffer every frame draws into.
    unsigned getFramebuffer() const { return m_framebuffer; }
    // The whole framebuffer, top row first (as a PNG shows it).
    Image readPixels();
    // The GL renderer string ("llvmpipe …"), for logs.
    std::string getRendererName() const;

private:
    OffscreenContext() = default;
    bool init(int pixelsWide, int pixelsHigh);

    void* m_display = nullptr;
    void* m_context = nullptr;
    void* m_surface = nullptr;
    unsigned m_framebuffer = 0;
    unsigned m_colorTexture = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace engine
