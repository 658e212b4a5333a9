/*
 * Turns the elapsed fraction of the action into a frame number counted across all passes, and sets
 * that frame on the sprite when the number changes. `startWithTarget` resets the run and may keep
 * the sprite's current frame, which `stop` puts back. Frames are read from the shared animation at
 * each update, while the duration is fixed in `init`.
 */
#include "engine/actions/Animate.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Fraction of a frame within which a frame's start counts as reached (rounding of frame times).
constexpr double kFrameTolerance = 1e-4;

} // namespace

RefPtr<Animate> Animate::create(const RefPtr<Animation>& animation)
{
    return createAndInit<Animate>(animation);
}

bool Animate::init(const RefPtr<Animation>& animation)
{
    if (!animation) {
        logError("Animate: refused, the animation is null");
        return false;
    }
    m_animation = animation;
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

RefPtr<Action> Animate::clone() const
{
    return create(m_animation);
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_sprite = dynamicCast<Sprite>(target);
    // No frame has the number -1, so the first `update` of each run sets its frame, even when the
    // action is started again.
    m_shownFrame = -1;
    m_originalFrame = nullptr;
    if (!m_sprite) {
        logWarning("Animate: the node is not a sprite, its frames are not shown");
        return;
    }
    if (m_animation->getRestoreOriginalFrame()) {
        m_originalFrame = m_sprite->getDisplayFrame();
    }
}

void Animate::update(float t)
{
    const std::vector<RefPtr<SpriteFrame>>& frames = m_animation->getFrames();
    if (!m_sprite || !m_target || frames.empty()) {
        return;
    }
    const long perPass = static_cast<long>(frames.size());
    const long total = perPass * static_cast<long>(m_animation->getLoops());
    long frame = total - 1;
    if (t < 1) {
        double position = std::max(0.0, static_cast<double>(t)) * static_cast<double>(total);
        // With 4 frames and 2 loops `total` is 8: t = 0.5 gives position 4, which is frame 0 of
        // the second pass. The tolerance lifts a rounded product such as 3.99999 to 4; `min` keeps
        // a t just below 1 from reaching 8.
        frame = std::min(total - 1, static_cast<long>(std::floor(position + kFrameTolerance)));
    }
    if (frame != m_shownFrame) {
        m_shownFrame = frame;
        m_sprite->setDisplayFrame(frames[static_cast<std::size_t>(frame % perPass)].get());
    }
}

void Animate::stop()
{
    if (m_sprite && m_target && m_originalFrame) {
        m_sprite->setDisplayFrame(m_originalFrame.get());
    }
    m_originalFrame = nullptr;
    m_sprite = nullptr;
    ActionInterval::stop();
}

} // namespace engine
