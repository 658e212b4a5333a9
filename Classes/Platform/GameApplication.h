// The application object the engine drives: launch, going to the background, coming back.
// A stand-in until the screen flow is built: it sets up the view, the search paths and the
// atlases, starts the game logic and runs the first scene; background and foreground stop and
// start the logic, the frame loop and the sound.
#pragma once

#include "engine/scene/Application.h"

class GameApplication : public engine::Application {
public:
    GameApplication() = default;
    ~GameApplication() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
