#include "WindowHost.h"

#include "DisplayWatch.h"
#include "Host.h"
#include "ScriptRunner.h"
#include "WindowFit.h"
#include "engine/base/Log.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/draw/GLContext.h"
#include "engine/draw/GLRenderer.h"
#include "engine/input/CloseButtons.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/AppLifecycle.h"
#include "engine/scene/Director.h"
#include "engine/scene/ScrollView.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace host {
namespace {

// The mouse is one finger; touch-screen fingers get identifiers above it.
constexpr int kMouseFinger = 0;
constexpr int kFirstScreenFinger = 1;
// Design points a list moves for one notch of the mouse wheel: about half a row.
constexpr float kWheelPoints = 36;
// The smallest window the game is still usable in.
constexpr int kMinimumWindowWide = 160;
constexpr int kMinimumWindowHigh = 240;

const char* environment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Which of SDL's video drivers may open the window: only those that show one on a screen. Left to
// itself SDL falls back to an offscreen driver, where the game would run unseen for ever holding
// its data folder. False, with one line, when there is no display to try; SDL_VIDEODRIVER set by
// hand is followed as it is.
bool chooseVideoDriver()
{
    if (environment("SDL_VIDEODRIVER")) {
        return true;
    }
    const bool wayland = environment("WAYLAND_DISPLAY") != nullptr;
    const bool x11 = environment("DISPLAY") != nullptr;
    if (!wayland && !x11) {
        engine::logError("window: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is "
                         "set); --headless plays without one");
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland ? (x11 ? "wayland,x11" : "wayland") : "x11");
    return true;
}

// Standard error goes nowhere while one lives: GL drivers that cannot load write lines of their
// own that no setting turns off ("libGL error: failed to load driver"), and the host's one line
// after it says what is missing. Only while the window is made, before any other thread runs.
class SilencedStandardError {
public:
    SilencedStandardError() : m_saved(::dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && nowhere >= 0) {
            ::dup2(nowhere, STDERR_FILENO);
        }
        if (nowhere >= 0) {
            ::close(nowhere);
        }
    }
    ~SilencedStandardError()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    SilencedStandardError(const SilencedStandardError&) = delete;
    SilencedStandardError& operator=(const SilencedStandardError&) = delete;

private:
    int m_saved;
};

// The first window: the largest 2 : 3 size within the screen's usable area (without panels and
// docks), unless --size chose one.
void firstWindowSize(const HostOptions& options, int& width, int& height)
{
    width = options.width;
    height = options.height;
    if (options.sizeGiven) {
        return;
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return;
    }
    PixelRect fit = letterbox(usable.w, usable.h);
    width = fit.width;
    height = fit.height;
}

class Window {
public:
    ~Window()
    {
        if (m_context) {
            engine::GLContext::willDestroy();
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window) {
            SDL_DestroyWindow(m_window);
        }
        // SDL's video stays up until the process ends: closing the display unloads Mesa's driver,
        // whose lifetime allocations would then be reported as leaks of an unknown library.
    }

