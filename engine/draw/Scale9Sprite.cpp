/*
 * Draws one sprite frame as up to nine quads. The node stores just the frame, the insets and an
 * optional blend function; `draw` has `makeQuads` work out the geometry afresh each time, so
 * setters need no rebuild step. `cutAxis` handles columns and rows alike, giving for each cut its
 * place in the picture and its place in the drawn box, and `makeQuads` pairs the two into texture
 * coordinates and positions.
 */
#include "engine/draw/Scale9Sprite.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>

namespace engine {

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& frameName,
                                                             const Rect& capInsets)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        logError("Scale9Sprite: no sprite frame named \"%s\"", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    return createWithSpriteFrameName(frameName, Rect());
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(const RefPtr<SpriteFrame>& frame,
                                                         const Rect& capInsets)
{
    RefPtr<Scale9Sprite> sprite = makeRef<Scale9Sprite>();
    if (!sprite->initWithSpriteFrame(frame, capInsets)) {
        return nullptr;
    }
    return sprite;
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(const RefPtr<SpriteFrame>& frame)
{
    return createWithSpriteFrame(frame, Rect());
}

Scale9Sprite::Scale9Sprite()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

// The insets are stored unchecked; `cutAxis` clamps them to the picture when drawing. On a false
// answer the create functions drop the sprite and return null.
bool Scale9Sprite::initWithSpriteFrame(const RefPtr<SpriteFrame>& frame, const Rect& capInsets)
{
    if (!frame) {
        logError("Scale9Sprite: refused to slice a null frame");
        return false;
    }
    if (!Node::init()) {
        return false;
    }
    m_frame = frame;
    m_capInsets = capInsets;
    // Needs `m_frame` set first, since `getOriginalSize` reads it and answers an empty size
    // without it.
    Node::setContentSize(getOriginalSize());
    return true;
}

void Scale9Sprite::setContentSize(const Size& size)
{
    // Negative sides become 0, and `makeQuads` then draws nothing instead of a mirrored box.
    Node::setContentSize(Size(std::max(size.width, 0.0f), std::max(size.height, 0.0f)));
}

void Scale9Sprite::setCapInsets(const Rect& capInsets)
{
    m_capInsets = capInsets;
}

Size Scale9Sprite::getOriginalSize() const
{
    return m_frame ? m_frame->getRect().size : Size();
}

void Scale9Sprite::setSpriteFrame(const RefPtr<SpriteFrame>& frame)
{
    if (!frame) {
        logWarning("Scale9Sprite: ignored a null frame");
        return;
    }
    // Insets that reach past a smaller new picture do no harm: they are clamped at the next draw,
    // while the stored values stay for a later, larger frame.
    m_frame = frame;
}

void Scale9Sprite::setBlendFunc(BlendFunc blend)
{
    m_blendFunc = blend;
    m_hasBlendFunc = true;
}

// Without an explicit choice the answer is worked out from the current frame's texture on each
// call, so it follows `setSpriteFrame`. Once `setBlendFunc` has been called, its value stays
// whatever the texture.
BlendFunc Scale9Sprite::getBlendFunc() const
{
    if (m_hasBlendFunc) {
        return m_blendFunc;
    }
    Texture2D* texture = m_frame ? m_frame->getTexture() : nullptr;
    return (texture && texture->hasPremultipliedAlpha()) ? BlendFunc::premultiplied()
                                                         : BlendFunc::straightAlpha();
}

namespace {

// Cut positions along one axis: picture fractions of the two cuts, and where they land in the
// drawn size (caps shrunk in proportion when they do not fit).
struct Cuts {
    float picture[4];
    float drawn[4];
};

// For a length of 320 with the centre starting at 10 and 300 long, the cuts are at 10 and 310,
// which leaves caps of 10 and 10. Drawn 60 long, they land at 0, 10, 50 and 60. Drawn 16 long, the
// caps need 20, shrink by 0.8 to 8 each, and land at 0, 8, 8 and 16, so the middle slice has no
// length.
Cuts cutAxis(float pictureLength, float capStart, float centreLength, float drawnLength, bool useDefault)
{
    float start = useDefault ? pictureLength / 3 : std::clamp(capStart, 0.0f, pictureLength);
    // The lower bound is `start`, not 0, so a negative centre length cannot put the second cut
    // before the first.
    float end =
        useDefault ? pictureLength * 2 / 3 : std::clamp(capStart + centreLength, start, pictureLength);
    float firstCap = start;
    float lastCap = pictureLength - end;
    float drawnFirst = firstCap;
    float drawnLast = lastCap;
    if (firstCap + lastCap > drawnLength) {
        // Only the drawn cuts shrink. The picture cuts stay, so a squeezed cap still shows its
        // whole artwork.
        float shrink = firstCap + lastCap > 0 ? drawnLength / (firstCap + lastCap) : 0;
        drawnFirst = firstCap * shrink;
        drawnLast = lastCap * shrink;
    }
    Cuts cuts{};
    float length = pictureLength > 0 ? pictureLength : 1;
    cuts.picture[0] = 0;
    cuts.picture[1] = start / length;
    cuts.picture[2] = end / length;
    cuts.picture[3] = 1;
    cuts.drawn[0] = 0;
    cuts.drawn[1] = drawnFirst;
    cuts.drawn[2] = drawnLength - drawnLast;
    cuts.drawn[3] = drawnLength;
    return cuts;
}

} // namespace

int Scale9Sprite::makeQuads(const AffineTransform& nodeToWorld, Quad* out) const
{
    if (!m_frame) {
        return 0;
    }
    Size picture = getOriginalSize();
    const Size& drawn = getContentSize();
    if (picture.width <= 0 || picture.height <= 0 || drawn.width <= 0 || drawn.height <= 0) {
        return 0;
    }
    // The default is chosen for both axes together. Insets of (10, 0, 300, 0) are therefore not
    // empty: the rows get both cuts at 0, which makes the whole picture height the bottom cap.
    bool useDefault = m_capInsets.size.width <= 0 && m_capInsets.size.height <= 0 &&
                      m_capInsets.origin.x <= 0 && m_capInsets.origin.y <= 0;
    Cuts columns =
        cutAxis(picture.width, m_capInsets.origin.x, m_capInsets.size.width, drawn.width, useDefault);
    // Rows are cut from the picture's top; the drawn rows are counted from the bottom (y up).
    Cuts rowsFromTop =
        cutAxis(picture.height, m_capInsets.origin.y, m_capInsets.size.height, drawn.height, useDefault);

    Texture2D* texture = m_frame->getTexture();
    // Without a texture the divisor is 1, which avoids a null access and leaves the coordinates in
    // pixels.
    float textureWide = texture ? static_cast<float>(texture->getPixelsWide()) : 1;
    float textureHigh = texture ? static_cast<float>(texture->getPixelsHigh()) : 1;
    const Rect& r = m_frame->getRectInPixels();
    bool rotated = m_frame->isRotated();
    // A point of the upright picture (fractions from its top-left) in texture coordinates. A
    // rotated frame is stored a quarter turn clockwise: the picture's left edge runs along the top.
    auto uvOf = [&](float fx, float fyFromTop, Vertex& vertex) {
        if (rotated) {
            // The size is that of the upright picture, so its height runs along u and its width
            // along v. The picture's top-left corner, fractions (0, 0), is found at the right end
            // of the stored area's top edge.
            vertex.u = (r.origin.x + (1 - fyFromTop) * r.size.height) / textureWide;
            vertex.v = (r.origin.y + fx * r.size.width) / textureHigh;
        } else {
            vertex.u = (r.origin.x + fx * r.size.width) / textureWide;
            vertex.v = (r.origin.y + fyFromTop * r.size.height) / textureHigh;
        }
    };

    Color3B color = getDisplayedColor();
    std::uint8_t opacity = getDisplayedOpacity();
    Color4B vertexColor(color, opacity);
    if (texture && texture->hasPremultipliedAlpha()) {
        // A premultiplied texture needs its tint scaled by opacity as well, or a fading sprite
        // would grow too bright. Red 200 at opacity 128 gives 25600 / 255, cut down to 100.
        vertexColor.r = static_cast<std::uint8_t>(color.r * opacity / 255);
        vertexColor.g = static_cast<std::uint8_t>(color.g * opacity / 255);
        vertexColor.b = static_cast<std::uint8_t>(color.b * opacity / 255);
    }

    int count = 0;
    for (int row = 0; row < 3; ++row) {
        // Row 0 is the top slice of the picture, drawn at the top of the box.
        float top = drawn.height - rowsFromTop.drawn[row];
        float bottom = drawn.height - rowsFromTop.drawn[row + 1];
        if (top - bottom <= 0) {
            continue;
        }
        for (int column = 0; column < 3; ++column) {
            float left = columns.drawn[column];
            float right = columns.drawn[column + 1];
            if (right - left <= 0) {
                continue;
            }
            // `count` moves only for slices that have an area, so the quads in `out` are packed
            // from the front without gaps.
            Quad& quad = out[count++];
            quad.bl.position = nodeToWorld.apply(Vec2(left, bottom));
            quad.br.position = nodeToWorld.apply(Vec2(right, bottom));
            quad.tl.position = nodeToWorld.apply(Vec2(left, top));
            quad.tr.position = nodeToWorld.apply(Vec2(right, top));
            // The bottom corners take the picture cut at `row + 1` and the top corners the one at
            // `row`, because picture fractions grow downwards while positions grow upwards.
            uvOf(columns.picture[column], rowsFromTop.picture[row + 1], quad.bl);
            uvOf(columns.picture[column + 1], rowsFromTop.picture[row + 1], quad.br);
            uvOf(columns.picture[column], rowsFromTop.picture[row], quad.tl);
            uvOf(columns.picture[column + 1], rowsFromTop.picture[row], quad.tr);
            quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = vertexColor;
        }
    }
    return count;
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    Quad quads[9];
    int count = makeQuads(nodeToWorld, quads);
    if (count > 0) {
        // A count above zero also proves that `m_frame` is set, since `makeQuads` answers 0
        // without one.
        renderer.submitQuads(m_frame->getTexture(), getBlendFunc(), quads, static_cast<std::size_t>(count));
    }
}

} // namespace engine
