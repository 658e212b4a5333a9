// Builds one frame animation from an `animation` element of a figure's XML description:
// <animation name="animate" delay="0.4"><frame name="main_chara_player_1.png"/>...</animation>.
#pragma once

#include "engine/actions/Animation.h"

namespace tinyxml2 {
class XMLElement;
} // namespace tinyxml2

class XMLAnimationParser {
public:
    // The frames (looked up in the sprite-frame cache, so their atlas must be loaded) shown for
    // `delay` seconds each. A frame without a name or unknown to the cache is left out (one log
    // line each). Null, with one log line, when the delay is missing or not a positive number, or
    // when no frame is left.
    static engine::RefPtr<engine::Animation> animationFromXMLNode(const tinyxml2::XMLElement* element);
};
