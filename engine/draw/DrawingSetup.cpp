#include "engine/draw/DrawingSetup.h"

#include "engine/draw/GLRenderer.h"
#include "engine/draw/GLTexture.h"
#include "engine/scene/TextureCache.h"

namespace engine::Drawing {

void installImageLoader()
{
    TextureCache::getInstance()->setLoader([](const std::string& fullPath) -> RefPtr<Texture2D> {
        return GLTexture::createWithPngFile(fullPath);
    });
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
