// The process-wide table of frame animations by name ("attack_effect"). Whoever needs an animation
// first builds it and adds it; later users find it here. Main thread only.
#pragma once

#include "engine/actions/Animation.h"
#include "engine/base/Ref.h"

#include <string>
#include <unordered_map>

namespace engine {

class AnimationCache {
public:
    static AnimationCache* getInstance();

    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

    // Adds or replaces the animation under `name`. A null animation or an empty name is refused
    // (false, one log line).
    bool addAnimation(const RefPtr<Animation>& animation, const std::string& name);
    // The animation, or null when there is none (no log: callers use it as an existence test).
    Animation* animationByName(const std::string& name) const;
    void removeAnimationByName(const std::string& name);
    void removeAllAnimations();
    std::size_t getAnimationCount() const { return m_animations.size(); }

private:
    AnimationCache() = default;
    ~AnimationCache() = default;

    std::unordered_map<std::string, RefPtr<Animation>> m_animations;
};

} // namespace engine