    bool open(const HostOptions& options)
    {
        if (!chooseVideoDriver()) {
            return false;
        }
        // Mesa's loaders print their own lines when a driver is missing ("libGL error: ...");
        // the line below says it once. Settings made by hand are kept.
        setenv("LIBGL_DEBUG", "quiet", 0);
        setenv("EGL_LOG_LEVEL", "fatal", 0);
        // Touches come as touches; the mouse events SDL would make from them would double them.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            const char* display = environment("DISPLAY");
            engine::logError("window: cannot reach the display%s%s (%s); --headless plays without one",
                             display ? " " : "", display ? display : "", SDL_GetError());
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        int width = 0;
        int height = 0;
        firstWindowSize(options, width, height);
        // The driver's own complaints (X protocol errors, EGL's) would bury the one line below.
        QuietDisplayErrors quiet;
        std::optional<SilencedStandardError> silenced(std::in_place);
        m_window = SDL_CreateWindow("Quillstone77", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                    height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (!m_window) {
            silenced.reset();
            engine::logError("window: no OpenGL ES 2 window can be made through EGL or GLX: %s (is Mesa's "
                             "EGL and GL driver installed?)",
                             SDL_GetError());
            return false;
        }
        SDL_SetWindowMinimumSize(m_window, kMinimumWindowWide, kMinimumWindowHigh);
        if (!options.sizeGiven) {
            fitDecorationsIntoUsableArea();
        }
        m_context = SDL_GL_CreateContext(m_window);
        const bool current = m_context && SDL_GL_MakeCurrent(m_window, m_context) == 0;
        silenced.reset();
        if (!current) {
            engine::logError("window: no OpenGL ES 2 context: %s (is Mesa's EGL and GL driver installed?)",
                             SDL_GetError());
            return false;
        }
        engine::GLContext::didCreate();
        // Vsync where there is one; the loop paces itself anyway.
        SDL_GL_SetSwapInterval(1);
        refit();
        return true;
    }

    SDL_Window* get() const { return m_window; }

    // Works out the game's box in the drawable again (after a resize): answers whether it changed.
    bool refit()
    {
        SDL_GL_GetDrawableSize(m_window, &m_pixelsWide, &m_pixelsHigh);
        PixelRect box = letterbox(m_pixelsWide, m_pixelsHigh);
        bool changed =
            box.x != m_box.x || box.y != m_box.y || box.width != m_box.width || box.height != m_box.height;
        m_box = box;
        return changed;
    }

    const PixelRect& box() const { return m_box; }
    int pixelsWide() const { return m_pixelsWide; }
    int pixelsHigh() const { return m_pixelsHigh; }

    // Window coordinates (points of the desktop) to drawable pixels.
    FramePoint toPixels(float x, float y) const
    {
        int windowW = 0;
        int windowH = 0;
        SDL_GetWindowSize(m_window, &windowW, &windowH);
        float sx = windowW > 0 ? static_cast<float>(m_pixelsWide) / static_cast<float>(windowW) : 1;
        float sy = windowH > 0 ? static_cast<float>(m_pixelsHigh) / static_cast<float>(windowH) : 1;
        return {x * sx, y * sy};
    }

    // A finger landing at a window point, in the game's frame pixels; none on a bar.
    std::optional<engine::TouchPoint> landing(int id, float x, float y) const
    {
        FramePoint pixels = toPixels(x, y);
        std::optional<FramePoint> inside = pointInBox(m_box, pixels.x, pixels.y);
        if (!inside) {
            return std::nullopt;
        }
        return engine::TouchPoint{id, inside->x, inside->y};
    }
    // A finger already down, wherever it moves.
    engine::TouchPoint following(int id, float x, float y) const
    {
        FramePoint pixels = toPixels(x, y);
        FramePoint point = pointRelativeToBox(m_box, pixels.x, pixels.y);
        return {id, point.x, point.y};
    }

    // Advances a frame and draws it between the bars.
    bool frame(engine::GLRenderer& renderer, float dt)
    {
        advanceFrame(dt);
        return draw(renderer);
    }
    bool draw(engine::GLRenderer& renderer)
    {
        return engine::Drawing::drawRunningSceneAt(renderer, m_box.x, m_pixelsHigh - m_box.y - m_box.height,
                                                   m_box.width, m_box.height);
    }
    // What the window shows, bars included.
    engine::Image readBack(engine::GLRenderer& renderer) const
    {
        return renderer.readPixels(0, 0, m_pixelsWide, m_pixelsHigh);
    }

private:
    // A window manager adds a title bar and borders outside the size asked for: a window as tall
    // as the usable area would lose its top (or its bottom, the tab labels) off the screen.
    void fitDecorationsIntoUsableArea()
    {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        SDL_Rect usable;
        int display = SDL_GetWindowDisplayIndex(m_window);
        if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0 ||
            SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) {
            return;
        }
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(m_window, &width, &height);
        if (width + left + right <= usable.w && height + top + bottom <= usable.h) {
            return;
        }
        PixelRect fit = letterbox(usable.w - left - right, usable.h - top - bottom);
        SDL_SetWindowSize(m_window, fit.width, fit.height);
        SDL_SetWindowPosition(m_window, usable.x + left + (usable.w - left - right - fit.width) / 2,
                              usable.y + top + (usable.h - top - bottom - fit.height) / 2);
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    PixelRect m_box;
    int m_pixelsWide = 0;
    int m_pixelsHigh = 0;
};

// The game's frame follows the box: the Director's frame size, and the application fits its view
// again (the design stays the phone's 320 × 480 points, as the box keeps its shape).
void applyBox(const Window& window, engine::Application& app)
{
    const PixelRect& box = window.box();
    engine::Director::getInstance()->setFrameSize(
        engine::Size(static_cast<float>(box.width), static_cast<float>(box.height)));
    app.applicationScreenSizeChanged(box.width, box.height);
}

// The lifecycle of the running window, for a display lost in the middle of an Xlib call.
engine::AppLifecycle* g_lifecycle = nullptr;

void saveOnLostDisplay()
{
    if (g_lifecycle) {
        g_lifecycle->background();
    }
}

// The wheel scrolls the list under the mouse; SDL counts notches up as positive, and a notch down
// shows the rows further down, which a list's content offset counts upwards.
void scrollUnderMouse(const Window& window, const SDL_MouseWheelEvent& wheel)
{
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    std::optional<engine::TouchPoint> point =
        window.landing(kMouseFinger, static_cast<float>(x), static_cast<float>(y));
    if (!point) {
        return;
    }
    float notches = wheel.preciseY;
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        notches = -notches;
    }
    engine::Vec2 design = engine::Director::getInstance()->convertToGL(engine::Vec2(point->x, point->y));
    engine::ScrollView::scrollUnder(design, -notches * kWheelPoints);
}

