/*
 * Draws batched 2D commands through OpenGL ES 2 and can replay the unchanged bottom layer of a
 * frame from a picture. beginFrameAt readies the GL objects, resets the cached state and clears;
 * submitted commands then gather until a flush uploads and draws them. Render targets nest on a
 * stack that saves the outer target with its clips, with a flush at each switch. closeBackdrop
 * takes what is pending as the backdrop and shows, patches or retakes its picture. The cached
 * bindings, blend and scissor hold only while no other code changes GL state within the frame.
 */
#include "engine/draw/GLRenderer.h"

#include "engine/base/Log.h"
#include "engine/draw/GLContext.h"
#include "engine/draw/GLTexture.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kColorAttribute = 1;
constexpr GLuint kTexCoordAttribute = 2;
// Four vertices make a quad. The quad indices have 16 bits and count from a command's first
// vertex, so kMaxVerticesPerCommand must not exceed 65536, or the cast in ensureGLObjects would
// wrap.
constexpr std::uint32_t kQuadsPerIndexBuffer = BatchRenderer::kMaxVerticesPerCommand / 4;

// World points become clip space with one multiply-add.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Returns 0 on failure, after logging the compiler's message; the failed shader is already deleted
// then, so the caller owns only a nonzero result.
GLuint compileShader(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char message[512] = {};
        glGetShaderInfoLog(shader, sizeof(message), nullptr, message);
        logError("GLRenderer: %s shader does not compile: %s",
                 kind == GL_VERTEX_SHADER ? "vertex" : "fragment", message);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint linkProgram()
{
    GLuint vertex = compileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute numbers take effect at the next link, so they are bound before glLinkProgram.
    // beginFrameAt and execute then use the constants without asking the program.
    glBindAttribLocation(program, kPositionAttribute, "a_position");
    glBindAttribLocation(program, kColorAttribute, "a_color");
    glBindAttribLocation(program, kTexCoordAttribute, "a_texCoord");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char message[512] = {};
        glGetProgramInfoLog(program, sizeof(message), nullptr, message);
        logError("GLRenderer: shader program does not link: %s", message);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Set by beginFrameAt, even when that fails, and left in place after endFrame. The destructor
// clears it so that getCurrent does not return a dead renderer.
GLRenderer* g_currentRenderer = nullptr;

// Rects that do not meet get a size of 0, not a negative one: spans 0 to 10 and 15 to 20 give minX
// 15, maxX 10 and a width of max(-5, 0) = 0.
Rect intersect(const Rect& a, const Rect& b)
{
    const float minX = std::max(a.getMinX(), b.getMinX());
    const float minY = std::max(a.getMinY(), b.getMinY());
    const float maxX = std::min(a.getMaxX(), b.getMaxX());
    const float maxY = std::min(a.getMaxY(), b.getMaxY());
    return Rect(minX, minY, std::max(maxX - minX, 0.0f), std::max(maxY - minY, 0.0f));
}

} // namespace

GLRenderer::GLRenderer() = default;

GLRenderer* GLRenderer::getCurrent()
{
    return g_currentRenderer;
}

// GL objects are deleted only while the context that made them is alive; later the same names
// could belong to objects of a newer context.
GLRenderer::~GLRenderer()
{
    if (g_currentRenderer == this) {
        g_currentRenderer = nullptr;
    }
    if (m_generation != 0 && m_generation == GLContext::currentGeneration()) {
        deleteGLObjects();
    }
}

// Drops the names without a GL call, so it may run with no context. With m_generation 0 the next
// ensureGLObjects builds everything anew, and until then drawPending and readPixels do nothing.
void GLRenderer::forgetGLObjects()
{
    m_generation = 0;
    m_program = 0;
    m_vertexBuffer = m_quadIndexBuffer = m_triangleIndexBuffer = 0;
    m_whiteTexture = 0;
    m_failed = false;
}

void GLRenderer::deleteGLObjects()
{
    glDeleteProgram(m_program);
    GLuint buffers[] = {m_vertexBuffer, m_quadIndexBuffer, m_triangleIndexBuffer};
    glDeleteBuffers(3, buffers);
    glDeleteTextures(1, &m_whiteTexture);
    forgetGLObjects();
}

// Builds the program, buffers and white texture once per context generation; further calls in that
// generation return at once. m_generation is set last, so a failed link leaves it 0 and the next
// frame tries again.
bool GLRenderer::ensureGLObjects()
{
    std::uint64_t generation = GLContext::currentGeneration();
    if (generation == 0) {
        if (!m_failed) {
            logError("GLRenderer: no GL context is current");
            m_failed = true;
        }
        return false;
    }
    if (m_generation == generation) {
        return true;
    }
    forgetGLObjects();
    m_program = linkProgram();
    if (m_program == 0) {
        m_failed = true;
        return false;
    }
    m_projectionLocation = glGetUniformLocation(m_program, "u_projection");
    m_textureLocation = glGetUniformLocation(m_program, "u_texture");

    GLuint buffers[3] = {0, 0, 0};
    glGenBuffers(3, buffers);
    m_vertexBuffer = buffers[0];
    m_quadIndexBuffer = buffers[1];
    m_triangleIndexBuffer = buffers[2];

    // Every quad command draws from its own first vertex, so one index pattern serves them all.
    std::vector<std::uint16_t> indices(static_cast<std::size_t>(kQuadsPerIndexBuffer) * 6);
    for (std::uint32_t quad = 0; quad < kQuadsPerIndexBuffer; ++quad) {
        // Quad 3, for example, starts at vertex 12 and gets the indices 12, 13, 14, 14, 13, 15.
        auto v = static_cast<std::uint16_t>(quad * 4);
        std::uint16_t* out = &indices[static_cast<std::size_t>(quad) * 6];
        // bl, br, tl and tl, br, tr.
        out[0] = v;
        out[1] = static_cast<std::uint16_t>(v + 1);
        out[2] = static_cast<std::uint16_t>(v + 2);
        out[3] = static_cast<std::uint16_t>(v + 2);
        out[4] = static_cast<std::uint16_t>(v + 1);
        out[5] = static_cast<std::uint16_t>(v + 3);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);

    // One white texel replaces a missing picture, so the shader's product is the plain vertex
    // colour. The filters must be set: the default minifying filter expects mipmaps, and without
    // them the texture would be incomplete and sample as black.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string name = rendererName ? rendererName : "";
    m_softwareRasteriser = name.find("llvmpipe") != std::string::npos ||
                           name.find("softpipe") != std::string::npos ||
                           name.find("SwiftShader") != std::string::npos;
    // Under the Automatic policy the choice depends on m_softwareRasteriser, which is known only
    // now, so the policy is applied again.
    setFlushPolicy(m_flushPolicy);

    m_generation = generation;
    m_failed = false;
    return true;
}

void GLRenderer::setFlushPolicy(FlushPolicy policy)
{
    m_flushPolicy = policy;
    m_streaming =
        policy == FlushPolicy::Streaming || (policy == FlushPolicy::Automatic && m_softwareRasteriser);
    setPendingVertexLimit(m_streaming ? kStreamingVertices : 0);
}

// Acts only inside a frame and while streaming. Holding back rests on a forecast: m_expectBackdrop
// says that the last frame closed a backdrop, so a scene that stops closing one delays its
// streaming for a single frame.
void GLRenderer::onPendingFull()
{
    // A backdrop is reused only when nothing of the frame was drawn before it closed.
    const bool waitForBackdrop = m_backdropReuse && m_expectBackdrop && !m_backdropClosed;
    if (m_inFrame && m_streaming && !waitForBackdrop) {
        flush();
        // Starts the rasteriser on what it has while the rest is batched.
        glFlush();
    }
}

bool GLRenderer::beginFrame(int viewportWidth, int viewportHeight, Size worldSize,
                            std::optional<Color4B> clearColor)
{
    return beginFrameAt(0, 0, viewportWidth, viewportHeight, worldSize, clearColor);
}

// Opens a frame in whatever framebuffer is bound now. The viewport is in framebuffer pixels from
// the lower left, and without clearColor the old pixels stay. On false no frame is open, and
// endFrame then merely discards what was submitted.
bool GLRenderer::beginFrameAt(int viewportX, int viewportY, int viewportWidth, int viewportHeight,
                              Size worldSize, std::optional<Color4B> clearColor)
{
    if (m_inFrame) {
        logWarning("GLRenderer: beginFrame inside a frame; closing the open one");
        endFrame();
    }
    // Commands left from before, and the marks that refer to them, go first: a stale
    // m_pictureCommand would point at some command of the new batch.
    discardCommands();
    m_stats = FrameStats();
    m_frameClear = clearColor;
    m_drewInFrame = false;
    m_backdropClosed = false;
    m_pictureCommand.reset();
    m_coveredByOpaque.reset();
    g_currentRenderer = this;
    if (!ensureGLObjects()) {
        return false;
    }
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    m_current = Target();
    m_current.framebuffer = static_cast<unsigned>(framebuffer);
    m_current.viewportX = viewportX;
    m_current.viewportY = viewportY;
    m_current.viewportWidth = viewportWidth;
    m_current.viewportHeight = viewportHeight;
    m_current.worldSize = worldSize;
    m_targetStack.clear();
    m_openedFrameForTarget.clear();

    // Other code may have used the context since the last frame: assume nothing about its state.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(m_program);
    glUniform1i(m_textureLocation, 0);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kColorAttribute);
    glEnableVertexAttribArray(kTexCoordAttribute);
    m_boundTexture = 0;
    m_blendKnown = false;
    m_scissorOn = false;
    // Nor about its scissor box: a new context (after a lost one) starts with the whole surface,
    // and a box kept from the old one would skip the glScissor that the first clip needs.
    std::fill(std::begin(m_scissorBox), std::end(m_scissorBox), -1);
    applyTarget(m_current);
    // The scissor is off here and glClear ignores the viewport, so the clear reaches the whole
    // framebuffer, bars around a smaller viewport included.
    if (clearColor) {
        glClearColor(clearColor->r / 255.0f, clearColor->g / 255.0f, clearColor->b / 255.0f,
                     clearColor->a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    m_inFrame = true;
    return true;
}

// Maps the world to clip space from its lower left corner: with a world 400 wide, x 0 gives -1, x
// 200 gives 200 * 2/400 - 1 = 0 and x 400 gives 1. A width or height of 0 or less counts as 1,
// which avoids dividing by zero. The program must be in use, since glUniform4f acts on the current
// one.
void GLRenderer::applyTarget(const Target& target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(target.viewportX, target.viewportY, target.viewportWidth, target.viewportHeight);
    float width = target.worldSize.width > 0 ? target.worldSize.width : 1;
    float height = target.worldSize.height > 0 ? target.worldSize.height : 1;
    glUniform4f(m_projectionLocation, 2.0f / width, 2.0f / height, -1.0f, -1.0f);
}

// Draws what is pending, closes render targets left open, and passes the figures and the backdrop
// forecast on to the next frame. Without an open frame it only discards.
void GLRenderer::endFrame()
{
    if (!m_inFrame) {
        discardCommands();
        return;
    }
    flush();
    while (!m_targetStack.empty()) {
        logWarning("GLRenderer: a render target was left open at the end of the frame");
        endRenderTarget();
    }
    glDisable(GL_SCISSOR_TEST);
    m_scissorOn = false;
    m_lastStats = m_stats;
    m_inFrame = false;
    m_expectBackdrop = m_backdropClosed;
    if (!m_backdropClosed) {
        // The backdrop is gone (the list closed): its picture is not kept for later.
        m_backdropValid = false;
        m_backdrop.picture = nullptr;
    }
}

// Draws the batch but keeps it, so that updateBackdrop can run the same commands once for each
// changed box; flush adds the discard. The order is: cull, decode, upload, then draw the remaining
// commands in the order they were submitted.
void GLRenderer::drawPending()
{
    const std::vector<DrawCommand>& commands = getCommands();
    if (commands.empty()) {
        return;
    }
    if (m_generation == 0 || m_generation != GLContext::currentGeneration()) {
        // No frame was begun in a live context: nothing can be drawn.
        return;
    }
    // closeBackdrop reads this: once something of the frame is drawn, its backdrop can no longer
    // be taken as a picture.
    m_drewInFrame = m_drewInFrame || m_inFrame;
    std::span<const Vertex> vertices = getVertices();
    // Commands that cannot reach a pixel of the target (layers parked beside the screen until
    // they slide in) are neither drawn nor, above all, the reason to decode a picture.
    m_drawn.assign(commands.size(), true);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (coversNoPixel(commands[i], vertices, m_current.worldSize)) {
            m_drawn[i] = false;
            ++m_stats.commandsOutside;
        }
    }
    // Files first drawn in this frame are decoded together before the first of them is needed.
    std::vector<GLTexture*> undecoded;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& command = commands[i];
        auto* texture = dynamic_cast<GLTexture*>(command.texture.get());
        if (m_drawn[i] && texture && texture->needsDecoding() &&
            std::find(undecoded.begin(), undecoded.end(), texture) == undecoded.end()) {
            undecoded.push_back(texture);
        }
    }
    GLTexture::decodeInParallel(undecoded, [](GLTexture* texture) { texture->prepareForDrawing(); });
    // The preparing above may have bound textures unnoticed. A stale name equal to the white
    // texture's would make bindTexture skip a bind it needs.
    m_boundTexture = 0;
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // A fresh store each time: the driver need not wait for the previous frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    const std::vector<std::uint16_t>& indices = getIndices();
    if (!indices.empty()) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_triangleIndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                     indices.data(), GL_STREAM_DRAW);
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (!m_drawn[i]) {
            continue;
        }
        if (m_coveredByOpaque && m_pictureCommand == i) {
            executePictureAround(commands[i], *m_coveredByOpaque);
        } else {
            execute(commands[i]);
        }
    }
    // Drawn now: what is reported covered from here on lies over the picture already.
    m_pictureCommand.reset();
    m_coveredByOpaque.reset();
}

