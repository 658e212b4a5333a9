// The application object the engine drives: launch, going to the background, coming back.
// Launch sets up the view, the search paths, the sounds and the atlases, starts the game logic and
// runs the first scene the preferences name (the story, the main game or an open Demon King
// battle); a later change of the surface's size fits the view the same way. Going to the
// background saves the game and the preferences and stops the frame loop and the sound; coming
// back starts them again. A launch or return on the main screen after a while away shows the
// welcome-back summary there; a launch that found the saved game damaged says so over the first
// scene.
#pragma once

#include "engine/scene/Application.h"

#include <string>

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

    // The notice of a saved game set aside as `keptAs` (a path: its file name is shown).
    static std::string damagedSaveText(const std::string& keptAs);

private:
    // The content scale and the design resolution for the Director's frame size: at the launch
    // and whenever the surface changes size.
    static void fitDesignToFrame();
    // The summary of the last catch-up on the main screen, or nowhere when `scene` is another one.
    static void showWelcomeBackOn(engine::Scene* scene);
    // The notice of a damaged saved game over `scene`, once, when the launch found one.
    static void showDamagedSaveNoticeOn(engine::Scene* scene);
};
