// The OpenGL ES 2 renderer: executes the batched draw commands of a frame with one shader, one
// streamed vertex buffer and a shared quad index buffer, so a run of sprites that share a texture
// and blend mode costs one draw call.
//
// A frame: `beginFrame` (viewport, world size, clear), the Director's `drawScene(renderer)`,
// `endFrame` (everything is drawn). World coordinates are design points, y up, mapped onto the
// whole viewport. Clip rectangles become scissor boxes. Drawing into a render target
// (`beginRenderTarget` … `endRenderTarget`) may happen inside or outside a frame.
//
// A dimming layer under a list or a box closes the frame's backdrop (Renderer::closeBackdrop): the
// renderer copies the framebuffer there and, while the same is submitted before that point,
// shows the copy instead; where quads of it moved or changed, it draws only the boxes of pixels
// around them anew over the copy. The picture is the same either way, pixel for pixel. Where a
// quad submitted later in the frame covers the copy opaquely (Renderer::coverOpaque: the list's
// panel), the copy is not shown there, since those pixels end as that quad draws them whatever
// was under it.
//
// Needs a current GL context from the first `beginFrame` on; the GL objects are made then.
// Flat colour (a null texture) draws from a white texel; a texture without pixels (a placeholder
// made headless) draws as flat colour too.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/draw/BatchRenderer.h"
#include "engine/draw/GLTexture.h"
#include "engine/draw/Image.h"
#include "engine/draw/RenderTarget.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class GLRenderer : public BatchRenderer {
public:
    struct FrameStats {
        unsigned drawCalls = 0;
        unsigned quads = 0;
        unsigned triangles = 0;
        unsigned textureBinds = 0;
        // Commands left out because they lie wholly outside their target or clip.
        unsigned commandsOutside = 0;
        // Fragments the GPU was asked to shade: the pixel area of every quad and triangle drawn,
        // after cutting it to its target and clip. Opaque ones are flat colour at full alpha and
        // backdrop pictures; the others blend with what is under them.
        double fragmentsOpaque = 0;
        double fragmentsBlended = 0;
        // Backdrops (Renderer::closeBackdrop) shown from their kept picture, and drawn anew
        // (then copied into the picture) because much of them changed.
        unsigned backdropsReused = 0;
        unsigned backdropsDrawn = 0;
        // Backdrops shown from their picture with the part that changed drawn anew over it.
        unsigned backdropsUpdated = 0;
        // Pixels copied from the framebuffer into a backdrop's picture.
        double pixelsCopied = 0;
        // Fragments of a backdrop's picture left out under an opaque quad drawn later.
        double fragmentsCovered = 0;

        double fragments() const { return fragmentsOpaque + fragmentsBlended; }
    };

    GLRenderer();
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Starts a frame in the framebuffer bound now (the window's, or an offscreen one), whose size
    // is `viewportPixels`; `worldSize` (design points) spans it. Clears to `clearColor` unless it
    // is empty. False (logged once) when the GL objects cannot be made.
    bool beginFrame(int viewportWidth, int viewportHeight, Size worldSize,
                    std::optional<Color4B> clearColor = Color4B(0, 0, 0, 255));
    // The same into the part of the framebuffer whose lower-left pixel is (`viewportX`,
    // `viewportY`), as GL counts: a window that keeps the game's aspect draws it between bars. The
    // clear still covers the whole framebuffer, so the bars are `clearColor`.
    bool beginFrameAt(int viewportX, int viewportY, int viewportWidth, int viewportHeight, Size worldSize,
                      std::optional<Color4B> clearColor = Color4B(0, 0, 0, 255));
    // Draws what is still pending and closes the frame's statistics.
    void endFrame();
    // Draws what was submitted so far (in order) and forgets it.
    void flush();

    // Draws into `target` until the matching end: its pixels span `worldSize` design points,
    // cleared to `clearColor` unless empty. The enclosing clip does not apply inside. Nested
    // targets are allowed. False (logged) for a null target or without GL.
    bool beginRenderTarget(RenderTarget* target, Size worldSize,
                           std::optional<Color4B> clearColor = Color4B(0, 0, 0, 0));
    void endRenderTarget();

    // Pixels of the framebuffer bound now, in framebuffer pixels from the bottom-left as GL counts;
    // answered top row first. Draws what is pending first.
    Image readPixels(int x, int y, int width, int height);

    // Keeps the picture of a frame's backdrop and shows it again while the same is submitted
    // before it closes. On by default; off draws every backdrop anew (tests compare the two).
    void setBackdropReuse(bool reuse);
    bool isBackdropReuse() const { return m_backdropReuse; }
    // Ends the backdrop of this frame: everything submitted so far (see Renderer::closeBackdrop).
    // Only the first in a frame counts, and only while nothing of the frame has been drawn yet,
    // outside render targets.
    void closeBackdrop() override;
    // While the picture of the frame's backdrop waits to be drawn, the largest rectangle reported
    // is left out of it (the whole pixels inside the rectangle and the clip in force).
    void coverOpaque(const Rect& worldRect) override;

    // The last finished frame's figures (the one in progress while inside a frame).
    const FrameStats& getLastFrameStats() const { return m_lastStats; }
    const FrameStats& getCurrentStats() const { return m_stats; }
    bool isInFrame() const { return m_inFrame; }

    // Forgets every GL object (the context is gone); the next frame makes them again.
    void forgetGLObjects();

    // When the pending batch is drawn. A software rasteriser (Mesa's llvmpipe) works on other
    // threads, so handing it each few thousand quads as soon as they are batched lets it draw
    // while the scene is still being visited; a tiling GPU would rather see the frame once.
    enum class FlushPolicy {
        // Streaming on a software rasteriser, once per frame otherwise (decided per context).
        Automatic,
        AtFrameEnd,
        Streaming,
    };
    void setFlushPolicy(FlushPolicy policy);
    bool isStreaming() const { return m_streaming; }
    // Vertices batched before a streaming renderer draws them.
    static constexpr std::size_t kStreamingVertices = 8192;

    // The renderer that began the latest frame and still exists (render textures draw with it,
    // also between frames); null before any frame.
    static GLRenderer* getCurrent();

private:
    void onPendingFull() override;

    struct Target {
        unsigned framebuffer = 0;
        int viewportX = 0;
        int viewportY = 0;
        int viewportWidth = 0;
        int viewportHeight = 0;
        Size worldSize;
        std::vector<Rect> clipStack;
    };

    bool ensureGLObjects();
    void deleteGLObjects();
    void applyTarget(const Target& target);
    void execute(const DrawCommand& command);
    void bindTexture(Texture2D* texture);
    void setBlend(BlendFunc blend);
    void setScissor(bool clipped, const Rect& worldRect);

    std::uint64_t m_generation = 0;
    bool m_failed = false;
    unsigned m_program = 0;
    int m_projectionLocation = -1;
    int m_textureLocation = -1;
    unsigned m_vertexBuffer = 0;
    unsigned m_quadIndexBuffer = 0;
    unsigned m_triangleIndexBuffer = 0;
    unsigned m_whiteTexture = 0;

    Target m_current;
    std::vector<Target> m_targetStack;
    // For each open target: whether its begin had to open a frame (drawing outside a frame).
    std::vector<bool> m_openedFrameForTarget;
    bool m_inFrame = false;

    // GL state as last set, so unchanged state is not set again.
    unsigned m_boundTexture = 0;
    bool m_blendKnown = false;
    BlendFunc m_blend{};
    bool m_scissorOn = false;
    int m_scissorBox[4] = {0, 0, 0, 0};
    bool m_loggedPlaceholder = false;
    FlushPolicy m_flushPolicy = FlushPolicy::Automatic;
    bool m_softwareRasteriser = false;
    bool m_streaming = false;

    // What a kept backdrop picture was made from: the frame's start and every command, vertex
    // and index submitted before the backdrop closed, and the versions of the textures drawn.
    struct Backdrop {
        RefPtr<GLTexture> picture;
        std::uint64_t generation = 0;
        unsigned framebuffer = 0;
        int viewport[4] = {0, 0, 0, 0};
        Size worldSize;
        std::optional<Color4B> clearColor;
        std::vector<DrawCommand> commands;
        std::vector<std::uint64_t> textureVersions;
        std::vector<Vertex> vertices;
        std::vector<std::uint16_t> indices;
    };
    // A rectangle of the viewport's pixels, from its lower-left corner as GL counts.
    struct PixelBox {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // Whether this frame starts as the kept picture's did (target, viewport, world, clear).
    bool backdropSetUpAlike() const;
    // Boxes of pixels where the pending backdrop differs from the kept one (empty: nowhere); none
    // when it differs in more than its vertices and textures (other commands, clips): all of it.
    std::optional<std::vector<PixelBox>> changedPixels() const;
    static void mergeBoxes(std::vector<PixelBox>& boxes);
    void rememberBackdrop();
    // Draws the pending backdrop and copies the whole of it into the picture.
    void keepBackdrop();
    // Draws the picture, then the pending backdrop inside each box only, and copies those boxes.
    void updateBackdrop(const std::vector<PixelBox>& boxes);
    // Draws what is pending, keeping it pending.
    void drawPending();
    // Viewport pixels per design point across (or up).
    float scaleOf(bool horizontal) const;
    // A clip rectangle of the world in framebuffer pixels: left, bottom, right, top.
    std::array<int, 4> clipPixels(const Rect& worldRect) const;
    // Turns the scissor test on for the box between those corners (empty when they cross),
    // calling GL only for what changed.
    void applyScissorBox(const std::array<int, 4>& corners);
    bool copyIntoPicture(const PixelBox& box);
    // The picture over the whole viewport: submitted after what is pending, or drawn at once,
    // ahead of it.
    void showBackdrop();
    // The picture's command drawn around the covered box only.
    void executePictureAround(const DrawCommand& command, const PixelBox& covered);
    Quad backdropQuad() const;
    void setLimitedScissor(bool clipped, const Rect& worldRect);

    // While set, every draw is cut to this framebuffer box (x, y, width, height) as well.
    std::optional<std::array<int, 4>> m_scissorLimit;
    bool m_backdropReuse = true;
    Backdrop m_backdrop;
    bool m_backdropValid = false;
    // This frame: its clear, whether anything was drawn yet, whether its backdrop closed.
    std::optional<Color4B> m_frameClear;
    bool m_drewInFrame = false;
    bool m_backdropClosed = false;
    // The previous frame closed a backdrop: streaming waits for this one's to close.
    bool m_expectBackdrop = false;
    // The pending command that shows the backdrop's picture, and the box of viewport pixels a
    // later opaque quad covers, left out of it.
    std::optional<std::size_t> m_pictureCommand;
    std::optional<PixelBox> m_coveredByOpaque;

    FrameStats m_stats;
    // Per command of the batch being flushed: whether it reaches the target at all.
    std::vector<bool> m_drawn;
    FrameStats m_lastStats;
};

} // namespace engine
