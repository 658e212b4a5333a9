/*
 * Makes textures that carry only a pixel size, through a local subclass because Texture2D's
 * constructor is protected; non-positive sizes give null.
 */
#include "engine/scene/Renderer.h"

namespace engine {
namespace {
class PlaceholderTexture : public Texture2D {
public:
    PlaceholderTexture(int w, int h) : Texture2D(w, h, true) {}
};
} // namespace

RefPtr<Texture2D> Texture2D::createPlaceholder(int pixelsWide, int pixelsHigh)
{
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        return nullptr;
    }
    return makeRef<PlaceholderTexture>(pixelsWide, pixelsHigh);
}

} // namespace engine