// A script's frames in the window: exactly 1/60 s each whatever the real time, paced so that a
// person watches them at their speed. The script alone moves the fingers and sends the app away,
// so the mouse, the touch screen and the window's focus are not listened to meanwhile.
class WindowStage : public ScriptStage {
public:
    WindowStage(Window& window, engine::GLRenderer& renderer, engine::Application& app)
        : m_window(window), m_renderer(renderer), m_app(app), m_ticksPerSecond(SDL_GetPerformanceFrequency()),
          m_frameStart(SDL_GetPerformanceCounter())
    {
    }

    Step frame(float dt) override
    {
        if (!pumpEvents()) {
            return Step::Closed;
        }
        if (!m_window.frame(m_renderer, dt)) {
            return Step::Failed;
        }
        SDL_GL_SwapWindow(m_window.get());
        pace();
        return Step::Done;
    }

    Step idle(float /*dt*/) override
    {
        if (!pumpEvents()) {
            return Step::Closed;
        }
        pace();
        return Step::Done;
    }

    engine::Image picture() override
    {
        if (!m_window.draw(m_renderer)) {
            return {};
        }
        return m_window.readBack(m_renderer);
    }

private:
    // False when the person closed the window.
    bool pumpEvents()
    {
        SDL_Event event;
        bool open = true;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
                open = false;
            } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
                       m_window.refit()) {
                applyBox(m_window, m_app);
            }
        }
        return open;
    }

    void pace()
    {
        double interval = engine::Director::getInstance()->getAnimationInterval();
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - m_frameStart) /
                       static_cast<double>(m_ticksPerSecond);
        if (spent < interval) {
            SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
        }
        m_frameStart = SDL_GetPerformanceCounter();
    }

    Window& m_window;
    engine::GLRenderer& m_renderer;
    engine::Application& m_app;
    Uint64 m_ticksPerSecond;
    Uint64 m_frameStart;
};

} // namespace

