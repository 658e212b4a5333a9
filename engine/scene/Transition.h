// Scene changes that take time: a transition is a scene that runs in place of both the outgoing
// and the incoming scene until it finishes, then the incoming scene runs on its own.
//
// The order of steps:
//   * When the transition starts (it enters as the running scene): the outgoing scene's
//     exit-transition-started step, then the incoming scene's enter step. Both scenes keep
//     running their timers and actions meanwhile, and touches are not dispatched.
//   * `finish()` asks the Director to put the incoming scene in place at the end of the frame.
//     Then the outgoing scene's exit step runs, then the incoming scene's
//     enter-transition-finished step, then the outgoing scene is cleaned up and released, and
//     the transition's own children are removed. Calling `finish()` again changes nothing.
//
// A subclass picks its step (`onEnter`), the drawing order of the two scenes (`sceneOrder`) and
// what it draws over them (its own children, drawn after both scenes), and calls `finish()`.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"

#include <cstdint>

namespace engine {

class TransitionScene : public Scene {
public:
    // A transition that only ends when `finish()` is called.
    static RefPtr<TransitionScene> create(float duration, const RefPtr<Scene>& incoming);

    TransitionScene();
    ~TransitionScene() override;

    // `duration` in seconds. The outgoing scene is the one running now (an empty scene when none
    // runs). False (logged) for a null incoming scene or one that is already running.
    virtual bool initWithDuration(float duration, const RefPtr<Scene>& incoming);

    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    float getDuration() const { return m_duration; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // Decides `m_isInSceneOnTop` (true here: the incoming scene is drawn over the outgoing one).
    virtual void sceneOrder();
    bool isInSceneOnTop() const { return m_isInSceneOnTop; }

    void hideOutShowIn();
    // Ends the transition (see above); harmless when repeated.
    void finish();
    bool isFinished() const { return m_finished; }

    // Both scenes in scene order, then the transition's own children.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
    float m_duration = 0;
    bool m_isInSceneOnTop = true;

private:
    bool m_finished = false;
    bool m_disabledTouches = false;
};

// Covers the outgoing scene with a colour over the first half of the duration, swaps the scenes
// at the half, and uncovers the incoming scene over the second half. The cover is a full-window
// quad of the colour drawn over the scenes with opacity 0 → 255 → 0.
class TransitionFade : public TransitionScene {
public:
    static RefPtr<TransitionFade> create(float duration, const RefPtr<Scene>& incoming,
                                         Color3B color = Color3B::black());

    bool initWithDuration(float duration, const RefPtr<Scene>& incoming) override;
    bool initWithDuration(float duration, const RefPtr<Scene>& incoming, Color3B color);

    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    Color3B getFadeColor() const { return m_fadeColor; }
    // The cover's opacity now.
    std::uint8_t getCoverOpacity() const;
    // Seconds since the transition started.
    double getElapsed() const { return m_elapsed; }

private:
    Color3B m_fadeColor = Color3B::black();
    double m_elapsed = 0;
    bool m_swapped = false;
};

} // namespace engine
