// The still frames and animations of the game's figures, read once from their XML descriptions
// (object name + ".xml", found through the search paths) and kept by object name for the life of
// the process. Main thread only.
//
// The description: a root element of any name holding <sprite frame="..."/> (the still frame) and
// <animation name="..." delay="..."> elements with <frame name="..."/> children.
#pragma once

#include "engine/actions/Animation.h"

#include <string>
#include <unordered_map>

class ObjectManager {
public:
    // The one instance, made on first use and kept for the life of the process.
    static ObjectManager* sharedManager();
    // Forgets every loaded object, so the next use reads the files again (tests that load other
    // atlases or descriptions).
    static void purgeManager();

    // Whether the object's description is loaded (reading it the first time). False, with one
    // log line, when the file is missing or does not parse, or it names no still frame the
    // sprite-frame cache knows.
    bool loadObject(const std::string& objectName);
    // The still frame name of the object; empty when it cannot be loaded.
    std::string spriteFrameNameForObject(const std::string& objectName);
    // The object's animation of that name, set to keep its last frame when it ends; null when
    // the object or the animation is missing.
    engine::Animation* animationByName(const std::string& animationName, const std::string& objectName);

private:
    ObjectManager() = default;

    // Object name → still frame name.
    std::unordered_map<std::string, std::string> m_frameNames;
    // Object name + "-" + animation name → animation.
    std::unordered_map<std::string, engine::RefPtr<engine::Animation>> m_animations;
};
