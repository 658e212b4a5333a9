/*
 * Offscreen drawing runs as a bracket: a begin call points a renderer at the target, visits draw
 * node trees through that renderer, and `end` releases it. `m_drawing` is the shared state: it is
 * set just between a successful start and `end`, and it remembers which renderer has to be closed.
 * Clearing and reading pixels are short brackets of their own, so neither works inside an open
 * one.
 */
#include "engine/draw/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/draw/GLContext.h"
#include "engine/draw/GLRenderer.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {
namespace {

// Rounds to the nearest step: 0.5 gives 127.5, stored as 128. NaN and both infinities become 0,
// because clamping leaves NaN as it is and `lround` has no defined result for it.
std::uint8_t channel(float value)
{
    return static_cast<std::uint8_t>(
        std::lround(std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f) * 255));
}

} // namespace

RefPtr<RenderTexture> RenderTexture::create(int widthPoints, int heightPoints)
{
    RefPtr<RenderTexture> texture = makeRef<RenderTexture>();
    if (!texture->initWithSize(widthPoints, heightPoints)) {
        return nullptr;
    }
    return texture;
}

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture()
{
    // A bracket left open would leave the renderer drawing into a target that is about to go.
    if (m_drawing) {
        end();
    }
}

bool RenderTexture::initWithSize(int widthPoints, int heightPoints)
{
    if (!Node::init()) {
        return false;
    }
    const float factor = Director::getInstance()->getContentScaleFactor();
    // The target is sized in pixels, the picture in points: 101 points at factor 1.5 are 151.5,
    // rounded to 152 pixels.
    const int pixelsWide = static_cast<int>(std::lround(widthPoints * factor));
    const int pixelsHigh = static_cast<int>(std::lround(heightPoints * factor));
    if (widthPoints <= 0 || heightPoints <= 0) {
        logError("RenderTexture: size %dx%d points has no pixels", widthPoints, heightPoints);
        return false;
    }
    m_target = RenderTarget::create(pixelsWide, pixelsHigh);
    if (!m_target) {
        return false;
    }
    m_pictureSize = Size(static_cast<float>(widthPoints), static_cast<float>(heightPoints));
    m_sprite = Sprite::createWithTexture(RefPtr<Texture2D>(m_target->getTexture()));
    if (!m_sprite) {
        return false;
    }
    m_sprite->setFlipY(true);
    addChild(m_sprite);
    return true;
}

GLRenderer* RenderTexture::renderer()
{
    if (GLRenderer* current = GLRenderer::getCurrent()) {
        return current;
    }
    // Before the first frame (a capture at launch): a renderer of our own, kept for later.
    static std::unique_ptr<GLRenderer> own;
    if (!own) {
        own = std::make_unique<GLRenderer>();
    }
    return own.get();
}

bool RenderTexture::start(std::optional<Color4B> clearColor)
{
    if (m_drawing) {
        logError("RenderTexture: begin while already drawing");
        return false;
    }
    if (!GLContext::isAlive()) {
        logError("RenderTexture: no GL context to draw with");
        return false;
    }
    GLRenderer* drawing = renderer();
    if (!drawing->beginRenderTarget(m_target.get(), m_pictureSize, clearColor)) {
        return false;
    }
    // Set only after the renderer accepted the target, so that `end` after a failed begin does
    // nothing.
    m_drawing = drawing;
    return true;
}

bool RenderTexture::begin()
{
    return start(std::nullopt);
}

bool RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    return start(Color4B(channel(r), channel(g), channel(b), channel(a)));
}

void RenderTexture::visit(Node* node)
{
    if (!m_drawing) {
        logWarning("RenderTexture: visit outside begin/end draws nothing");
        return;
    }
    if (!node) {
        return;
    }
    Node* parent = node->getParent();
    // The parent's world transform is passed because the node applies its own on top: a node at
    // (10, 0) under a parent shifted by (100, 50) lands at (110, 50).
    node->visit(*m_drawing, parent ? parent->getNodeToWorldTransform() : AffineTransform::identity());
}

void RenderTexture::end()
{
    if (!m_drawing) {
        return;
    }
    GLRenderer* drawing = m_drawing;
    m_drawing = nullptr;
    drawing->endRenderTarget();
}

void RenderTexture::clear(float r, float g, float b, float a)
{
    if (beginWithClear(r, g, b, a)) {
        end();
    }
}

Image RenderTexture::newImage()
{
    // Begins without a clear, which would wipe the pixels about to be read. While a bracket is
    // open this fails and the image is empty.
    if (!begin()) {
        return Image();
    }
    Image image = m_drawing->readPixels(0, 0, m_target->getPixelsWide(), m_target->getPixelsHigh());
    end();
    return image;
}

} // namespace engine
