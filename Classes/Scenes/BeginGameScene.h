// The opening story told line by line in the typewriter box. A stand-in until the screen is built: a scene
// that goes on to the root scene as soon as it has entered.
#pragma once

#include "engine/scene/Scene.h"

class BeginGameScene : public engine::Scene {
public:
    static engine::RefPtr<BeginGameScene> create();

    void onEnterTransitionDidFinish() override;
};
