/*
 * Runs the program's frames: mainLoop steps the scheduler, which drives the action manager, then
 * carries out a scene change requested by replaceScene; drawScene draws separately. Enter and exit
 * steps can call back into this object, so the code holds its own references to the scenes and
 * checks m_runningScene again after an enter step. Frame size, design size and policy feed
 * updateWinSize, whose scales both coordinate conversions use.
 */
#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Transition.h"

#include <cmath>

namespace engine {

namespace {
bool isPositive(float value)
{
    return std::isfinite(value) && value > 0;
}
} // namespace

Director* Director::getInstance()
{
    // Never destroyed: nodes released during static destruction still reach the scheduler.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
{
    m_actionManager = ActionManager::create();
    applyDefaults();
    // The action manager is the engine's own per-frame step, ahead of every node update.
    m_scheduler.scheduleUpdate(this, Scheduler::kPrioritySystem, false, [this](float dt) {
        if (m_actionManager) {
            // Held for the call, so the manager outlives its own update even if m_actionManager is
            // dropped meanwhile.
            RefPtr<ActionManager> keep = m_actionManager;
            keep->update(dt);
        }
    });
}

void Director::applyDefaults()
{
    m_animating = true;
    m_nextDeltaTimeZero = false;
    m_displayStats = false;
    m_animationInterval = 1.0 / 60;
    m_totalFrames = 0;
    m_deltaTime = 0;
    m_contentScaleFactor = 1;
    m_frameSize = Size(640, 960);
    m_designSize = Size(320, 480);
    m_policy = ResolutionPolicy::FixedWidth;
    // The sizes were assigned directly, so the scale (640 / 320 = 2) and the 320 × 480 window must
    // be derived here.
    updateWinSize();
}

// ---- Scenes -------------------------------------------------------------------------------

bool Director::runWithScene(const RefPtr<Scene>& scene)
{
    if (!scene) {
        logError("Director: runWithScene given a null scene");
        return false;
    }
    if (m_runningScene) {
        logError("Director: runWithScene while a scene is running; use replaceScene");
        return false;
    }
    // Set before the enter step, so code run by onEnter already finds this scene running.
    m_runningScene = scene;
    scene->onEnter();
    // If the enter step led to another running scene, this one is not told that its entry
    // finished.
    if (m_runningScene == scene) {
        scene->onEnterTransitionDidFinish();
    }
    return true;
}

bool Director::replaceScene(const RefPtr<Scene>& scene)
{
    if (!scene) {
        logError("Director: replaceScene given a null scene");
        return false;
    }
    // Refusing the running scene leaves an earlier pending request in place.
    if (scene.get() == m_runningScene.get()) {
        logWarning("Director: replaceScene given the running scene itself; nothing to do");
        return false;
    }
    m_nextScene = scene;
    return true;
}

void Director::setNextScene()
{
    // Both scenes are held locally, because the members change below while the scenes' steps are
    // still to run.
    RefPtr<Scene> next = m_nextScene;
    RefPtr<Scene> old = m_runningScene;
    bool nextIsTransition = dynamicCast<TransitionScene>(next) != nullptr;
    TransitionScene* oldTransition = dynamicCast<TransitionScene>(old);

    // A transition takes over while the old scene still runs; anything else ends the old scene
    // here (a finishing transition ends its outgoing scene in its own exit step).
    if (old && !nextIsTransition) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    m_runningScene = next;
    // An exit step may have asked for yet another scene: that one waits for the next frame.
    if (m_nextScene == next) {
        m_nextScene = nullptr;
    }
    // A finishing transition may have entered its incoming scene already, and entering it again
    // would repeat its enter steps. If that scene is not running, or a different one was
    // requested, the normal entry below is still due.
    bool enteredByTransition =
        oldTransition && !nextIsTransition && oldTransition->getInScene() == next.get() && next->isRunning();
    if (!enteredByTransition) {
        next->onEnter();
        if (m_runningScene == next) {
            next->onEnterTransitionDidFinish();
        }
    }
    // `old` is released here: the outgoing scene goes unless someone else keeps it.
}

void Director::retireScene(Scene* scene)
{
    // Keeps the scene alive to the end of cleanup, even if its exit steps drop the last other
    // owner. The pointer must not be null.
    RefPtr<Scene> keep(scene);
    // A scene that is not running skips the exit steps and gets only the cleanup.
    if (scene->isRunning()) {
        scene->onExitTransitionDidStart();
        scene->onExit();
    }
    scene->cleanup();
}

// ---- Frames -------------------------------------------------------------------------------

void Director::mainLoop(float dt)
{
    if (!m_animating) {
        return;
    }
    // A call-back that drove a nested frame would step the scheduler while it is already being
    // stepped.
    if (m_inMainLoop) {
        logError("Director: mainLoop called from inside a frame; ignored");
        return;
    }
    // A NaN, infinite or negative time becomes 0, so the scheduler gets a finite step that does
    // not run backwards. Such a frame also uses up a zero step owed by startAnimation.
    if (m_nextDeltaTimeZero || !std::isfinite(dt) || dt < 0) {
        dt = 0;
        m_nextDeltaTimeZero = false;
    }
    m_inMainLoop = true;
    m_deltaTime = dt;
    m_scheduler.update(dt);
    // Done after the scheduler's step, so the old scene is not torn down in the middle of its own
    // update.
    if (m_nextScene) {
        setNextScene();
    }
    ++m_totalFrames;
    m_inMainLoop = false;
}

void Director::drawScene(Renderer& renderer)
{
    if (m_runningScene) {
        // Keeps the scene alive while it draws, whatever happens to m_runningScene.
        RefPtr<Scene> keep = m_runningScene;
        keep->visit(renderer, AffineTransform::identity());
    }
}

void Director::stopAnimation()
{
    // Checked only at the start of mainLoop, so a frame in progress still finishes; drawScene
    // keeps drawing.
    m_animating = false;
}

void Director::startAnimation()
{
    // Starting while already running changes nothing, so the next frame keeps its real time.
    if (!m_animating) {
        m_animating = true;
        m_nextDeltaTimeZero = true;
    }
}

void Director::setAnimationInterval(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0) {
        logError("Director: refused animation interval %f", seconds);
        return;
    }
    m_animationInterval = seconds;
}

// ---- Window geometry ----------------------------------------------------------------------

void Director::setContentScaleFactor(float factor)
{
    if (!isPositive(factor)) {
        logError("Director: refused content scale factor %f", static_cast<double>(factor));
        return;
    }
    m_contentScaleFactor = factor;
}

void Director::setFrameSize(const Size& pixels)
{
    // Zero must be kept out, because updateWinSize and convertToGL divide by scales made from this
    // size.
    if (!isPositive(pixels.width) || !isPositive(pixels.height)) {
        logError("Director: refused frame size %f x %f", static_cast<double>(pixels.width),
                 static_cast<double>(pixels.height));
        return;
    }
    m_frameSize = pixels;
    updateWinSize();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (!isPositive(width) || !isPositive(height)) {
        logError("Director: refused design size %f x %f", static_cast<double>(width),
                 static_cast<double>(height));
        return;
    }
    m_designSize = Size(width, height);
    m_policy = policy;
    updateWinSize();
}

void Director::updateWinSize()
{
    switch (m_policy) {
    case ResolutionPolicy::FixedWidth:
        // One scale serves both axes, so shapes keep their proportions.
        m_scaleX = m_scaleY = m_frameSize.width / m_designSize.width;
        m_winSize = Size(m_designSize.width, m_frameSize.height / m_scaleY);
        break;
    case ResolutionPolicy::FixedHeight:
        // A 1136 × 640 frame with design height 320 gives scale 640 / 320 = 2 and width 1136 / 2 =
        // 568.
        m_scaleX = m_scaleY = m_frameSize.height / m_designSize.height;
        m_winSize = Size(m_frameSize.width / m_scaleX, m_designSize.height);
        break;
    case ResolutionPolicy::ExactFit:
        // A 640 × 1136 frame over a 320 × 480 design scales x by 2 and y by about 2.37; the window
        // stays 320 × 480.
        m_scaleX = m_frameSize.width / m_designSize.width;
        m_scaleY = m_frameSize.height / m_designSize.height;
        m_winSize = m_designSize;
        break;
    }
}

Vec2 Director::convertToGL(Vec2 windowPixels) const
{
    // The flip is made in pixels, before scaling: with a 640 × 1136 frame and scale 2, (100, 136)
    // gives (50, (1136 - 136) / 2) = (50, 500).
    return Vec2(windowPixels.x / m_scaleX, (m_frameSize.height - windowPixels.y) / m_scaleY);
}

Vec2 Director::convertToUI(Vec2 designPoint) const
{
    // Undoes convertToGL by scaling first and flipping after: (50, 500) gives (100, 1136 - 1000) =
    // (100, 136).
    return Vec2(designPoint.x * m_scaleX, m_frameSize.height - designPoint.y * m_scaleY);
}

} // namespace engine