// Run before the target changes or pixels are read. The marks are reset here too, because
// drawPending returns early, without reaching its own resets, on an empty batch or a dead context.
void GLRenderer::flush()
{
    drawPending();
    discardCommands();
    m_pictureCommand.reset();
    m_coveredByOpaque.reset();
}

// Binds the picture's own texture, or the white texel when there is no picture, it is not a
// GLTexture, or preparing it gave 0. prepareForDrawing runs on each call for a GLTexture, but a
// bind is counted only when the name differs from the last one.
void GLRenderer::bindTexture(Texture2D* texture)
{
    if (auto* glTexture = dynamic_cast<GLTexture*>(texture)) {
        // Preparing binds the texture (uploading it first when it is not on the GPU yet).
        unsigned name = glTexture->prepareForDrawing();
        if (name != 0) {
            if (name != m_boundTexture) {
                ++m_stats.textureBinds;
            }
            m_boundTexture = name;
            return;
        }
    } else if (texture && !m_loggedPlaceholder) {
        logWarning("GLRenderer: a %dx%d texture without pixels is drawn as flat colour",
                   texture->getPixelsWide(), texture->getPixelsHigh());
        m_loggedPlaceholder = true;
    }
    if (m_boundTexture != m_whiteTexture) {
        glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
        ++m_stats.textureBinds;
        m_boundTexture = m_whiteTexture;
    }
}

