/*
 * Builds the frame list and timing that an `Animate` reads. Each way of adding a frame skips null
 * ones, so users of `getFrames` need not test for them. A bad delay or a loop count of 0 is
 * replaced by a usable value instead of failing the construction.
 */
#include "engine/actions/Animation.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cmath>

namespace engine {

RefPtr<Animation> Animation::create()
{
    return createAndInit<Animation>();
}

RefPtr<Animation> Animation::createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames,
                                                    float delayPerUnit, unsigned loops)
{
    return createAndInit<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<RefPtr<SpriteFrame>>& frames, float delayPerUnit, unsigned loops)
{
    std::size_t missing = 0;
    for (const RefPtr<SpriteFrame>& frame : frames) {
        if (frame) {
            // The list closes up over missing frames: 5 frames at 0.1 s with 2 of them null make a
            // pass of 0.3 s, not 0.5 s.
            m_frames.push_back(frame);
        } else {
            ++missing;
        }
    }
    if (missing > 0) {
        logWarning("Animation: %zu of %zu frames are missing and left out", missing, frames.size());
    }
    setDelayPerUnit(delayPerUnit);
    setLoops(loops);
    return true;
}

void Animation::addSpriteFrame(const RefPtr<SpriteFrame>& frame)
{
    if (!frame) {
        logWarning("Animation: a null frame is left out");
        return;
    }
    m_frames.push_back(frame);
}

bool Animation::addSpriteFrameWithName(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        logWarning("Animation: no sprite frame \"%s\", left out", frameName.c_str());
        return false;
    }
    // The animation becomes an owner here, so the frame outlives its removal from the cache.
    m_frames.push_back(RefPtr<SpriteFrame>(frame));
    return true;
}

void Animation::setDelayPerUnit(float seconds)
{
    // The sign test alone would let NaN through, since NaN < 0 is false.
    if (!std::isfinite(seconds) || seconds < 0) {
        logWarning("Animation: frame delay %g is not a time, 0 s is used", static_cast<double>(seconds));
        seconds = 0;
    }
    m_delayPerUnit = seconds;
}

} // namespace engine
