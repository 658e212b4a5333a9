/*
 * Draws a picture, or a flat rectangle when there is no texture, as one quad described by a sprite
 * frame. Setters replace the frame or texture and set m_geometryDirty; the next draw then lets
 * updateGeometry() rebuild the local corners and texture coordinates, and writeQuad() applies
 * transform and colour. Code that changes what the geometry depends on must set that flag, or the
 * old quad stays. Sizes are in points for layout and in pixels for texture regions, with the
 * content scale factor converting between them. Drawing ends by telling the renderer which area
 * the sprite fully covers.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

RefPtr<Sprite> Sprite::create()
{
    return createAndInit<Sprite>();
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    RefPtr<Sprite> sprite = makeRef<Sprite>();
    if (!sprite->initWithSpriteFrameName(frameName)) {
        return nullptr;
    }
    return sprite;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    RefPtr<Sprite> sprite = makeRef<Sprite>();
    if (!sprite->initWithSpriteFrame(frame)) {
        return nullptr;
    }
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture2D>& texture, const Rect& rectInPoints)
{
    RefPtr<Sprite> sprite = makeRef<Sprite>();
    if (!sprite->initWithTexture(texture, rectInPoints)) {
        return nullptr;
    }
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture2D>& texture)
{
    // Checked here as well as in initWithTexture(), because the size is read from the texture
    // first.
    if (!texture) {
        logError("Sprite: refused to make a sprite from a null texture");
        return nullptr;
    }
    float factor = Director::getInstance()->getContentScaleFactor();
    // Pixels to points: a texture 128 pixels wide at factor 2 makes a sprite 64 points wide.
    // setTextureRect() multiplies by the factor again.
    Rect whole(0, 0, texture->getPixelsWide() / factor, texture->getPixelsHigh() / factor);
    return createWithTexture(texture, whole);
}

Sprite::Sprite()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool Sprite::init()
{
    return Node::init();
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        logError("Sprite: refused to make a sprite from a null frame");
        return false;
    }
    if (!init()) {
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        logError("Sprite: no sprite frame named \"%s\"", frameName.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithTexture(const RefPtr<Texture2D>& texture, const Rect& rectInPoints)
{
    if (!texture) {
        logError("Sprite: refused to make a sprite from a null texture");
        return false;
    }
    if (!init()) {
        return false;
    }
    // Must be set before setTextureRect(), which would otherwise build the frame of a flat
    // rectangle.
    m_texture = texture;
    m_geometryDirty = true;
    setTextureRect(rectInPoints);
    return true;
}

void Sprite::setDisplayFrame(SpriteFrame* frame)
{
    if (!frame) {
        logWarning("Sprite: ignored a null display frame");
        return;
    }
    m_frame = frame;
    m_texture = frame->getTexture();
    m_geometryDirty = true;
    // Uses the untrimmed size, so frames of one animation that are trimmed differently keep the
    // same box and anchor.
    setContentSize(frame->getOriginalSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    if (!frame || !m_frame) {
        return false;
    }
    // Compares what the frames show, not the objects, so two frames over the same region match.
    // Trim offset and original size are not compared.
    return frame->getTexture() == m_frame->getTexture() &&
           frame->getRectInPixels() == m_frame->getRectInPixels() &&
           frame->isRotated() == m_frame->isRotated();
}

void Sprite::setTextureRect(const Rect& rectInPoints)
{
    float factor = Director::getInstance()->getContentScaleFactor();
    // At factor 2, a rect of 32 by 32 points becomes a region of 64 by 64 pixels.
    Rect pixels(rectInPoints.origin * factor, rectInPoints.size * factor);
    if (m_texture) {
        m_frame = SpriteFrame::create(m_texture, pixels);
    } else {
        // No texture: a flat rectangle of this size. The frame only records the geometry.
        m_frame = makeRef<SpriteFrame>(nullptr, pixels, false, Vec2(), pixels.size, factor);
    }
    m_geometryDirty = true;
    setContentSize(rectInPoints.size);
}

Rect Sprite::getTextureRect() const
{
    // Without a frame the answer is an empty rect.
    return m_frame ? m_frame->getRect() : Rect();
}

void Sprite::setTexture(const RefPtr<Texture2D>& texture)
{
    // Set before the branches below, since setTextureRect() reads it to choose between a textured
    // and a flat frame.
    m_texture = texture;
    m_geometryDirty = true;
    if (!texture) {
        // Taking the texture away leaves a flat rectangle of the frame's size; for a trimmed frame
        // the content size shrinks to the trimmed part. Without a frame there is still nothing to
        // draw.
        if (m_frame) {
            setTextureRect(m_frame->getRect());
        }
        return;
    }
    // With no region chosen yet, the sprite takes the whole texture.
    if (!m_frame ||
        (m_frame->getRectInPixels().size.width == 0 && m_frame->getRectInPixels().size.height == 0)) {
        float factor = Director::getInstance()->getContentScaleFactor();
        setTextureRect(Rect(0, 0, texture->getPixelsWide() / factor, texture->getPixelsHigh() / factor));
        return;
    }
    // Keeps the same pixel region, turn and trim on the new texture, so the picture has to sit at
    // the same place there. The content size needs no change.
    m_frame = SpriteFrame::create(texture, m_frame->getRectInPixels(), m_frame->isRotated(),
                                  m_frame->getOffsetInPixels(), m_frame->getOriginalSizeInPixels());
}

void Sprite::setBlendFunc(BlendFunc blend)
{
    m_blendFunc = blend;
    // From now on the chosen blend holds whatever texture is set; without it getBlendFunc()
    // follows the texture's kind of alpha.
    m_hasBlendFunc = true;
}

BlendFunc Sprite::getBlendFunc() const
{
    if (m_hasBlendFunc) {
        return m_blendFunc;
    }
    return (m_texture && m_texture->hasPremultipliedAlpha()) ? BlendFunc::premultiplied()
                                                             : BlendFunc::straightAlpha();
}

void Sprite::updateGeometry() const
{
    // Cleared first so that the early returns below also count as up to date. The geometry is a
    // cache, which is why a const method may rebuild it.
    m_geometryDirty = false;
    m_geometry = LocalGeometry();
    if (!m_frame) {
        return;
    }
    // Where the trimmed picture sits in the untrimmed box, mirrored with the flips.
    Size size = m_frame->getRect().size;
    Size untrimmed = m_frame->getOriginalSize();
    Vec2 offset = m_frame->getOffset();
    // A picture 60 wide in a box 100 wide with offset 5 starts at 20 + 5 = 25. Flipped, it starts
    // at 100 - 25 - 60 = 15, so the trimmed margins change sides too.
    float x = (untrimmed.width - size.width) / 2 + offset.x;
    float y = (untrimmed.height - size.height) / 2 + offset.y;
    if (m_flipX) {
        x = untrimmed.width - x - size.width;
    }
    if (m_flipY) {
        y = untrimmed.height - y - size.height;
    }
    m_geometry.left = x;
    m_geometry.bottom = y;
    m_geometry.right = x + size.width;
    m_geometry.top = y + size.height;

    // A flat rectangle needs only its edges; the texture coordinates keep their reset values.
    if (!m_texture) {
        return;
    }
    // The order must match the one in which writeQuad() fills its four vertices.
    enum Corner { BL, BR, TL, TR };
    float* u = m_geometry.u;
    float* v = m_geometry.v;
    const Rect& r = m_frame->getRectInPixels();
    float w = static_cast<float>(m_texture->getPixelsWide());
    float h = static_cast<float>(m_texture->getPixelsHigh());
    // The rect holds the size of the upright picture, so width and height trade places in the
    // texture. A 60 by 40 picture stored at (10, 20) covers x from 10 to 50 and y from 20 to 80.
    if (m_frame->isRotated()) {
        // Stored a quarter turn clockwise: the picture's left edge runs along the region's top.
        float left = r.origin.x / w;
        float right = (r.origin.x + r.size.height) / w;
        float top = r.origin.y / h;
        float bottom = (r.origin.y + r.size.width) / h;
        u[BL] = left, v[BL] = top;
        u[BR] = left, v[BR] = bottom;
        u[TL] = right, v[TL] = top;
        u[TR] = right, v[TR] = bottom;
    } else {
        float left = r.origin.x / w;
        float right = (r.origin.x + r.size.width) / w;
        float top = r.origin.y / h;
        // Texture rows count downwards from the region's top, so the bottom corners get the larger
        // v.
        float bottom = (r.origin.y + r.size.height) / h;
        u[BL] = left, v[BL] = bottom;
        u[BR] = right, v[BR] = bottom;
        u[TL] = left, v[TL] = top;
        u[TR] = right, v[TR] = top;
    }
    auto swapCorners = [&](int a, int b) {
        std::swap(u[a], u[b]);
        std::swap(v[a], v[b]);
    };
    // Mirrors the picture itself; the edges above only moved its place in the box. Swapping by
    // corner after the coordinates are set works for turned and upright regions alike.
    if (m_flipX) {
        swapCorners(BL, BR);
        swapCorners(TL, TR);
    }
    if (m_flipY) {
        swapCorners(BL, TL);
        swapCorners(BR, TR);
    }
}

void Sprite::writeQuad(Vertex* out, const AffineTransform& nodeToWorld) const
{
    // makeQuad() can get here without draw() having refreshed the geometry.
    if (m_geometryDirty) {
        updateGeometry();
    }
    Color3B color = getDisplayedColor();
    std::uint8_t opacity = getDisplayedOpacity();
    Color4B vertexColor(color, opacity);
    // With premultiplied texels the vertex colour must carry the opacity too, or a fading sprite
    // would stay too bright. A channel of 200 at opacity 128 becomes 200 * 128 / 255 = 100.
    if (m_texture && m_texture->hasPremultipliedAlpha()) {
        vertexColor.r = static_cast<std::uint8_t>(color.r * opacity / 255);
        vertexColor.g = static_cast<std::uint8_t>(color.g * opacity / 255);
        vertexColor.b = static_cast<std::uint8_t>(color.b * opacity / 255);
    }
    // One corner through the transform, the others along the picture's two transformed edges.
    const LocalGeometry& g = m_geometry;
    const AffineTransform& t = nodeToWorld;
    float width = g.right - g.left;
    float height = g.top - g.bottom;
    Vec2 bottomLeft = t.apply(Vec2(g.left, g.bottom));
    // An affine transform keeps parallel edges parallel, so the two edge vectors give the other
    // three corners without transforming each of them.
    Vec2 alongX(t.a * width, t.b * width);
    Vec2 alongY(t.c * height, t.d * height);
    Vec2 bottomRight = bottomLeft + alongX;
    out[0] = Vertex{bottomLeft, vertexColor, g.u[0], g.v[0]};
    out[1] = Vertex{bottomRight, vertexColor, g.u[1], g.v[1]};
    out[2] = Vertex{bottomLeft + alongY, vertexColor, g.u[2], g.v[2]};
    out[3] = Vertex{bottomRight + alongY, vertexColor, g.u[3], g.v[3]};
}

Quad Sprite::makeQuad(const AffineTransform& nodeToWorld) const
{
    Quad quad;
    // Without a frame the quad is returned as default-constructed.
    if (m_frame) {
        Vertex corners[4];
        writeQuad(corners, nodeToWorld);
        quad = Quad{corners[0], corners[1], corners[2], corners[3]};
    }
    return quad;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    if (!m_frame) {
        return;
    }
    if (m_geometryDirty) {
        updateGeometry();
    }
    // Leaves out empty quads; the negated form also catches NaN edges.
    if (!(m_geometry.right > m_geometry.left && m_geometry.top > m_geometry.bottom)) {
        return;
    }
    BlendFunc blend = getBlendFunc();
    // A sprite faded out to nothing (a fallen enemy before it is recycled) shades nothing.
    if (getDisplayedOpacity() == 0 && renderer.leavesOutInvisible()) {
        // Zero opacity alone is not enough to skip. A premultiplied fragment is then zero in every
        // channel, but a straight one keeps its colour, and a blend with source factor one would
        // still add it.
        const bool premultiplied = m_texture && m_texture->hasPremultipliedAlpha();
        if (blend.leavesUnchanged(premultiplied ? Color4B(0, 0, 0, 0) : Color4B(getDisplayedColor(), 0))) {
            return;
        }
    }
    // Writes straight into the renderer's memory when it offers room; on null the quad is built
    // locally and submitted instead.
    if (Vertex* room = renderer.appendQuad(m_texture.get(), blend)) {
        writeQuad(room, nodeToWorld);
    } else {
        Quad quad = makeQuad(nodeToWorld);
        renderer.submitQuads(m_texture.get(), blend, &quad, 1);
    }
    reportOpaqueArea(renderer, nodeToWorld, blend);
}

void Sprite::reportOpaqueArea(Renderer& renderer, const AffineTransform& nodeToWorld, BlendFunc blend) const
{
    // Reads m_frame unchecked, so callers must have made sure there is one, as draw() does.
    const Rect& opaque = m_frame->getOpaqueRect();
    // A fragment at full alpha replaces what is under it only with these factors; a fading
    // sprite, a picture drawn from another texture or a turned one promises nothing.
    const bool replacing = (blend.src == BlendFunc::kOne || blend.src == BlendFunc::kSrcAlpha) &&
                           (blend.dst == BlendFunc::kOneMinusSrcAlpha || blend.dst == BlendFunc::kZero);
    // A nonzero b or c means rotation or skew, after which the area is in general no longer an
    // upright rectangle. Opacity must be exactly 255, as anything less lets the background
    // through.
    if (opaque.size.width <= 0 || !replacing || getDisplayedOpacity() != 255 ||
        m_texture.get() != m_frame->getTexture() || nodeToWorld.b != 0 || nodeToWorld.c != 0) {
        return;
    }
    const Size box = m_frame->getOriginalSize();
    // Mirrored within the untrimmed box as in updateGeometry(): an area from 10 to 40 in a box 100
    // wide becomes 60 to 90.
    const float left = m_flipX ? box.width - opaque.getMaxX() : opaque.getMinX();
    const float bottom = m_flipY ? box.height - opaque.getMaxY() : opaque.getMinY();
    const Vec2 a = nodeToWorld.apply(Vec2(left, bottom));
    // Two opposite corners are enough without rotation or skew. A negative scale can swap them,
    // hence the minimum and absolute difference below.
    const Vec2 b = nodeToWorld.apply(Vec2(left + opaque.size.width, bottom + opaque.size.height));
    renderer.coverOpaque(
        Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
}

} // namespace engine
