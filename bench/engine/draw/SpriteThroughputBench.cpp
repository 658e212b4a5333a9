// Sprite throughput, side by side in one run: 10,000 moving 8 × 8-pixel sprites from one texture
// in a 640 × 960 frame, drawn three ways on the same Mesa GLES2 driver:
//   ours   our renderer (scene graph visit, batch, GLES2 through EGL, offscreen framebuffer)
//   sdl    SDL2's own renderer (SDL_Renderer on its GLES2 driver with batching on, SDL's
//          offscreen video driver, its own context)
//   limit  the least a GLES2 program can do for the same picture: one shader, one vertex buffer
//          streamed with glBufferData/glBufferSubData each frame (position and texture
//          coordinates only), a fixed quad index buffer, on our context. What this driver can
//          draw at best; ours can at most match it.
// Each frame moves every sprite, draws, and waits for the pixels (glFinish). The contenders take
// turns in short rounds (ours, sdl, limit, ours, …), so a machine that speeds up or slows down
// during the run moves all three alike. After the last round every contender's picture is read
// back: each must cover about as many pixels as the limit's, so no figure can come from drawing
// nothing (or less). Prints `name: value` lines: the median frame time of each, the ratios.
// Exits 1 when a contender cannot run or its picture is wrong. QUILL_BENCH_SMOKE=1 runs two
// frames of each, to check the whole bench works.
#include "engine/base/Random.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/GLTexture.h"
#include "engine/draw/OffscreenContext.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

constexpr int kSprites = 10000;
constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr int kSide = 8;

// Frames per contender: a warm-up, then rounds of a few frames each.
struct Schedule {
    int warmUpFrames = 20;
    int rounds = 10;
    int framesPerRound = 15;
};

Schedule schedule()
{
    const char* smoke = std::getenv("QUILL_BENCH_SMOKE");
    if (smoke && std::strcmp(smoke, "1") == 0) {
        return {1, 1, 2};
    }
    return {};
}

// Where the sprites are, in window pixels from the top-left, and where they go; each contender
// has its own, all starting alike and stepped as often, so their pictures match.
struct Flock {
    std::vector<float> x, y, vx, vy;

    Flock()
    {
        engine::Random::srand48(77);
        for (int i = 0; i < kSprites; ++i) {
            x.push_back(static_cast<float>(engine::Random::lrand48() % (kWidth - kSide)));
            y.push_back(static_cast<float>(engine::Random::lrand48() % (kHeight - kSide)));
            vx.push_back(static_cast<float>(engine::Random::lrand48() % 600) / 100 - 3);
            vy.push_back(static_cast<float>(engine::Random::lrand48() % 600) / 100 - 3);
        }
    }
    void step()
    {
        for (int i = 0; i < kSprites; ++i) {
            x[i] += vx[i];
            y[i] += vy[i];
            if (x[i] < 0 || x[i] > kWidth - kSide) {
                vx[i] = -vx[i];
                x[i] += 2 * vx[i];
            }
            if (y[i] < 0 || y[i] > kHeight - kSide) {
                vy[i] = -vy[i];
                y[i] += 2 * vy[i];
            }
        }
    }
};

// A little picture with alpha at its edge, so blending does real work.
std::vector<std::uint8_t> spritePixels(bool premultiplied)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            bool edge = x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1;
            std::uint8_t a = edge ? 128 : 255;
            std::uint8_t r = 255;
            std::uint8_t g = static_cast<std::uint8_t>(x * 32);
            std::uint8_t b = static_cast<std::uint8_t>(y * 32);
            if (premultiplied) {
                r = static_cast<std::uint8_t>(r * a / 255);
                g = static_cast<std::uint8_t>(g * a / 255);
                b = static_cast<std::uint8_t>(b * a / 255);
            }
            pixels.insert(pixels.end(), {r, g, b, a});
        }
    }
    return pixels;
}

// Pixels of an RGBA picture that are not the black it was cleared to.
long coveredPixels(const std::uint8_t* rgba, std::size_t pixelCount)
{
    long covered = 0;
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const std::uint8_t* p = rgba + i * 4;
        covered += (p[0] | p[1] | p[2]) != 0 ? 1 : 0;
    }
    return covered;
}

class Contender {
public:
    virtual ~Contender() = default;
    virtual const char* name() const = 0;
    // Makes this contender's context current before its round.
    virtual bool makeCurrent() = 0;
    // One frame: move, draw, wait for the pixels.
    virtual void frame() = 0;
    // The last frame's covered pixels, read back (untimed); -1 when it cannot be read.
    virtual long coverage() = 0;

    std::vector<double> samples;
};

