// A node that shows one sprite frame (or a rectangle of a texture) as one textured quad.
//
// Its content size is the frame's untrimmed size in points; a trimmed frame is drawn at its offset
// inside that box. The node's displayed colour multiplies the image (white = as drawn, black = a
// silhouette) and its displayed opacity fades it. Anchor (0.5, 0.5) by default.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/SpriteFrame.h"

#include <string>

namespace engine {

class Sprite : public Node {
public:
    // A sprite with no picture (size 0); give it a frame or a texture rectangle later. A sprite with
    // a size but no texture draws a flat rectangle of its colour.
    static RefPtr<Sprite> create();
    // Null, with one log line, when the sprite-frame cache has no frame of that name.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    // Null, with one log line, for a null frame.
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    // A rectangle of the texture, in points (pixels ÷ the content scale factor). Null, with one log
    // line, for a null texture.
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture2D>& texture, const Rect& rectInPoints);
    // The whole texture.
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture2D>& texture);

    Sprite();
    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithTexture(const RefPtr<Texture2D>& texture, const Rect& rectInPoints);

    // Shows another frame (texture, rectangle, trimming); the content size follows it. A null frame
    // is ignored (logged).
    void setDisplayFrame(SpriteFrame* frame);
    // The frame shown now (a frame made for the rectangle after `setTextureRect`); null for a
    // sprite that never had a picture.
    SpriteFrame* getDisplayFrame() const { return m_frame.get(); }
    // Whether `frame` shows the same picture as the sprite now (same texture, rectangle, rotation).
    bool isFrameDisplayed(SpriteFrame* frame) const;

    // Shows this rectangle of the current texture (in points), upright and untrimmed; the content
    // size becomes its size.
    void setTextureRect(const Rect& rectInPoints);
    // The shown rectangle of the texture, in points.
    Rect getTextureRect() const;

    // Replaces the texture; keeps the rectangle (whole texture when the sprite had none).
    void setTexture(const RefPtr<Texture2D>& texture);
    Texture2D* getTexture() const { return m_texture.get(); }

    // Mirror the picture inside the content box (the box itself does not move).
    void setFlipX(bool flip)
    {
        m_flipX = flip;
        m_geometryDirty = true;
    }
    void setFlipY(bool flip)
    {
        m_flipY = flip;
        m_geometryDirty = true;
    }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    // By default premultiplied blending for premultiplied textures, straight alpha otherwise.
    void setBlendFunc(BlendFunc blend);
    BlendFunc getBlendFunc() const;

    // The quad `draw` submits, in world coordinates for `nodeToWorld` (tests and batching).
    Quad makeQuad(const AffineTransform& nodeToWorld) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    // The picture's corners in node space and their texture coordinates, kept until the frame,
    // texture or flips change: a sprite that only moves rebuilds none of it each frame.
    struct LocalGeometry {
        float left = 0, bottom = 0, right = 0, top = 0;
        float u[4] = {}, v[4] = {}; // bottom-left, bottom-right, top-left, top-right
    };
    void updateGeometry() const;
    // Writes the four vertices `draw` submits (bottom-left, bottom-right, top-left, top-right).
    void writeQuad(Vertex* out, const AffineTransform& nodeToWorld) const;
    // Tells the renderer where the quad just submitted hides what is under it.
    void reportOpaqueArea(Renderer& renderer, const AffineTransform& nodeToWorld, BlendFunc blend) const;

    RefPtr<SpriteFrame> m_frame;
    RefPtr<Texture2D> m_texture;
    bool m_flipX = false;
    bool m_flipY = false;
    mutable bool m_geometryDirty = true;
    mutable LocalGeometry m_geometry;
    bool m_hasBlendFunc = false;
    BlendFunc m_blendFunc = BlendFunc::premultiplied();
};

} // namespace engine
