#include "Host.h"

#include "Platform/DesktopNativeInterface.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/files/FileUtils.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <SDL.h>

namespace host {
namespace {

// The simulated store's question in the window: buy or cancel.
bool askInWindow(const std::string& productId)
{
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Buy"},
    };
    const std::string text = "The game asks the store for " + productId + ".";
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = "Store (simulated)";
    box.message = text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        engine::logWarning("host: the store cannot ask in the window (%s); the purchase is cancelled",
                           SDL_GetError());
        return false;
    }
    return pressed == 1;
}

} // namespace

void applyStoreOption(const HostOptions& options)
{
    std::optional<EngineExt::StoreAnswer> answer = EngineExt::parseStoreAnswer(options.store);
    EngineExt::DesktopNativeInterface::setStoreAnswer(answer.value_or(EngineExt::StoreAnswer::Accept));
    EngineExt::DesktopNativeInterface::setStoreAsker(options.headless ? nullptr : askInWindow);
}

void prepareEngine(const HostOptions& options, const std::string& defaultAssetsDir)
{
    engine::FileUtils::getInstance()->setResourceRoot(options.assetsDir.empty() ? defaultAssetsDir
                                                                                : options.assetsDir);
    engine::Drawing::installImageLoader();
    engine::Director::getInstance()->setFrameSize(
        engine::Size(static_cast<float>(options.width), static_cast<float>(options.height)));
    engine::SimpleAudioEngine::getInstance()->setBackend(engine::SdlMixerAudioBackend::createOrFallback());
    applyStoreOption(options);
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
    engine::Director::getInstance()->reset();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::SimpleAudioEngine::getInstance()->setBackend(nullptr);
}

} // namespace host
