#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Log.h"

namespace engine {

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    // Never destroyed: frames may still be released by nodes during static destruction.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

bool SpriteFrameCache::addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name)
{
    if (!frame || name.empty()) {
        logError("SpriteFrameCache: refused frame \"%s\": %s", name.c_str(),
                 frame ? "empty name" : "null frame");
        return false;
    }
    m_frames[name] = frame;
    return true;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto found = m_frames.find(name);
    // The pointer is borrowed from the map: removing or replacing the entry can free the frame
    // unless the caller holds a reference.
    return found == m_frames.end() ? nullptr : found->second.get();
}

std::string SpriteFrameCache::getNameOfFrame(const SpriteFrame* frame) const
{
    // Two names may show one picture: the first in sorted order answers, so the answer does not
    // depend on the map's order.
    std::string best;
    if (!frame) {
        return best;
    }
    for (const auto& [name, candidate] : m_frames) {
        const bool same =
            candidate.get() == frame || (candidate->getTexture() == frame->getTexture() &&
                                         candidate->getRectInPixels() == frame->getRectInPixels() &&
                                         candidate->isRotated() == frame->isRotated());
        if (same && (best.empty() || name < best)) {
            best = name;
        }
    }
    return best;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    m_frames.erase(name);
}

void SpriteFrameCache::removeSpriteFrames()
{
    m_frames.clear();
    // Were these names kept, loading an atlas again would answer true without restoring its
    // frames.
    m_loadedAtlases.clear();
}

} // namespace engine
