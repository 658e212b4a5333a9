/*
 * Ties the GL drawing classes to the Director's scene and the texture cache. The installed loader
 * fills the cache with GLTextures, which later functions pick out by dynamic_cast, passing over
 * other kinds. A frame is begin, scene drawing and end on the renderer; decoding ahead runs the
 * same scene drawing into a recorder instead.
 */
#include "engine/draw/DrawingSetup.h"

#include "engine/draw/BatchRenderer.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/GLTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextureCache.h"

namespace engine::Drawing {

void installImageLoader()
{
    TextureCache::getInstance()->setLoader([](const std::string& fullPath) -> RefPtr<Texture2D> {
        return GLTexture::createWithPngFile(fullPath);
    });
}

void decodeAheadWhatTheSceneShows()
{
    // The scene's own drawing, recorded without GL, tells which pictures reach the window.
    BatchRenderer recorder;
    Director* director = Director::getInstance();
    director->drawScene(recorder);
    const Size world = director->getWinSize();
    std::vector<GLTexture*> shown;
    for (const DrawCommand& command : recorder.getCommands()) {
        auto* texture = dynamic_cast<GLTexture*>(command.texture.get());
        // Commands beside the window are left out, so their pictures cost no decoding yet. A
        // texture drawn by several commands is listed once for each.
        if (texture && !BatchRenderer::coversNoPixel(command, recorder.getVertices(), world)) {
            shown.push_back(texture);
        }
    }
    GLTexture::decodeAhead(shown);
    recorder.discardCommands();
}

bool drawRunningScene(GLRenderer& renderer, int pixelsWide, int pixelsHigh)
{
    return drawRunningSceneAt(renderer, 0, 0, pixelsWide, pixelsHigh);
}

bool drawRunningSceneAt(GLRenderer& renderer, int pixelsX, int pixelsY, int pixelsWide, int pixelsHigh)
{
    Director* director = Director::getInstance();
    // A failed begin leaves no frame open, so neither the scene nor endFrame may run.
    if (!renderer.beginFrameAt(pixelsX, pixelsY, pixelsWide, pixelsHigh, director->getWinSize(),
                               Color4B(0, 0, 0, 255))) {
        return false;
    }
    director->drawScene(renderer);
    renderer.endFrame();
    return true;
}

void forgetGLObjects(GLRenderer* renderer)
{
    TextureCache::getInstance()->forEachTexture([](const std::string&, Texture2D* texture) {
        if (auto* glTexture = dynamic_cast<GLTexture*>(texture)) {
            glTexture->forgetGLObject();
        }
    });
    if (renderer) {
        renderer->forgetGLObjects();
    }
}

} // namespace engine::Drawing
