#include "WindowHost.h"

#include "Host.h"
#include "ScriptRunner.h"
#include "engine/base/Log.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/draw/GLContext.h"
#include "engine/draw/GLRenderer.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/AppLifecycle.h"
#include "engine/scene/Director.h"

#include <SDL.h>
#include <algorithm>
#include <vector>

namespace host {
namespace {

// The mouse is one finger; touch-screen fingers get identifiers above it.
constexpr int kMouseFinger = 0;
constexpr int kFirstScreenFinger = 1;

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

    bool open(int width, int height)
    {
        // Touches come as touches; the mouse events SDL would make from them would double them.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            engine::logError("window: SDL cannot start its video (%s)", SDL_GetError());
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        m_window = SDL_CreateWindow("Quillstone77", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                    height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!m_window) {
            engine::logError("window: cannot open a %dx%d window (%s)", width, height, SDL_GetError());
            return false;
        }
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context || SDL_GL_MakeCurrent(m_window, m_context) != 0) {
            engine::logError("window: no OpenGL ES 2 context (%s)", SDL_GetError());
            return false;
        }
        engine::GLContext::didCreate();
        // Vsync where there is one; the loop paces itself anyway.
        SDL_GL_SetSwapInterval(1);
        return true;
    }

    SDL_Window* get() const { return m_window; }

    // Window coordinates (points of the desktop) to framebuffer pixels.
    engine::TouchPoint finger(int id, float x, float y) const
    {
        int windowW = 0;
        int windowH = 0;
        int pixelsW = 0;
        int pixelsH = 0;
        SDL_GetWindowSize(m_window, &windowW, &windowH);
        SDL_GL_GetDrawableSize(m_window, &pixelsW, &pixelsH);
        float sx = windowW > 0 ? static_cast<float>(pixelsW) / windowW : 1;
        float sy = windowH > 0 ? static_cast<float>(pixelsH) / windowH : 1;
        return {id, x * sx, y * sy};
    }

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

// A script's frames in the window: exactly 1/60 s each whatever the real time, paced so that a
// person watches them at their speed. The script alone moves the fingers and sends the app away,
// so the mouse, the touch screen and the window's focus are not listened to meanwhile.
class WindowStage : public ScriptStage {
public:
    WindowStage(Window& window, engine::GLRenderer& renderer)
        : m_window(window), m_renderer(renderer), m_ticksPerSecond(SDL_GetPerformanceFrequency()),
          m_frameStart(SDL_GetPerformanceCounter())
    {
    }

    Step frame(float dt) override
    {
        if (!pumpEvents()) {
            return Step::Closed;
        }
        int pixelsW = 0;
        int pixelsH = 0;
        SDL_GL_GetDrawableSize(m_window.get(), &pixelsW, &pixelsH);
        if (!runFrame(m_renderer, dt, pixelsW, pixelsH)) {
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
        int pixelsW = 0;
        int pixelsH = 0;
        SDL_GL_GetDrawableSize(m_window.get(), &pixelsW, &pixelsH);
        if (!drawFrame(m_renderer, pixelsW, pixelsH)) {
            return {};
        }
        return m_renderer.readPixels(0, 0, pixelsW, pixelsH);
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
    Uint64 m_ticksPerSecond;
    Uint64 m_frameStart;
};

} // namespace

int runInWindow(const HostOptions& options, engine::Application& app, const std::string& defaultAssetsDir,
                const Script* script)
{
    Window window;
    if (!window.open(options.width, options.height)) {
        return 1;
    }
    int pixelsW = options.width;
    int pixelsH = options.height;
    SDL_GL_GetDrawableSize(window.get(), &pixelsW, &pixelsH);
    HostOptions sized = options;
    sized.width = pixelsW;
    sized.height = pixelsH;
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
    if (script) {
        WindowStage stage(window, renderer);
        int status = runScript(*script, stage, app);
        shutDownEngine();
        return status;
    }
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    engine::AppLifecycle lifecycle(app);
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
                case SDL_WINDOWEVENT_CLOSE: running = false; break;
                default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown = true;
                    touches->handleTouchesBegan(
                        {window.finger(kMouseFinger, static_cast<float>(event.button.x),
                                       static_cast<float>(event.button.y))});
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown && event.motion.which != SDL_TOUCH_MOUSEID) {
                    touches->handleTouchesMoved(
                        {window.finger(kMouseFinger, static_cast<float>(event.motion.x),
                                       static_cast<float>(event.motion.y))});
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && mouseDown &&
                    event.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown = false;
                    touches->handleTouchesEnded(
                        {window.finger(kMouseFinger, static_cast<float>(event.button.x),
                                       static_cast<float>(event.button.y))});
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int windowW = 0;
                int windowH = 0;
                SDL_GetWindowSize(window.get(), &windowW, &windowH);
                int id = kFirstScreenFinger + static_cast<int>(event.tfinger.fingerId & 0xffff);
                engine::TouchPoint point = window.finger(id, event.tfinger.x * static_cast<float>(windowW),
                                                         event.tfinger.y * static_cast<float>(windowH));
                if (event.type == SDL_FINGERDOWN) {
                    touches->handleTouchesBegan({point});
                } else if (event.type == SDL_FINGERMOTION) {
                    touches->handleTouchesMoved({point});
                } else {
                    touches->handleTouchesEnded({point});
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
        SDL_GL_GetDrawableSize(window.get(), &pixelsW, &pixelsH);
        if (!runFrame(renderer, dt, pixelsW, pixelsH)) {
            engine::logError("window: drawing failed; closing");
            break;
        }
        ++frames;
        bool last = options.frames > 0 && frames >= options.frames;
        if (last && !options.screenshot.empty()) {
            lastFrame = renderer.readPixels(0, 0, pixelsW, pixelsH);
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
            runFrame(renderer, 0, pixelsW, pixelsH);
            lastFrame = renderer.readPixels(0, 0, pixelsW, pixelsH);
        }
        status = writeScreenshot(lastFrame, options.screenshot) ? 0 : 1;
    }
    // Closing the window, Ctrl+C and SIGTERM (which SDL turns into a quit event) leave as a phone
    // app leaves: through the background, which saves the game and the settings.
    lifecycle.background();
    shutDownEngine();
    return status;
}

} // namespace host
