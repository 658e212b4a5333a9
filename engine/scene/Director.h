// The scene runner: owns the scheduler and the action manager, runs one scene (or a transition
// between two), advances everything one frame at a time and knows the window's geometry.
//
// A frame (`mainLoop(dt)`): the scheduler is stepped (the action manager first, then node updates,
// then timers; see Scheduler.h), then a scene change asked for meanwhile is carried out. Drawing is
// separate (`drawScene`), so the host calls mainLoop then drawScene, and tests drive frames with
// the frame time they choose and no renderer at all.
//
// Window geometry: the host gives the frame (view) size in pixels; the game gives the design size.
// Under the fixed-width policy the design width spans the frame's width and the height follows the
// frame's aspect ratio: window size = visible size = (w, w · frameH ÷ frameW), visible origin (0, 0).
// A 640 × 960 frame with a 320 × 480 design gives 320 × 480, 640 × 1136 gives 320 × 568.
//
// Main thread only. The one instance lives as long as the process.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/TargetPlatform.h"

#include <cstdint>

namespace engine {

class ActionManager;

enum class ResolutionPolicy {
    // Design width spans the frame width; visible height from the aspect ratio.
    FixedWidth,
    // Design height spans the frame height; visible width from the aspect ratio.
    FixedHeight,
    // Design size stretched over the frame (x and y scaled apart).
    ExactFit,
};

class Director {
public:
    static Director* getInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // ---- Scenes ---------------------------------------------------------------------------

    // Starts the first scene at once: its enter and enter-transition-finished steps run now.
    // Refused (false, logged) for a null scene or when a scene is already running (use
    // replaceScene).
    bool runWithScene(const RefPtr<Scene>& scene);
    // Asks for `scene` (or a transition to it) to replace the running scene. The change is carried
    // out at the end of the current frame, or of the next one when asked between frames, so it is
    // safe from inside any call-back. Without a transition the old scene exits and is cleaned up
    // before the new one enters. Asking again before then replaces the request. Refused (false,
    // logged) for a null scene or the running scene itself.
    bool replaceScene(const RefPtr<Scene>& scene);
    // The running scene (a transition while one runs); null before the first scene.
    Scene* getRunningScene() const { return m_runningScene.get(); }
    // The scene waiting to replace it at the end of the frame, if any.
    Scene* getNextScene() const { return m_nextScene.get(); }

    // ---- Frames ---------------------------------------------------------------------------

    // Advances everything by one frame of `dt` seconds. Does nothing while the animation is
    // stopped. The first frame after `startAnimation()` restarted a stopped animation is given 0 s,
    // whatever `dt` says (the time spent in the background is not a frame).
    void mainLoop(float dt);
    // Draws the running scene (or transition) with world = design points.
    void drawScene(Renderer& renderer);
    // Frames advanced so far.
    std::uint64_t getTotalFrames() const { return m_totalFrames; }
    // The frame time given to the last frame, in seconds.
    float getDeltaTime() const { return m_deltaTime; }

    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return m_animating; }
    // Seconds between frames the host aims for; 1/60 by default.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    // The frame-statistics overlay (kept as a flag; the host may draw it).
    void setDisplayStats(bool display) { m_displayStats = display; }
    bool isDisplayStats() const { return m_displayStats; }

    Scheduler* getScheduler() { return &m_scheduler; }
    ActionManager* getActionManager() const { return m_actionManager.get(); }

    // ---- Window geometry ------------------------------------------------------------------

    // Pixels per point of the images (2 for the high-resolution art); 1 by default.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return m_contentScaleFactor; }
    // The view's size in pixels; 640 × 960 by default.
    void setFrameSize(const Size& pixels);
    Size getFrameSize() const { return m_frameSize; }
    // Design size in points; 320 × 480 fixed width by default.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }

    // The window in design points.
    Size getWinSize() const { return m_winSize; }
    // The window size in pixels (the frame size).
    Size getWinSizeInPixels() const { return m_frameSize; }
    Size getVisibleSize() const { return m_winSize; }
    Vec2 getVisibleOrigin() const { return Vec2(0, 0); }
    // Window pixels per design point along x and y.
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Window pixels (origin top-left, y down) → design points (origin bottom-left, y up).
    Vec2 convertToGL(Vec2 windowPixels) const;
    // Design points → window pixels.
    Vec2 convertToUI(Vec2 designPoint) const;

    TargetPlatform getTargetPlatform() const { return currentTargetPlatform(); }

private:
    // resetEngine() (engine/scene/EngineReset.h) drops the running scene, every timer and action,
    // and restores the settings; it is defined there, with the rest of the engine's reset.
    friend void resetEngine();
    void reset();

    Director();
    ~Director() = default;

    void setNextScene();
    // Exits and cleans up a scene that leaves for good (and, for a transition, both its scenes).
    static void retireScene(Scene* scene);
    void updateWinSize();
    void applyDefaults();

    Scheduler m_scheduler;
    RefPtr<ActionManager> m_actionManager;
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;

    bool m_animating = true;
    bool m_nextDeltaTimeZero = false;
    bool m_displayStats = false;
    bool m_inMainLoop = false;
    double m_animationInterval = 1.0 / 60;
    std::uint64_t m_totalFrames = 0;
    float m_deltaTime = 0;

    float m_contentScaleFactor = 1;
    Size m_frameSize;
    Size m_designSize;
    ResolutionPolicy m_policy = ResolutionPolicy::FixedWidth;
    Size m_winSize;
    float m_scaleX = 1;
    float m_scaleY = 1;
};

} // namespace engine