int runInWindow(const HostOptions& options, engine::Application& app, const std::string& defaultAssetsDir,
                const Script* script)
{
    Window window;
    if (!window.open(options)) {
        return 1;
    }
    HostOptions sized = options;
    sized.width = window.box().width;
    sized.height = window.box().height;
    if (!prepareEngine(sized, defaultAssetsDir)) {
        shutDownEngine();
        return 1;
    }
    if (!app.applicationDidFinishLaunching()) {
        engine::logError("window: the application did not launch");
        shutDownEngine();
        return 1;
    }

    engine::GLRenderer renderer;
    engine::AppLifecycle lifecycle(app);
    g_lifecycle = &lifecycle;
    saveWhenTheDisplayIsLost(saveOnLostDisplay);
    auto finish = [&](int status) {
        saveWhenTheDisplayIsLost(nullptr);
        g_lifecycle = nullptr;
        shutDownEngine();
        return status;
    };
    if (script) {
        WindowStage stage(window, renderer, app);
        return finish(runScript(*script, stage, app));
    }
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    bool mouseDown = false;
    bool running = true;
    long frames = 0;
    engine::Image lastFrame;
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    Uint64 previous = SDL_GetPerformanceCounter();
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_QUIT: running = false; break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                // A window still in sight but not focused keeps playing, as a phone app does
                // under a notification shade; only one out of sight is in the background.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    mouseDown = false;
                    lifecycle.background();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: lifecycle.foreground(); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (window.refit()) {
                        applyBox(window, app);
                    }
                    break;
                case SDL_WINDOWEVENT_CLOSE: running = false; break;
                default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                    // A press on a bar touches nothing.
                    if (std::optional<engine::TouchPoint> point =
                            window.landing(kMouseFinger, static_cast<float>(event.button.x),
                                           static_cast<float>(event.button.y))) {
                        mouseDown = true;
                        touches->handleTouchesBegan({*point});
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown && event.motion.which != SDL_TOUCH_MOUSEID) {
                    touches->handleTouchesMoved(
                        {window.following(kMouseFinger, static_cast<float>(event.motion.x),
                                          static_cast<float>(event.motion.y))});
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && mouseDown &&
                    event.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown = false;
                    touches->handleTouchesEnded(
                        {window.following(kMouseFinger, static_cast<float>(event.button.x),
                                          static_cast<float>(event.button.y))});
                }
                break;
            case SDL_MOUSEWHEEL:
                if (event.wheel.which != SDL_TOUCH_MOUSEID && !mouseDown) {
                    scrollUnderMouse(window, event.wheel);
                }
                break;
            case SDL_KEYDOWN:
                // Escape is the desktop's back key: it presses the close or cancel button on top.
                if (event.key.keysym.sym == SDLK_ESCAPE && event.key.repeat == 0 && !mouseDown) {
                    engine::pressTopmostCloseButton();
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int windowW = 0;
                int windowH = 0;
                SDL_GetWindowSize(window.get(), &windowW, &windowH);
                int id = kFirstScreenFinger + static_cast<int>(event.tfinger.fingerId & 0xffff);
                const float x = event.tfinger.x * static_cast<float>(windowW);
                const float y = event.tfinger.y * static_cast<float>(windowH);
                if (event.type == SDL_FINGERDOWN) {
                    if (std::optional<engine::TouchPoint> point = window.landing(id, x, y)) {
                        touches->handleTouchesBegan({*point});
                    }
                } else if (event.type == SDL_FINGERMOTION) {
                    touches->handleTouchesMoved({window.following(id, x, y)});
                } else {
                    touches->handleTouchesEnded({window.following(id, x, y)});
                }
                break;
            }
            default: break;
            }
        }
        if (!running) {
            break;
        }
        if (lifecycle.isInBackground()) {
            // Nothing runs while the app is away; wait for the window to come back.
            SDL_WaitEventTimeout(nullptr, 100);
            previous = SDL_GetPerformanceCounter();
            continue;
        }

        Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (a dragged window) counts as one long frame, not as minutes of game time.
        float dt = std::min(static_cast<float>(now - previous) / static_cast<float>(ticksPerSecond), 0.25f);
        previous = now;
        if (!window.frame(renderer, dt)) {
            engine::logError("window: drawing failed; closing");
            break;
        }
        ++frames;
        bool last = options.frames > 0 && frames >= options.frames;
        if (last && !options.screenshot.empty()) {
            lastFrame = window.readBack(renderer);
        }
        SDL_GL_SwapWindow(window.get());
        if (last) {
            break;
        }

        // Pace to the animation interval when there is no vsync to do it.
        double interval = engine::Director::getInstance()->getAnimationInterval();
        double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(ticksPerSecond);
        if (spent < interval) {
            SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
        }
    }

    int status = 0;
    if (!options.screenshot.empty()) {
        if (lastFrame.isEmpty()) {
            // Closed by hand: the shown frame is gone with the swap, so draw it once more.
            window.frame(renderer, 0);
            lastFrame = window.readBack(renderer);
        }
        status = writeScreenshot(lastFrame, options.screenshot) ? 0 : 1;
    }
    // Closing the window, Ctrl+C and SIGTERM (which SDL turns into a quit event) leave as a phone
    // app leaves: through the background, which saves the game and the settings.
    lifecycle.background();
    return finish(status);
}

} // namespace host
