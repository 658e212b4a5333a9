/*
 * Builds frames that hold their rectangle, offset and original size both in texture pixels and in
 * points. Both `create` overloads pass through one set of checks, then the Director's scale factor
 * is read once and given to the constructor. The frame keeps that factor, so an opaque rectangle
 * set later is converted on the same scale as the original size it is checked against.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

// Checks nothing itself: `create` does that, and the factor must not be zero because it divides
// every point value.
SpriteFrame::SpriteFrame(const RefPtr<Texture2D>& texture, const Rect& rectInPixels, bool rotated,
                         Vec2 offsetInPixels, Size originalSizeInPixels, float contentScaleFactor)
    : m_texture(texture), m_rectInPixels(rectInPixels),
      m_rect(rectInPixels.origin / contentScaleFactor, rectInPixels.size / contentScaleFactor),
      m_rotated(rotated), m_offsetInPixels(offsetInPixels), m_offset(offsetInPixels / contentScaleFactor),
      m_originalSizeInPixels(originalSizeInPixels), m_originalSize(originalSizeInPixels / contentScaleFactor),
      m_contentScaleFactor(contentScaleFactor)
{
}

void SpriteFrame::setOpaqueRectInPixels(const Rect& fromTopLeft)
{
    const Rect inPoints(fromTopLeft.origin / m_contentScaleFactor, fromTopLeft.size / m_contentScaleFactor);
    // A rectangle without area fails here too, so passing an empty one clears the opaque area.
    const bool inside = inPoints.size.width > 0 && inPoints.size.height > 0 && inPoints.getMinX() >= 0 &&
                        inPoints.getMinY() >= 0 && inPoints.getMaxX() <= m_originalSize.width &&
                        inPoints.getMaxY() <= m_originalSize.height;
    if (!inside) {
        // Outside the picture it would hide what the picture does not cover.
        m_opaqueRect = Rect();
        return;
    }
    // Flips y from top-down to bottom-up. With factor 2, a picture 40 pixels high and a rectangle
    // at y 4, height 28, the points are 20, 2 and 14, so the new y is 20 - 16 = 4.
    m_opaqueRect = Rect(inPoints.getMinX(), m_originalSize.height - inPoints.getMaxY(), inPoints.size.width,
                        inPoints.size.height);
}

RefPtr<SpriteFrame> SpriteFrame::create(const RefPtr<Texture2D>& texture, const Rect& rectInPixels,
                                        bool rotated, Vec2 offsetInPixels, Size originalSizeInPixels)
{
    if (!texture) {
        logError("SpriteFrame: refused a frame without a texture");
        return nullptr;
    }
    if (rectInPixels.size.width < 0 || rectInPixels.size.height < 0 || originalSizeInPixels.width < 0 ||
        originalSizeInPixels.height < 0) {
        logError("SpriteFrame: refused a frame of negative size");
        return nullptr;
    }
    // Only zero on both sides means untrimmed; a single zero side is kept.
    if (originalSizeInPixels.width == 0 && originalSizeInPixels.height == 0) {
        originalSizeInPixels = rectInPixels.size;
    }
    float factor = Director::getInstance()->getContentScaleFactor();
    return makeRef<SpriteFrame>(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels, factor);
}

RefPtr<SpriteFrame> SpriteFrame::create(const RefPtr<Texture2D>& texture, const Rect& rectInPixels)
{
    return create(texture, rectInPixels, false, Vec2(), rectInPixels.size);
}

} // namespace engine