void GLRenderer::setBlend(BlendFunc blend)
{
    if (!m_blendKnown || !(blend == m_blend)) {
        // Alpha always composes "over", so an opaque framebuffer stays opaque and a transparent
        // render target ends up holding premultiplied colour.
        glBlendFuncSeparate(blend.src, blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        m_blend = blend;
        m_blendKnown = true;
    }
}

// While m_scissorLimit is set, even an unclipped command must stay inside it, so the limit takes
// over both cases.
void GLRenderer::setScissor(bool clipped, const Rect& worldRect)
{
    if (m_scissorLimit) {
        setLimitedScissor(clipped, worldRect);
        return;
    }
    if (!clipped) {
        if (m_scissorOn) {
            glDisable(GL_SCISSOR_TEST);
            m_scissorOn = false;
        }
        return;
    }
    applyScissorBox(clipPixels(worldRect));
}

float GLRenderer::scaleOf(bool horizontal) const
{
    const float world = horizontal ? m_current.worldSize.width : m_current.worldSize.height;
    const int pixels = horizontal ? m_current.viewportWidth : m_current.viewportHeight;
    return world > 0 ? static_cast<float>(pixels) / world : 1;
}

// Returns corners, not a size: left, bottom, right, top in framebuffer pixels. Each edge is
// rounded by itself, so clips that meet in the world meet in pixels too. With a viewport 1000 wide
// on a world 400 wide the scale is 2.5: a clip from x 10 to 101 runs from 25 to 253, and one
// starting at 101 starts at 253, plus viewportX in each case.
std::array<int, 4> GLRenderer::clipPixels(const Rect& worldRect) const
{
    const float scaleX = scaleOf(true);
    const float scaleY = scaleOf(false);
    return {m_current.viewportX + static_cast<int>(std::lround(worldRect.getMinX() * scaleX)),
            m_current.viewportY + static_cast<int>(std::lround(worldRect.getMinY() * scaleY)),
            m_current.viewportX + static_cast<int>(std::lround(worldRect.getMaxX() * scaleX)),
            m_current.viewportY + static_cast<int>(std::lround(worldRect.getMaxY() * scaleY))};
}

// Corners in reverse order mean an empty overlap and give a size of 0, which lets nothing through;
// glScissor rejects negative sizes.
void GLRenderer::applyScissorBox(const std::array<int, 4>& corners)
{
    const int box[4] = {corners[0], corners[1], std::max(corners[2] - corners[0], 0),
                        std::max(corners[3] - corners[1], 0)};
    if (!m_scissorOn) {
        glEnable(GL_SCISSOR_TEST);
        m_scissorOn = true;
    }
    // GL keeps the box while the test is off, so an unchanged box needs no call when the test
    // comes on again.
    if (box[0] != m_scissorBox[0] || box[1] != m_scissorBox[1] || box[2] != m_scissorBox[2] ||
        box[3] != m_scissorBox[3]) {
        glScissor(box[0], box[1], box[2], box[3]);
        for (int i = 0; i < 4; ++i) {
            m_scissorBox[i] = box[i];
        }
    }
}

// Cuts the clip down to the limit, which is stored as x, y, width, height and turned into corners
// here. Limit {100, 50, 200, 100} with clip corners {150, 0, 400, 120} gives corners {150, 50,
// 300, 120}, a box of 150 by 70 pixels.
void GLRenderer::setLimitedScissor(bool clipped, const Rect& worldRect)
{
    const std::array<int, 4>& limit = *m_scissorLimit;
    std::array<int, 4> corners = {limit[0], limit[1], limit[0] + limit[2], limit[1] + limit[3]};
    if (clipped) {
        const std::array<int, 4> clip = clipPixels(worldRect);
        corners = {std::max(corners[0], clip[0]), std::max(corners[1], clip[1]),
                   std::min(corners[2], clip[2]), std::min(corners[3], clip[3])};
    }
    applyScissorBox(corners);
}

void GLRenderer::execute(const DrawCommand& command)
{
    bindTexture(command.texture.get());
    setBlend(command.blend);
    setScissor(command.clipped, command.clipRect);

    // Indices count from the command's first vertex, and OpenGL ES 2 has no base vertex for a
    // draw, so the attribute pointers are moved instead: with firstVertex 100, index 0 reads
    // vertex 100. The pointers refer to the vertex buffer that drawPending bound.
    auto offset = static_cast<std::uintptr_t>(command.firstVertex) * sizeof(Vertex);
    const auto* base = reinterpret_cast<const std::uint8_t*>(offset);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          base + offsetof(Vertex, position));
    glVertexAttribPointer(kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          base + offsetof(Vertex, color));
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          base + offsetof(Vertex, u));

    // Turns world areas into pixel counts for the figures: at a scale of 2.5 both ways, a quad of
    // 10 by 10 units counts 100 * 6.25 = 625 fragments.
    const double pixelsPerArea = static_cast<double>(scaleOf(true) * scaleOf(false));
    const std::span<const std::uint16_t> indices(getIndices().data(), getIndices().size());
    double opaqueArea = 0;
    double area = 0;
    if (m_scissorLimit) {
        // Only what lies inside the limit is shaded.
        const std::array<int, 4>& limit = *m_scissorLimit;
        // The limit is in framebuffer pixels, but areas are counted in world units from the
        // viewport's corner: the corner is taken off, then the scale divided out.
        const Rect box(static_cast<float>(limit[0] - m_current.viewportX) / scaleOf(true),
                       static_cast<float>(limit[1] - m_current.viewportY) / scaleOf(false),
                       static_cast<float>(limit[2]) / scaleOf(true),
                       static_cast<float>(limit[3]) / scaleOf(false));
        DrawCommand counted = command;
        counted.clipRect = command.clipped ? intersect(command.clipRect, box) : box;
        counted.clipped = true;
        area = coveredArea(counted, getVertices(), indices, m_current.worldSize, &opaqueArea);
    } else {
        area = coveredArea(command, getVertices(), indices, m_current.worldSize, &opaqueArea);
    }
    m_stats.fragmentsOpaque += opaqueArea * pixelsPerArea;
    m_stats.fragmentsBlended += (area - opaqueArea) * pixelsPerArea;

    if (command.kind == DrawCommand::Kind::Quads) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndexBuffer);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.getQuadCount() * 6), GL_UNSIGNED_SHORT,
                       nullptr);
        m_stats.quads += command.getQuadCount();
        m_stats.triangles += command.getQuadCount() * 2;
    } else {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_triangleIndexBuffer);
        auto indexOffset = static_cast<std::uintptr_t>(command.firstIndex) * sizeof(std::uint16_t);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(indexOffset));
        m_stats.triangles += command.indexCount / 3;
    }
    ++m_stats.drawCalls;
}

