// The still frames and animations of the game's figures, read once from their XML descriptions and
// kept by object name. A stand-in until the screen is built: it knows no object yet.
#pragma once

#include "engine/actions/Animation.h"

#include <string>

class ObjectManager {
public:
    // The one instance, made on first use and kept for the life of the process.
    static ObjectManager* sharedManager();

    // Whether the object's description is loaded (reading it the first time).
    bool loadObject(const std::string& objectName);
    // The still frame name of the object; empty when it cannot be loaded.
    std::string spriteFrameNameForObject(const std::string& objectName);
    // The object's animation of that name; null when the object or the animation is missing.
    engine::Animation* animationByName(const std::string& animationName, const std::string& objectName);

private:
    ObjectManager() = default;
};
