#include "HeadlessHost.h"

#include "Host.h"
#include "ScriptRunner.h"
#include "engine/base/Log.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/OffscreenContext.h"
#include "engine/input/TouchDispatcher.h"

#include <GLES2/gl2.h>
#include <csignal>
#include <cstdlib>

namespace host {

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

void requestStop(int)
{
    g_stopRequested = 1;
}

} // namespace

int runHeadless(const HostOptions& options, engine::Application& app, const std::string& defaultAssetsDir,
                const Script* script)
{
    // Ctrl+C and SIGTERM end the run after the frame being drawn, through the background step.
    // Set before anything else, and SDL's sound is told to leave them alone, so a signal during
    // the launch is not turned into a quit event that nobody reads.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    // Sound is still decoded and played, into SDL's silent device, unless told otherwise.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Mesa's own lines about a missing driver stay off the terminal; ours names what is missing.
    setenv("EGL_LOG_LEVEL", "fatal", 0);
    setenv("LIBGL_DEBUG", "quiet", 0);
    // The game launches before the GL context is made: nothing up to the first frame needs GL,
    // and starting Mesa's software rasteriser takes about as long as decoding a large atlas, so
    // the pictures the first frame shows decode meanwhile.
    if (!prepareEngine(options, defaultAssetsDir)) {
        shutDownEngine();
        return 1;
    }
    if (!app.applicationDidFinishLaunching()) {
        engine::logError("headless: the application did not launch");
        shutDownEngine();
        return 1;
    }
    engine::Drawing::decodeAheadWhatTheSceneShows();
    std::unique_ptr<engine::OffscreenContext> context =
        engine::OffscreenContext::create(options.width, options.height);
    if (!context) {
        shutDownEngine();
        return 1;
    }
    engine::logInfo("headless: %dx%d on %s", options.width, options.height,
                    context->getRendererName().c_str());
    int status = 0;
    if (script) {
        status = runScriptOffscreen(*script, *context, options, app, &g_stopRequested);
    } else {
        engine::GLRenderer renderer;
        const float dt = 1.0f / 60;
        for (long frame = 0; frame < options.frames && !g_stopRequested; ++frame) {
            context->makeCurrent();
            if (!runFrame(renderer, dt, options.width, options.height)) {
                engine::logError("headless: drawing failed at frame %ld", frame + 1);
                status = 1;
                break;
            }
            // With no swap to end the frame, nothing would hand the queued work to the driver:
            // Mesa's software rasteriser would keep every frame's commands (about 0.4 MiB each)
            // until the screenshot's read-back, then take its time draining them.
            glFlush();
        }
        if (status == 0 && !options.screenshot.empty()) {
            status = writeScreenshot(context->readPixels(), options.screenshot) ? 0 : 1;
        }
        // The run ends as a phone app is closed: through the background, which saves the game
        // and the settings (a script's run does so itself).
        engine::TouchDispatcher::getInstance()->cancelAllTouches();
        app.applicationDidEnterBackground();
    }
    shutDownEngine();
    return status;
}

} // namespace host