// Redirects drawing into a texture until endRenderTarget. Calls may nest; outside a frame this
// opens one of its own, which the matching end closes. After false nothing was pushed, so
// endRenderTarget must not follow.
bool GLRenderer::beginRenderTarget(RenderTarget* target, Size worldSize, std::optional<Color4B> clearColor)
{
    if (!target) {
        logError("GLRenderer: beginRenderTarget with no target");
        return false;
    }
    bool startedFrame = false;
    if (!m_inFrame) {
        // Drawing into a target outside a frame (a scene captured when a transition starts).
        GLint framebuffer = 0;
        if (!ensureGLObjects()) {
            return false;
        }
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        if (!beginFrame(viewport[2], viewport[3], worldSize, std::nullopt)) {
            return false;
        }
        startedFrame = true;
    }
    unsigned framebuffer = target->prepareFramebuffer();
    // A picture drawn from this texture before is stale now.
    target->getTexture()->markContentChanged();
    if (framebuffer == 0) {
        if (startedFrame) {
            endFrame();
        }
        return false;
    }
    // Pending commands were recorded for the outer target's world and viewport, so they are drawn
    // before m_current changes.
    flush();
    // The outer clips are in the outer target's world units and must not cut the drawing in here;
    // they wait in the saved Target.
    m_current.clipStack = takeClipStack();
    m_targetStack.push_back(std::move(m_current));
    m_current = Target();
    m_current.framebuffer = framebuffer;
    m_current.viewportWidth = target->getPixelsWide();
    m_current.viewportHeight = target->getPixelsHigh();
    m_current.worldSize = worldSize;
    applyTarget(m_current);
    if (m_scissorOn) {
        glDisable(GL_SCISSOR_TEST);
        m_scissorOn = false;
    }
    if (clearColor) {
        glClearColor(clearColor->r / 255.0f, clearColor->g / 255.0f, clearColor->b / 255.0f,
                     clearColor->a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Kept in step with m_targetStack, one entry for each open target, so that the matching end
    // knows whether to close the frame as well.
    m_openedFrameForTarget.push_back(startedFrame);
    return true;
}

void GLRenderer::endRenderTarget()
{
    if (m_targetStack.empty()) {
        logWarning("GLRenderer: endRenderTarget without a matching beginRenderTarget");
        return;
    }
    // Comes before m_current is replaced, since culling, scissor and projection still belong to
    // the inner target.
    flush();
    m_current = std::move(m_targetStack.back());
    m_targetStack.pop_back();
    restoreClipStack(std::move(m_current.clipStack));
    m_current.clipStack.clear();
    applyTarget(m_current);
    bool startedFrame = m_openedFrameForTarget.back();
    m_openedFrameForTarget.pop_back();
    if (startedFrame) {
        // A capture outside a frame is not a frame: the last frame's figures stay.
        FrameStats lastFrame = m_lastStats;
        // A frame opened for a capture has closed no backdrop, so endFrame also gives up the kept
        // picture, and the next backdrop is drawn whole.
        endFrame();
        m_lastStats = lastFrame;
    }
}

// Gives an empty Image for a size of 0 or less, or without live GL objects. x and y are
// framebuffer pixels from the lower left. Pending commands are flushed first so that they show in
// the result, and GL's bottom row first order is turned over at the end.
Image GLRenderer::readPixels(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0 || m_generation == 0 || m_generation != GLContext::currentGeneration()) {
        return Image();
    }
    flush();
    Image image(width, height);
    // Rows must follow each other without padding; an alignment of 8 left by other code would
    // stretch a row of 3 pixels from 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.getData());
    image.flipVertically();
    return image;
}

// ---- Backdrops ----------------------------------------------------------------------------

void GLRenderer::setBackdropReuse(bool reuse)
{
    m_backdropReuse = reuse;
    if (!reuse) {
        m_backdropValid = false;
        m_backdrop.picture = nullptr;
    }
}

// Everything pending now is the frame's backdrop. It works once per frame and outside render
// targets. If nothing changed, the picture alone is shown; small changes are patched into it;
// otherwise the commands are drawn and a new picture is taken.
void GLRenderer::closeBackdrop()
{
    if (!m_backdropReuse || !m_inFrame || m_backdropClosed || !m_targetStack.empty()) {
        return;
    }
    // Set before the check below, so that even a streamed frame makes the next one wait in
    // onPendingFull, whose backdrop can then be kept.
    m_backdropClosed = true;
    if (m_drewInFrame) {
        // Part of it is on screen already (streamed, or a capture drawn in between): no picture.
        m_backdropValid = false;
        return;
    }
    if (m_backdropValid && backdropSetUpAlike()) {
        // No value means that the two command lists cannot be compared box by box; an empty list
        // means that no pixel in the viewport changed.
        if (std::optional<std::vector<PixelBox>> changed = changedPixels()) {
            if (changed->empty()) {
                discardCommands();
                showBackdrop();
                ++m_stats.backdropsReused;
                return;
            }
            // Drawing the picture and parts anew beats drawing all anew while the parts are small.
            double changedArea = 0;
            for (const PixelBox& box : *changed) {
                changedArea += static_cast<double>(box.width) * box.height;
            }
            // On a viewport of 1000 by 800, boxes of 300000 pixels give 0.375 and are patched;
            // 400000 give 0.5, and the backdrop is drawn whole.
            const double share =
                changedArea / (static_cast<double>(m_current.viewportWidth) * m_current.viewportHeight);
            if (share < 0.5) {
                updateBackdrop(*changed);
                ++m_stats.backdropsUpdated;
                return;
            }
        }
    }
    keepBackdrop();
    ++m_stats.backdropsDrawn;
}

// The picture holds finished framebuffer pixels, the clear included, so it fits only while
// context, framebuffer, viewport, world size and clear colour are the same.
bool GLRenderer::backdropSetUpAlike() const
{
    const Backdrop& kept = m_backdrop;
    const Target& now = m_current;
    return kept.picture && kept.generation == m_generation && kept.framebuffer == now.framebuffer &&
           kept.viewport[0] == now.viewportX && kept.viewport[1] == now.viewportY &&
           kept.viewport[2] == now.viewportWidth && kept.viewport[3] == now.viewportHeight &&
           kept.worldSize == now.worldSize && kept.clearColor == m_frameClear;
}

// Compares the pending backdrop with the kept one. The lists must agree command by command in all
// but vertex values and texture contents, otherwise there is no answer. Boxes are in pixels from
// the viewport's corner and are merged before they are returned.
std::optional<std::vector<GLRenderer::PixelBox>> GLRenderer::changedPixels() const
{
    const Backdrop& kept = m_backdrop;
    const std::vector<DrawCommand>& commands = getCommands();
    std::span<const Vertex> vertices = getVertices();
    const std::vector<std::uint16_t>& indices = getIndices();
    if (commands.size() != kept.commands.size() || vertices.size() != kept.vertices.size() ||
        indices != kept.indices) {
        return std::nullopt;
    }
    // Vertices are plain data without padding: their bytes are what the GPU gets.
    static_assert(sizeof(Vertex) == sizeof(Vec2) + sizeof(Color4B) + 2 * sizeof(float));
    auto differ = [](const Vertex* a, const Vertex* b, std::size_t count) {
        return std::memcmp(a, b, count * sizeof(Vertex)) != 0;
    };
    const Target& target = m_current;
    const float scaleX = scaleOf(true);
    const float scaleY = scaleOf(false);
    std::vector<PixelBox> boxes;
    // The pixels around a quad (or mesh) that changed, where it was and where it is now: outside
    // them every pixel receives the same fragments as in the kept picture. Whole pixels, one more
    // on each side against rounding, inside the viewport.
    auto include = [&](const Vertex* a, const Vertex* b, std::size_t count) {
        float minX = a->position.x;
        float maxX = minX;
        float minY = a->position.y;
        float maxY = minY;
        for (std::size_t i = 0; i < count; ++i) {
            for (const Vertex* v : {a + i, b + i}) {
                minX = std::min(minX, v->position.x);
                maxX = std::max(maxX, v->position.x);
                minY = std::min(minY, v->position.y);
                maxY = std::max(maxY, v->position.y);
            }
        }
        // At a scale of 2.5 a quad from x 10.2 to 20 spans 25.5 to 50, so x0 is 25 - 1 = 24 and x1
        // is 50 + 1 = 51. One well outside the viewport clamps to an empty box and is dropped.
        const int x0 = std::clamp(static_cast<int>(std::floor(minX * scaleX)) - 1, 0, target.viewportWidth);
        const int y0 = std::clamp(static_cast<int>(std::floor(minY * scaleY)) - 1, 0, target.viewportHeight);
        const int x1 = std::clamp(static_cast<int>(std::ceil(maxX * scaleX)) + 1, 0, target.viewportWidth);
        const int y1 = std::clamp(static_cast<int>(std::ceil(maxY * scaleY)) + 1, 0, target.viewportHeight);
        if (x1 > x0 && y1 > y0) {
            boxes.push_back(PixelBox{x0, y0, x1 - x0, y1 - y0});
        }
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& a = commands[i];
        const DrawCommand& b = kept.commands[i];
        if (a.kind != b.kind || a.texture != b.texture || !(a.blend == b.blend) || a.clipped != b.clipped ||
            (a.clipped && !(a.clipRect == b.clipRect)) || a.firstVertex != b.firstVertex ||
            a.vertexCount != b.vertexCount || a.firstIndex != b.firstIndex || a.indexCount != b.indexCount) {
            return std::nullopt;
        }
        const Vertex* now = vertices.data() + a.firstVertex;
        const Vertex* before = kept.vertices.data() + b.firstVertex;
        // New texture contents may alter any pixel the command covers, so all its vertices are
        // included even when none moved.
        const bool repainted = a.texture && a.texture->getContentVersion() != kept.textureVersions[i];
        if (repainted || a.kind == DrawCommand::Kind::Triangles) {
            if (repainted || differ(now, before, a.vertexCount)) {
                include(now, before, a.vertexCount);
            }
            continue;
        }
        // Quads are compared one by one, so a single moved quad in a long command costs one small
        // box, not the command's whole extent.
        for (std::uint32_t q = 0; q + 4 <= a.vertexCount; q += 4) {
            if (differ(now + q, before + q, 4)) {
                include(now + q, before + q, 4);
            }
        }
    }
    mergeBoxes(boxes);
    return boxes;
}

// Reduces the boxes to at most 6 that do not overlap. Each pass joins one pair and starts over,
// since a union may touch boxes that neither part did. Every join removes a box, so the loop ends.
void GLRenderer::mergeBoxes(std::vector<PixelBox>& boxes)
{
    auto unite = [](const PixelBox& a, const PixelBox& b) {
        const int x0 = std::min(a.x, b.x);
        const int y0 = std::min(a.y, b.y);
        const int x1 = std::max(a.x + a.width, b.x + b.width);
        const int y1 = std::max(a.y + a.height, b.y + b.height);
        return PixelBox{x0, y0, x1 - x0, y1 - y0};
    };
    auto area = [](const PixelBox& box) { return static_cast<double>(box.width) * box.height; };
    // Boxes that overlap become one (each pixel is drawn once); past a few, the two whose union
    // adds least, since every box draws the whole backdrop's commands again.
    constexpr std::size_t kMostBoxes = 6;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                const PixelBox& a = boxes[i];
                const PixelBox& b = boxes[j];
                const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                                     b.y < a.y + a.height;
                if (overlap) {
                    boxes[i] = unite(a, b);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
        }
        if (!merged && boxes.size() > kMostBoxes) {
            std::size_t bestI = 0;
            std::size_t bestJ = 1;
            double bestGrowth = -1;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                    // The pixels the union adds: two boxes of 10 by 10 side by side, 10 pixels
                    // apart, unite to 30 by 10, so 300 - 200 = 100. No overlaps are left at this
                    // point, so growth is not negative and -1 can stand for no pair yet.
                    const double growth = area(unite(boxes[i], boxes[j])) - area(boxes[i]) - area(boxes[j]);
                    if (bestGrowth < 0 || growth < bestGrowth) {
                        bestGrowth = growth;
                        bestI = i;
                        bestJ = j;
                    }
                }
            }
            boxes[bestI] = unite(boxes[bestI], boxes[bestJ]);
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestJ));
            merged = true;
        }
    }
}

