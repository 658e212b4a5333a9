// The application delegate the host drives: launch, going to the background, coming back. The
// game derives its application object from it; there is one, reachable through getInstance().
#pragma once

#include "engine/scene/TargetPlatform.h"

namespace engine {

enum class LanguageType { English, Japanese, Chinese, Korean, French, German, Italian, Spanish, Russian };

class Application {
public:
    // The application object made last and still alive; null when there is none.
    static Application* getInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The engine is ready: build the first scene. Answers whether launching succeeded.
    virtual bool applicationDidFinishLaunching() { return true; }
    // The app left the screen (the frame loop should stop, sound pause).
    virtual void applicationDidEnterBackground() {}
    // The app is about to come back.
    virtual void applicationWillEnterForeground() {}
    // The host's drawing surface changed size after the launch (the Director already has the new
    // frame size, in pixels): the view is fitted to it again.
    virtual void applicationScreenSizeChanged(int /*pixelsWide*/, int /*pixelsHigh*/) {}

    // Seconds between frames (the Director's animation interval).
    virtual void setAnimationInterval(double seconds);
    virtual TargetPlatform getTargetPlatform() { return currentTargetPlatform(); }
    // From the locale of the environment (LANG); English when unknown.
    virtual LanguageType getCurrentLanguage();
};

} // namespace engine
