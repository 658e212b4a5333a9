// The application object the engine drives: launch, going to the background, coming back.
// Launch sets up the view, the search paths, the sounds and the atlases, starts the game logic and
// runs the first scene the preferences name (the story, the main game or an open Demon King
// battle); a later change of the surface's size fits the view the same way. Going to the
// background saves the game and the preferences and stops the frame loop and the sound; coming
// back starts them again. A launch or return on the main screen after a while away shows the
// welcome-back summary there.
#pragma once

#include "engine/scene/Application.h"

namespace engine {
class Scene;
} // namespace engine

class GameApplication : public engine::Application {
public:
    GameApplication() = default;
    ~GameApplication() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationScreenSizeChanged(int pixelsWide, int pixelsHigh) override;

private:
    // The content scale and the design resolution for the Director's frame size: at the launch
    // and whenever the surface changes size.
    static void fitDesignToFrame();
    // The summary of the last catch-up on the main screen, or nowhere when `scene` is another one.
    static void showWelcomeBackOn(engine::Scene* scene);
};