// Copies what changedPixels compares the next backdrop with. It must run while the batch is still
// pending, before a flush or discard empties it.
void GLRenderer::rememberBackdrop()
{
    Backdrop& kept = m_backdrop;
    kept.commands = getCommands();
    kept.textureVersions.assign(kept.commands.size(), 0);
    for (std::size_t i = 0; i < kept.commands.size(); ++i) {
        if (kept.commands[i].texture) {
            kept.textureVersions[i] = kept.commands[i].texture->getContentVersion();
        }
    }
    std::span<const Vertex> vertices = getVertices();
    kept.vertices.assign(vertices.begin(), vertices.end());
    kept.indices = getIndices();
}

// Draws the backdrop in the ordinary way, then copies the viewport into the picture. If there is
// no picture or the copy fails, m_backdropValid stays false and the next frame draws its backdrop
// whole.
void GLRenderer::keepBackdrop()
{
    Backdrop& kept = m_backdrop;
    const Target& now = m_current;
    rememberBackdrop();
    flush();
    m_backdropValid = false;
    if (now.viewportWidth <= 0 || now.viewportHeight <= 0) {
        return;
    }
    if (!kept.picture || kept.picture->getPixelsWide() != now.viewportWidth ||
        kept.picture->getPixelsHigh() != now.viewportHeight || kept.generation != m_generation) {
        kept.picture = GLTexture::createEmpty(now.viewportWidth, now.viewportHeight);
        if (!kept.picture) {
            return;
        }
        // The GPU holds its pixels; shown one texel to one pixel, nearest is exact.
        kept.picture->setDrawnOnGPU(true);
        kept.picture->setAntiAliased(false);
    }
    if (!copyIntoPicture(PixelBox{0, 0, now.viewportWidth, now.viewportHeight})) {
        return;
    }
    kept.generation = m_generation;
    kept.framebuffer = now.framebuffer;
    kept.viewport[0] = now.viewportX;
    kept.viewport[1] = now.viewportY;
    kept.viewport[2] = now.viewportWidth;
    kept.viewport[3] = now.viewportHeight;
    kept.worldSize = now.worldSize;
    kept.clearColor = m_frameClear;
    m_backdropValid = true;
}