// Our renderer: a scene of sprites visited and batched each frame.
class Ours : public Contender {
public:
    explicit Ours(engine::OffscreenContext& context) : m_context(context)
    {
        engine::Director::getInstance()->setContentScaleFactor(2);
        engine::Image picture(kSide, kSide);
        std::vector<std::uint8_t> pixels = spritePixels(true);
        std::copy(pixels.begin(), pixels.end(), picture.getData());
        m_texture = engine::GLTexture::createWithImage(picture, true);
        m_root = engine::Node::create();
        for (int i = 0; i < kSprites; ++i) {
            engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithTexture(m_texture);
            m_sprites.push_back(sprite.get());
            m_root->addChild(sprite);
        }
    }
    ~Ours() override
    {
        m_context.makeCurrent();
        m_root.reset();
        m_texture.reset();
    }
    const char* name() const override { return "ours"; }
    bool makeCurrent() override { return m_context.makeCurrent(); }
    void frame() override
    {
        m_flock.step();
        // Points are half pixels, y up; the sprite's anchor is its centre.
        const float half = kSide / 4.0f;
        for (int i = 0; i < kSprites; ++i) {
            m_sprites[i]->setPosition(m_flock.x[i] / 2 + half, (kHeight - m_flock.y[i]) / 2 - half);
        }
        m_renderer.beginFrame(kWidth, kHeight, engine::Size(kWidth / 2.0f, kHeight / 2.0f));
        m_root->visit(m_renderer, engine::AffineTransform::identity());
        m_renderer.endFrame();
        glFinish();
    }
    long coverage() override
    {
        engine::Image picture = m_context.readPixels();
        return coveredPixels(picture.getData(), picture.getDataSize() / 4);
    }
    const engine::GLRenderer::FrameStats& stats() const { return m_renderer.getLastFrameStats(); }

private:
    engine::OffscreenContext& m_context;
    engine::RefPtr<engine::Texture2D> m_texture;
    engine::RefPtr<engine::Node> m_root;
    std::vector<engine::Sprite*> m_sprites;
    engine::GLRenderer m_renderer;
    Flock m_flock;
};

// The hand-written streaming quad batcher: the driver's limit for this picture.
class Limit : public Contender {
public:
    // Quads per upload and draw: the quads are made and handed over this many at a time, so a
    // software rasteriser draws one stretch while the next is made (as our renderer does too).
    static constexpr int kQuadsPerDraw = 2048;

    explicit Limit(engine::OffscreenContext& context) : m_context(context) {}
    ~Limit() override
    {
        if (m_program != 0) {
            m_context.makeCurrent();
            glDeleteProgram(m_program);
            glDeleteBuffers(1, &m_vertexBuffer);
            glDeleteBuffers(1, &m_indexBuffer);
            glDeleteTextures(1, &m_texture);
        }
    }

    bool init()
    {
        if (!m_context.makeCurrent()) {
            return false;
        }
        const char* vertexSource = "attribute vec2 a_position;\n"
                                   "attribute vec2 a_texCoord;\n"
                                   "uniform vec2 u_scale;\n"
                                   "varying vec2 v_texCoord;\n"
                                   "void main() {\n"
                                   "  gl_Position = vec4(a_position * u_scale + vec2(-1.0, 1.0), 0.0, 1.0);\n"
                                   "  v_texCoord = a_texCoord;\n"
                                   "}\n";
        const char* fragmentSource = "precision mediump float;\n"
                                     "uniform sampler2D u_texture;\n"
                                     "varying vec2 v_texCoord;\n"
                                     "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }\n";
        GLuint vertexShader = compile(GL_VERTEX_SHADER, vertexSource);
        GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, fragmentSource);
        if (vertexShader == 0 || fragmentShader == 0) {
            return false;
        }
        m_program = glCreateProgram();
        glAttachShader(m_program, vertexShader);
        glAttachShader(m_program, fragmentShader);
        glBindAttribLocation(m_program, kPosition, "a_position");
        glBindAttribLocation(m_program, kTexCoord, "a_texCoord");
        glLinkProgram(m_program);
        glDeleteShader(vertexShader);
        glDeleteShader(fragmentShader);
        GLint linked = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
        if (!linked) {
            std::fprintf(stderr, "limit: the shader does not link\n");
            return false;
        }
        m_scaleLocation = glGetUniformLocation(m_program, "u_scale");
        m_textureLocation = glGetUniformLocation(m_program, "u_texture");

