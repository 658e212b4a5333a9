// A frame animation: sprite frames shown one after another, each for the same delay. An animation
// holds no running state, so one animation can play on many sprites at once (through `Animate`).
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

#include <string>
#include <vector>

namespace engine {

class Animation : public Ref {
public:
    // An animation with no frames yet.
    static RefPtr<Animation> create();
    // Null frames in the list are left out (one log line). `delayPerUnit` is seconds per frame.
    static RefPtr<Animation> createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames,
                                                    float delayPerUnit, unsigned loops = 1);

    void addSpriteFrame(const RefPtr<SpriteFrame>& frame);
    // Looks the frame up in the sprite-frame cache; false (one log line, nothing added) when the
    // cache has no frame of that name.
    bool addSpriteFrameWithName(const std::string& frameName);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return m_frames; }

    // Seconds each frame is shown; negative or non-finite values count as 0.
    void setDelayPerUnit(float seconds);
    float getDelayPerUnit() const { return m_delayPerUnit; }
    // Seconds of one pass through the frames.
    float getDuration() const { return m_delayPerUnit * static_cast<float>(m_frames.size()); }

    // Passes an `Animate` plays; at least 1 (0 counts as 1).
    void setLoops(unsigned loops) { m_loops = loops == 0 ? 1 : loops; }
    unsigned getLoops() const { return m_loops; }

    // Whether the sprite gets back the frame it showed before once the animation ends. Off by
    // default: the last frame stays (a one-shot "die" keeps the death pose).
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }

    // Construction steps of `create()`.
    Animation() = default;
    bool init() { return true; }
    bool init(const std::vector<RefPtr<SpriteFrame>>& frames, float delayPerUnit, unsigned loops);

private:
    std::vector<RefPtr<SpriteFrame>> m_frames;
    float m_delayPerUnit = 0;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

} // namespace engine
