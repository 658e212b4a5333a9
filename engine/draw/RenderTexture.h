// A picture in points that node trees are drawn into off screen, then shown like any texture:
// a scene captured when a transition starts, a piece of it cut into quadrants, a layer composed
// once.
//
//     RefPtr<RenderTexture> picture = RenderTexture::create(320, 480);
//     picture->beginWithClear(0, 0, 0, 1);
//     picture->visit(scene);
//     picture->end();
//
// The picture is `width` × `height` points and content scale factor times that in pixels. It may
// be drawn into inside a frame or between frames (with the renderer that drew the latest frame,
// or a private one before any frame). Its texture holds the picture upside down (GL rows run
// from the bottom): the sprite it answers is flipped vertically so that it shows upright, and
// sprites cut from the texture must be flipped the same way. The picture is premultiplied.
//
// Drawing needs a current GL context; without one `begin` answers false (logged) and nothing is
// drawn. The node itself shows its sprite (a child, anchor (0.5, 0.5) at the node's origin).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/draw/GLTexture.h"
#include "engine/draw/Image.h"
#include "engine/draw/RenderTarget.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <optional>

namespace engine {

class GLRenderer;

class RenderTexture : public Node {
public:
    // Null (logged) for a size that gives no pixels or more than Image::kMaxSide.
    static RefPtr<RenderTexture> create(int widthPoints, int heightPoints);

    RenderTexture();
    ~RenderTexture() override;
    bool initWithSize(int widthPoints, int heightPoints);

    // Starts drawing into the picture, keeping what it holds / clearing it first to a colour
    // (components 0…1). False (logged) without GL or when already drawing.
    bool begin();
    bool beginWithClear(float r, float g, float b, float a);
    // Draws `node` and its subtree into the picture, where the node sits in its tree's world
    // (a node without a parent: where it sits in the picture). Between begin and end only.
    void visit(Node* node);
    using Node::visit;
    void end();
    bool isDrawing() const { return m_drawing != nullptr; }
    // Fills the whole picture with a colour (components 0…1).
    void clear(float r, float g, float b, float a);

    // The picture's pixels, upright (top row first); empty without GL.
    Image newImage();

    // Flipped vertically, as big as the picture in points.
    Sprite* getSprite() const { return m_sprite.get(); }
    GLTexture* getTexture() const { return m_target ? m_target->getTexture() : nullptr; }
    Size getPictureSize() const { return m_pictureSize; }

private:
    bool start(std::optional<Color4B> clearColor);
    static GLRenderer* renderer();

    RefPtr<RenderTarget> m_target;
    RefPtr<Sprite> m_sprite;
    Size m_pictureSize;
    GLRenderer* m_drawing = nullptr;
};

} // namespace engine
