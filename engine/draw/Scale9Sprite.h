// A nine-slice sprite: a frame cut into a 3 × 3 grid by its cap insets, drawn at any size by
// keeping the four corners as they are, stretching the edges along their length and the centre
// both ways (HUD plates, window frames, dialog boxes).
//
// The cap insets are the centre rectangle, in points, in the frame's picture with its origin at
// the picture's top-left corner (x right, y down, as image editors show it): (10, 9, 300, 28) on a
// 320 × 46 plate leaves 10 points on the left and right, 9 on top and 9 below. An empty rectangle
// means the middle third each way. A trimmed frame is sliced as its stored picture. When the size
// asked for is smaller than the two caps together, both caps shrink in proportion and the centre
// disappears (so a 60-point-wide plate with 10-point caps still shows its ends).
//
// Colour and opacity are the node's and multiply the picture, as for sprites. Anchor (0.5, 0.5).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/SpriteFrame.h"

#include <string>

namespace engine {

class Scale9Sprite : public Node {
public:
    // Null, with one log line, when the sprite-frame cache has no frame of that name.
    static RefPtr<Scale9Sprite> createWithSpriteFrameName(const std::string& frameName,
                                                          const Rect& capInsets);
    static RefPtr<Scale9Sprite> createWithSpriteFrameName(const std::string& frameName);
    // Null, with one log line, for a null frame.
    static RefPtr<Scale9Sprite> createWithSpriteFrame(const RefPtr<SpriteFrame>& frame,
                                                      const Rect& capInsets);
    static RefPtr<Scale9Sprite> createWithSpriteFrame(const RefPtr<SpriteFrame>& frame);

    Scale9Sprite();
    bool initWithSpriteFrame(const RefPtr<SpriteFrame>& frame, const Rect& capInsets);

    // The size drawn, in points; the frame's size until set.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override;

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return m_capInsets; }
    // The frame's picture size in points.
    Size getOriginalSize() const;

    // Another picture; the size drawn and the insets stay. A null frame is ignored (logged).
    void setSpriteFrame(const RefPtr<SpriteFrame>& frame);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }

    // Premultiplied for premultiplied textures, straight alpha otherwise, unless set.
    void setBlendFunc(BlendFunc blend);
    BlendFunc getBlendFunc() const;

    // The quads `draw` submits, in world coordinates for `nodeToWorld`, written to `out` (room for
    // nine); answers how many (slices of no area are left out).
    int makeQuads(const AffineTransform& nodeToWorld, Quad* out) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    RefPtr<SpriteFrame> m_frame;
    Rect m_capInsets;
    bool m_hasBlendFunc = false;
    BlendFunc m_blendFunc = BlendFunc::premultiplied();
};

} // namespace engine
