// The process-wide table of sprite frames by name ("main_btn_shop.png"), filled from atlas files.
// Main thread only.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Adds every frame of an atlas property list and loads its texture through the TextureCache.
    // Loading an atlas that is already loaded changes nothing and answers true. False, with one
    // log line, when the file is missing or unreadable. (Defined with the atlas reader.)
    bool addSpriteFramesWithFile(const std::string& plist);

    // Adds or replaces the frame under `name`. A null frame or an empty name is refused (logged).
    bool addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name);
    // The frame, or null when there is none. Logs nothing: the game uses it as an existence test.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The name of a frame that shows the same picture (texture, rectangle and rotation), or empty:
    // a search of every frame, for checks that name what a screen shows.
    std::string getNameOfFrame(const SpriteFrame* frame) const;
    void removeSpriteFrameByName(const std::string& name);
    // Forgets every frame and every loaded atlas.
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return m_frames.size(); }

    // Book-keeping for the atlas reader: which atlas files are loaded (by the name given).
    bool isAtlasLoaded(const std::string& plist) const { return m_loadedAtlases.count(plist) != 0; }
    void markAtlasLoaded(const std::string& plist) { m_loadedAtlases.insert(plist); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache() = default;

    std::unordered_map<std::string, RefPtr<SpriteFrame>> m_frames;
    std::unordered_set<std::string> m_loadedAtlases;
};

} // namespace engine
