// The end of the five days: the game-over or congratulations picture and the button that starts a
// new game. A stand-in until the screen is built: a layer that goes back to the root scene as soon as it has
// entered.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class GameOverScene : public engine::Layer {
public:
    // A new scene holding a new game-over layer.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<GameOverScene> create();

    void onEnterTransitionDidFinish() override;
};
