#include "Host.h"

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/files/FileUtils.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"

namespace host {

void prepareEngine(const HostOptions& options, const std::string& defaultAssetsDir)
{
    engine::FileUtils::getInstance()->setResourceRoot(options.assetsDir.empty() ? defaultAssetsDir
                                                                                : options.assetsDir);
    engine::Drawing::installImageLoader();
    engine::Director::getInstance()->setFrameSize(
        engine::Size(static_cast<float>(options.width), static_cast<float>(options.height)));
    engine::SimpleAudioEngine::getInstance()->setBackend(engine::SdlMixerAudioBackend::createOrFallback());
}

bool runFrame(engine::GLRenderer& renderer, float dt, int pixelsWide, int pixelsHigh)
{
    engine::Director* director = engine::Director::getInstance();
    director->mainLoop(dt);
    if (!renderer.beginFrame(pixelsWide, pixelsHigh, director->getWinSize(), engine::Color4B(0, 0, 0, 255))) {
        return false;
    }
    director->drawScene(renderer);
    renderer.endFrame();
    return true;
}

bool writeScreenshot(const engine::Image& frame, const std::string& path)
{
    if (frame.isEmpty()) {
        engine::logError("host: no frame to write to %s", path.c_str());
        return false;
    }
    if (!frame.writePngFile(path)) {
        return false;
    }
    engine::logInfo("host: wrote %s (%dx%d)", path.c_str(), frame.getWidth(), frame.getHeight());
    return true;
}

void shutDownEngine()
{
    engine::TouchDispatcher::getInstance()->cancelAllTouches();
    // Scenes, caches, fonts and the sound backend go while the window and its GL context still live.
    engine::resetEngine();
}

} // namespace host