        std::vector<std::uint16_t> indices;
        for (int q = 0; q < kQuadsPerDraw; ++q) {
            auto first = static_cast<std::uint16_t>(q * 4);
            indices.insert(indices.end(),
                           {first, static_cast<std::uint16_t>(first + 1),
                            static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 2),
                            static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 3)});
        }
        glGenBuffers(1, &m_indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m_vertexBuffer);

        std::vector<std::uint8_t> pixels = spritePixels(true);
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        m_vertices.resize(static_cast<std::size_t>(kQuadsPerDraw) * 4);
        return glGetError() == GL_NO_ERROR;
    }

    const char* name() const override { return "limit"; }
    bool makeCurrent() override { return m_context.makeCurrent(); }
    void frame() override
    {
        m_flock.step();

        // Our renderer shares this context: set every piece of state drawn with.
        glBindFramebuffer(GL_FRAMEBUFFER, m_context.getFramebuffer());
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(m_program);
        glUniform2f(m_scaleLocation, 2.0f / kWidth, -2.0f / kHeight);
        glUniform1i(m_textureLocation, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        glEnableVertexAttribArray(kPosition);
        // Our renderer's colour attribute is not read by this shader.
        glDisableVertexAttribArray(kUnused);
        glEnableVertexAttribArray(kTexCoord);
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, x)));
        glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, u)));
        m_triangles = 0;
        for (int first = 0; first < kSprites; first += kQuadsPerDraw) {
            int quads = std::min(kQuadsPerDraw, kSprites - first);
            for (int q = 0; q < quads; ++q) {
                float left = m_flock.x[first + q];
                float top = m_flock.y[first + q];
                float right = left + kSide;
                float bottom = top + kSide;
                Vertex* v = &m_vertices[static_cast<std::size_t>(q) * 4];
                v[0] = {left, bottom, 0, 1};
                v[1] = {right, bottom, 1, 1};
                v[2] = {left, top, 0, 0};
                v[3] = {right, top, 1, 0};
            }
            auto bytes = static_cast<GLsizeiptr>(static_cast<std::size_t>(quads) * 4 * sizeof(Vertex));
            // A fresh store, then the stretch: the driver need not wait for the last draw from it.
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_vertices.data());
            glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
            m_triangles += quads * 2;
        }
        glFinish();
    }
    long coverage() override
    {
        engine::Image picture = m_context.readPixels();
        return coveredPixels(picture.getData(), picture.getDataSize() / 4);
    }
    long trianglesLastFrame() const { return m_triangles; }

private:
    static constexpr GLuint kPosition = 0;
    static constexpr GLuint kUnused = 1;
    static constexpr GLuint kTexCoord = 2;

    // Window pixels from the top-left and texture coordinates: every sprite here is drawn
    // untinted, so the least a vertex needs (16 bytes; our renderer's carry a colour too, 20).
    struct Vertex {
        float x, y;
        float u, v;
    };

    static GLuint compile(GLenum kind, const char* source)
    {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint compiled = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (!compiled) {
            std::fprintf(stderr, "limit: a shader does not compile\n");
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    engine::OffscreenContext& m_context;
    GLuint m_program = 0;
    GLint m_scaleLocation = -1;
    GLint m_textureLocation = -1;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    GLuint m_texture = 0;
    std::vector<Vertex> m_vertices;
    long m_triangles = 0;
    Flock m_flock;
};

// SDL2's renderer on its own window of SDL's offscreen video driver.
class Sdl : public Contender {
public:
    ~Sdl() override
    {
        // SDL deletes its GL objects in whatever context it believes current: make it its own.
        if (m_glContext) {
            makeCurrent();
        }
        if (m_texture) {
            SDL_DestroyTexture(m_texture);
        }
        if (m_renderer) {
            SDL_DestroyRenderer(m_renderer);
        }
        if (m_window) {
            SDL_DestroyWindow(m_window);
        }
        if (m_started) {
            SDL_Quit();
        }
    }

    bool init()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return false;
        }
        m_started = true;
        m_window = SDL_CreateWindow("throughput", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        m_renderer = m_window ? SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!m_renderer) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return false;
        }
        m_glContext = SDL_GL_GetCurrentContext();
        SDL_RendererInfo info;
        SDL_GetRendererInfo(m_renderer, &info);
        rendererName = info.name;
        m_texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        std::vector<std::uint8_t> pixels = spritePixels(false);
        SDL_UpdateTexture(m_texture, nullptr, pixels.data(), kSide * 4);
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        return m_glContext != nullptr;
    }

    const char* name() const override { return "sdl"; }
    bool makeCurrent() override
    {
        // SDL remembers which context it made current and skips making it current again; our
        // context was made current behind its back, so let go first, then take SDL's back.
        SDL_GL_MakeCurrent(m_window, nullptr);
        return SDL_GL_MakeCurrent(m_window, m_glContext) == 0;
    }
    void frame() override
    {
        m_flock.step();
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        for (int i = 0; i < kSprites; ++i) {
            SDL_FRect destination{m_flock.x[i], m_flock.y[i], static_cast<float>(kSide),
                                  static_cast<float>(kSide)};
            SDL_RenderCopyF(m_renderer, m_texture, nullptr, &destination);
        }
        SDL_RenderFlush(m_renderer);
        glFinish();
        // Read the picture back before presenting it (the back buffer is undefined afterwards).
        if (m_readBack) {
            m_lastPicture.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
            if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, m_lastPicture.data(),
                                     kWidth * 4) != 0) {
                m_lastPicture.clear();
            }
            m_readBack = false;
        }
        SDL_RenderPresent(m_renderer);
    }
    // The next frame keeps its picture (read back after the timing of that frame has stopped, so
    // it is done in an untimed frame: see main).
    void keepNextPicture() { m_readBack = true; }
    long coverage() override
    {
        return m_lastPicture.empty() ? -1 : coveredPixels(m_lastPicture.data(), m_lastPicture.size() / 4);
    }

    std::string rendererName;