// The box counts from the viewport's corner, which is also the picture's: with viewportX 100, a
// box at x 24 reads framebuffer column 124 and writes texel column 24. It reads the framebuffer
// bound now, so the drawing must be done before; prepareForDrawing binds the picture as the
// destination.
bool GLRenderer::copyIntoPicture(const PixelBox& box)
{
    unsigned name = m_backdrop.picture->prepareForDrawing();
    if (name == 0) {
        m_backdropValid = false;
        return false;
    }
    m_boundTexture = name;
    // The framebuffer's own pixels, the clear included: shown again they are the same picture.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, box.x, box.y, m_current.viewportX + box.x,
                        m_current.viewportY + box.y, box.width, box.height);
    m_backdrop.picture->markContentChanged();
    m_stats.pixelsCopied += static_cast<double>(box.width) * box.height;
    return true;
}

void GLRenderer::updateBackdrop(const std::vector<PixelBox>& boxes)
{
    // Inside each changed box alone, the frame's clear and the backdrop's commands as a whole
    // frame would have them there, which the picture then takes in; then the picture everywhere,
    // as when nothing changed.
    rememberBackdrop();
    for (const PixelBox& box : boxes) {
        m_scissorLimit = std::array<int, 4>{m_current.viewportX + box.x, m_current.viewportY + box.y,
                                            box.width, box.height};
        if (m_frameClear) {
            // With the limit set, this turns the scissor on at the box; without it the clear would
            // wipe the whole framebuffer.
            setScissor(false, Rect());
            glClearColor(m_frameClear->r / 255.0f, m_frameClear->g / 255.0f, m_frameClear->b / 255.0f,
                         m_frameClear->a / 255.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        drawPending();
        // The limit goes first, or setScissor would apply it again instead of turning the test
        // off.
        m_scissorLimit.reset();
        setScissor(false, Rect());
        if (!copyIntoPicture(box)) {
            break;
        }
    }
    // drawPending left the batch in place; its result is in the picture now, so the picture alone
    // is queued.
    discardCommands();
    showBackdrop();
}

// Draws the picture as up to four strips around the covered box. On a viewport of 1000 by 800 with
// {200, 100, 300, 400} covered, they are 1000 by 100 below, 1000 by 300 above, 200 by 400 left and
// 500 by 400 right: 680000 pixels drawn and 120000 spared.
void GLRenderer::executePictureAround(const DrawCommand& command, const PixelBox& covered)
{
    // The picture shows one texel per pixel, nearest: drawn in parts cut at whole pixels it puts
    // the same values where it is drawn.
    const int width = m_current.viewportWidth;
    const int height = m_current.viewportHeight;
    const int top = covered.y + covered.height;
    const int right = covered.x + covered.width;
    const PixelBox parts[4] = {{0, 0, width, covered.y},
                               {0, top, width, height - top},
                               {0, covered.y, covered.x, covered.height},
                               {right, covered.y, width - right, covered.height}};
    for (const PixelBox& part : parts) {
        if (part.width <= 0 || part.height <= 0) {
            continue;
        }
        m_scissorLimit = std::array<int, 4>{m_current.viewportX + part.x, m_current.viewportY + part.y,
                                            part.width, part.height};
        execute(command);
    }
    m_scissorLimit.reset();
    setScissor(false, Rect());
    m_stats.fragmentsCovered += static_cast<double>(covered.width) * covered.height;
}

// Notes that opaque pixels will cover worldRect later in the frame, so the backdrop picture can be
// left out there. The caller must really draw them, or what lies under the picture stays visible.
// It counts only while the picture is still pending and no render target is open.
void GLRenderer::coverOpaque(const Rect& worldRect)
{
    if (!m_pictureCommand || !m_targetStack.empty()) {
        return;
    }
    Rect rect = worldRect;
    if (isClipping()) {
        rect = intersect(rect, currentClip());
    }
    // Whole pixels inside it: their centres lie inside the quad by half a pixel at least.
    const float scaleX = scaleOf(true);
    const float scaleY = scaleOf(false);
    const int width = m_current.viewportWidth;
    const int height = m_current.viewportHeight;
    // Rounded inwards, the opposite of changedPixels: at a scale of 2.5 a rect from x 10.2 to 20.5
    // spans 25.5 to 51.25 and gives x0 26 and x1 51, 25 pixels wide.
    const int x0 = std::clamp(static_cast<int>(std::ceil(rect.getMinX() * scaleX)), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::ceil(rect.getMinY() * scaleY)), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::floor(rect.getMaxX() * scaleX)), 0, width);
    const int y1 = std::clamp(static_cast<int>(std::floor(rect.getMaxY() * scaleY)), 0, height);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    const PixelBox box{x0, y0, x1 - x0, y1 - y0};
    const auto area = [](const PixelBox& b) { return static_cast<double>(b.width) * b.height; };
    // Only the largest box so far is kept, because executePictureAround cuts around a single
    // rectangle.
    if (!m_coveredByOpaque || area(box) > area(*m_coveredByOpaque)) {
        m_coveredByOpaque = box;
    }
}

