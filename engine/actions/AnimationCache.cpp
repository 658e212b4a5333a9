/*
 * Maps names to shared animations for the whole process. The table holds a reference to each, so
 * removing an entry does not end an animation that an `Animate` still plays. Lookups give a plain
 * pointer: a caller that needs the animation beyond a removal must hold it in a `RefPtr`.
 */
#include "engine/actions/AnimationCache.h"

#include "engine/base/Log.h"

#include <utility>

namespace engine {

AnimationCache* AnimationCache::getInstance()
{
    // Never destroyed: actions may still hold and release animations during static destruction.
    static AnimationCache* instance = new AnimationCache();
    return instance;
}

bool AnimationCache::addAnimation(const RefPtr<Animation>& animation, const std::string& name)
{
    if (!animation || name.empty()) {
        logError("AnimationCache: refused to add %s",
                 animation ? "an animation without a name" : "a null animation");
        return false;
    }
    m_animations[name] = animation;
    return true;
}

Animation* AnimationCache::animationByName(const std::string& name) const
{
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimationByName(const std::string& name)
{
    // Released after the table no longer lists it.
    auto it = m_animations.find(name);
    if (it == m_animations.end()) {
        return;
    }
    RefPtr<Animation> removed = std::move(it->second);
    m_animations.erase(it);
}

void AnimationCache::removeAllAnimations()
{
    std::unordered_map<std::string, RefPtr<Animation>> removed;
    // The member is already empty when the local map releases its animations at the end of the
    // scope.
    removed.swap(m_animations);
}

} // namespace engine