private:
    bool m_started = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_GLContext m_glContext = nullptr;
    SDL_Texture* m_texture = nullptr;
    bool m_readBack = false;
    std::vector<std::uint8_t> m_lastPicture;
    Flock m_flock;
};

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main()
{
    const Schedule plan = schedule();
    std::unique_ptr<engine::OffscreenContext> context = engine::OffscreenContext::create(kWidth, kHeight);
    if (!context) {
        return 1;
    }
    std::string ourRenderer = context->getRendererName();
    // Our context's objects go before the context; SDL keeps its own.
    int status = 0;
    {
        Ours ours(*context);
        Limit limit(*context);
        Sdl sdl;
        if (!limit.init()) {
            std::fprintf(stderr, "limit: cannot set up its GL objects\n");
            return 1;
        }
        if (!sdl.init()) {
            return 1;
        }
        std::vector<Contender*> contenders = {&ours, &sdl, &limit};

        for (Contender* contender : contenders) {
            if (!contender->makeCurrent()) {
                std::fprintf(stderr, "%s: cannot make its context current\n", contender->name());
                return 1;
            }
            for (int i = 0; i < plan.warmUpFrames; ++i) {
                contender->frame();
            }
        }
        for (int round = 0; round < plan.rounds; ++round) {
            for (Contender* contender : contenders) {
                contender->makeCurrent();
                for (int i = 0; i < plan.framesPerRound; ++i) {
                    Steady::time_point start = Steady::now();
                    contender->frame();
                    contender->samples.push_back(
                        std::chrono::duration<double, std::milli>(Steady::now() - start).count());
                }
            }
        }
        // One more frame each, untimed, whose picture is read back and checked.
        sdl.keepNextPicture();
        std::vector<long> covered;
        for (Contender* contender : contenders) {
            contender->makeCurrent();
            contender->frame();
            covered.push_back(contender->coverage());
        }

        double oursMs = median(ours.samples);
        double sdlMs = median(sdl.samples);
        double limitMs = median(limit.samples);
        std::printf("sprites: %d\n", kSprites);
        std::printf("frames_each: %d\n", plan.rounds * plan.framesPerRound);
        std::printf("rounds: %d\n", plan.rounds);
        std::printf("ours_gl: %s\n", ourRenderer.c_str());
        std::printf("sdl_renderer: %s\n", sdl.rendererName.c_str());
        std::printf("ours_draw_calls: %u\n", ours.stats().drawCalls);
        std::printf("ours_quads: %u\n", ours.stats().quads);
        std::printf("limit_triangles: %ld\n", limit.trianglesLastFrame());
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            std::printf("%s_covered_pixels: %ld\n", contenders[i]->name(), covered[i]);
        }
        std::printf("ours_frame_ms: %.3f\n", oursMs);
        std::printf("sdl_frame_ms: %.3f\n", sdlMs);
        std::printf("limit_frame_ms: %.3f\n", limitMs);
        std::printf("sdl_over_ours_ratio: %.2f\n", sdlMs / oursMs);
        // Ours as a share of the limit's throughput (1.00: as fast as the driver allows).
        std::printf("ours_over_limit: %.2f\n", limitMs / oursMs);

        // Every contender drew all its sprites: the same picture, so about the same coverage.
        // 10,000 sprites of 64 pixels over 614,400 cover some two thirds of the frame; the
        // sub-pixel positions round a little differently from one renderer to the next.
        if (ours.stats().quads != kSprites || limit.trianglesLastFrame() != 2L * kSprites) {
            std::fprintf(stderr, "throughput: a renderer submitted fewer sprites than %d\n", kSprites);
            status = 1;
        }
        const long reference = covered[2];
        if (reference < static_cast<long>(kWidth) * kHeight / 2) {
            std::fprintf(stderr, "throughput: the limit's picture covers only %ld pixels\n", reference);
            status = 1;
        }
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            if (covered[i] < reference * 95 / 100 || covered[i] > reference * 105 / 100) {
                std::fprintf(stderr, "throughput: the picture of %s covers %ld pixels, the limit's %ld\n",
                             contenders[i]->name(), covered[i], reference);
                status = 1;
            }
        }
        ours.makeCurrent();
    }
    return status;
}