// Spans the whole world, with the same fallback of 1 as applyTarget, so that the quad fills the
// viewport exactly. White vertices leave the texels unchanged.
Quad GLRenderer::backdropQuad() const
{
    const float width = m_current.worldSize.width > 0 ? m_current.worldSize.width : 1;
    const float height = m_current.worldSize.height > 0 ? m_current.worldSize.height : 1;
    const Color4B white(255, 255, 255, 255);
    // The copy's first row is the framebuffer's bottom one.
    Quad quad;
    quad.bl = {Vec2(0, 0), white, 0, 0};
    quad.br = {Vec2(width, 0), white, 1, 0};
    quad.tl = {Vec2(0, height), white, 0, 1};
    quad.tr = {Vec2(width, height), white, 1, 1};
    return quad;
}

void GLRenderer::showBackdrop()
{
    Quad quad = backdropQuad();
    // The picture replaces the whole viewport, as the frame's clear and backdrop would have.
    std::vector<Rect> clips = takeClipStack();
    // The clips were set aside above, since an active one would cut the picture; they are put back
    // for the commands that follow.
    submitQuads(m_backdrop.picture.get(), BlendFunc::replace(), &quad, 1);
    // The picture is only queued here. Its place in the batch lets coverOpaque report areas until
    // the flush, and tells drawPending which command to cut around them.
    m_pictureCommand = getCommands().size() - 1;
    restoreClipStack(std::move(clips));
}

} // namespace engine
