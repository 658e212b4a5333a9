// The application object the engine drives: launch, going to the background, coming back.
// Launch sets up the view, the search paths, the sounds and the atlases, starts the game logic and
// runs the first scene the preferences name (the story, the main game or an open Demon King
// battle). Going to the background saves the game and the preferences and stops the frame loop
// and the sound; coming back starts them again.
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
