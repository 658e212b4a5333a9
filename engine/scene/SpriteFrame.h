// A picture inside a texture: the rectangle of an atlas entry (or of a whole image) with the
// trimming information of the atlas.
//
// Pixel values are the texture's. Point values are pixels ÷ the Director's content scale factor
// at the time the frame was made (launch sets the factor before loading any atlas).
//
// A rotated frame is stored a quarter turn clockwise in the texture: its image occupies
// rect.height × rect.width pixels there, from rect.origin, while `getRectInPixels()` keeps the
// upright size. The offset is the distance (x right, y up) from the centre of the untrimmed
// picture to the centre of the trimmed one; the original size is the untrimmed picture's.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Renderer.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // Null (one log line) for a null texture or a negative size. An original size of zero means
    // untrimmed: the rectangle's size.
    static RefPtr<SpriteFrame> create(const RefPtr<Texture2D>& texture, const Rect& rectInPixels,
                                      bool rotated, Vec2 offsetInPixels, Size originalSizeInPixels);
    // An upright, untrimmed frame.
    static RefPtr<SpriteFrame> create(const RefPtr<Texture2D>& texture, const Rect& rectInPixels);

    Texture2D* getTexture() const { return m_texture.get(); }
    const Rect& getRectInPixels() const { return m_rectInPixels; }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    Vec2 getOffsetInPixels() const { return m_offsetInPixels; }
    Vec2 getOffset() const { return m_offset; }
    Size getOriginalSizeInPixels() const { return m_originalSizeInPixels; }
    Size getOriginalSize() const { return m_originalSize; }
    // Where every draw of the picture is fully opaque (the atlas knows it from the pixels): a
    // rectangle of the untrimmed picture in pixels from its top-left, as the atlas gives it. The
    // same in points from the untrimmed picture's bottom-left (y up); empty when unknown.
    void setOpaqueRectInPixels(const Rect& fromTopLeft);
    const Rect& getOpaqueRect() const { return m_opaqueRect; }

    SpriteFrame(const RefPtr<Texture2D>& texture, const Rect& rectInPixels, bool rotated, Vec2 offsetInPixels,
                Size originalSizeInPixels, float contentScaleFactor);

private:
    RefPtr<Texture2D> m_texture;
    Rect m_rectInPixels;
    Rect m_rect;
    bool m_rotated;
    Vec2 m_offsetInPixels;
    Vec2 m_offset;
    Size m_originalSizeInPixels;
    Size m_originalSize;
    float m_contentScaleFactor;
    Rect m_opaqueRect;
};

} // namespace engine
