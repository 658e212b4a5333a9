/*
 * Turns one animation element into an engine animation, checking the delay first and then
 * collecting the sprite frames in document order. A bad delay rejects the whole element, while a
 * bad frame is only skipped, so a null result means that nothing playable was left.
 */
#include "Scenes/XMLAnimationParser.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cmath>
#include <tinyxml2.h>
#include <vector>

engine::RefPtr<engine::Animation>
XMLAnimationParser::animationFromXMLNode(const tinyxml2::XMLElement* element)
{
    if (!element) {
        return nullptr;
    }
    // Used only in the log lines, so a missing name does not reject the animation; it is printed
    // as an empty string.
    const char* name = element->Attribute("name");
    float delay = 0;
    // A missing or zero delay would make a looping animation spin without time passing.
    if (element->QueryFloatAttribute("delay", &delay) != tinyxml2::XML_SUCCESS || !std::isfinite(delay) ||
        delay <= 0) {
        engine::logError("animation \"%s\" (line %d): no positive delay", name ? name : "",
                         element->GetLineNum());
        return nullptr;
    }
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames;
    bool rejected = false;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const tinyxml2::XMLElement* frame = element->FirstChildElement("frame"); frame;
         frame = frame->NextSiblingElement()) {
        const char* frameName = frame->Attribute("name");
        // With three frames at 0.4 seconds and one of them unknown, two are kept and a pass takes
        // 0.8 seconds instead of 1.2.
        engine::SpriteFrame* found = frameName ? cache->getSpriteFrameByName(frameName) : nullptr;
        if (!found) {
            engine::logError("animation \"%s\" (line %d): no sprite frame \"%s\"", name ? name : "",
                             frame->GetLineNum(), frameName ? frameName : "");
            rejected = true;
            continue;
        }
        frames.emplace_back(found);
    }
    if (frames.empty()) {
        // A rejected frame was already told.
        if (!rejected) {
            engine::logError("animation \"%s\" (line %d): no frame", name ? name : "", element->GetLineNum());
        }
        return nullptr;
    }
    return engine::Animation::createWithSpriteFrames(frames, delay);
}
