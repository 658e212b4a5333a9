#include "HeadlessHost.h"

#include "Host.h"
#include "ScriptRunner.h"
#include "engine/base/Log.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/OffscreenContext.h"

#include <GLES2/gl2.h>
#include <cstdlib>

namespace host {

int runHeadless(const HostOptions& options, engine::Application& app, const std::string& defaultAssetsDir,
                const Script* script)
{
    // Sound is still decoded and played, into SDL's silent device, unless told otherwise.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<engine::OffscreenContext> context =
        engine::OffscreenContext::create(options.width, options.height);
    if (!context) {
        return 1;
    }
    engine::logInfo("headless: %dx%d on %s", options.width, options.height,
                    context->getRendererName().c_str());
    if (!prepareEngine(options, defaultAssetsDir)) {
        shutDownEngine();
        return 1;
    }
    if (!app.applicationDidFinishLaunching()) {
        engine::logError("headless: the application did not launch");
        shutDownEngine();
        return 1;
    }
    int status = 0;
    if (script) {
        status = runScriptOffscreen(*script, *context, options, app);
    } else {
        engine::GLRenderer renderer;
        const float dt = 1.0f / 60;
        for (long frame = 0; frame < options.frames; ++frame) {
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
    }
    shutDownEngine();
    return status;
}

} // namespace host
