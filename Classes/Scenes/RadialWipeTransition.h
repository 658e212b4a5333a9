// The radial wipe into the Demon King battle: the outgoing scene is captured once, cut into the
// four window quadrants, and each quadrant is swept away by its own radial timer over the whole
// duration, so four edges leave 12, 9, 6 and 3 o'clock at once and uncover the incoming scene,
// which is drawn below.
//
// Without a GL context nothing can be captured: the transition then only waits out its duration
// and finishes, so the incoming scene still runs.
#pragma once

#include "engine/draw/RenderTexture.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Transition.h"

class RadialWipeTransition : public engine::TransitionScene {
public:
    // Tag of the quadrant timers among the transition's children.
    static constexpr int kQuadrantTag = 49153;

    // Null when `scene` is null or already running.
    static engine::RefPtr<RadialWipeTransition> create(float duration,
                                                       const engine::RefPtr<engine::Scene>& scene);

    void onEnter() override;
    void onExit() override;
    // The incoming scene is drawn below the outgoing one.
    void sceneOrder() override;

    // One quadrant of `capture` (the outgoing scene, upside down as its texture holds it): `rect`
    // in the texture's points, `anchor` the quadrant's corner that touches the window centre,
    // `size` the window's. The plain wipe has no quadrant builder and answers null.
    virtual engine::RefPtr<engine::ProgressTimer>
    progressTimerNodeWithRenderTexture(engine::RenderTexture* capture, engine::Size size, engine::Rect rect,
                                       engine::Vec2 anchor);
    // The wipe's settings: the scene to be wiped is the outgoing one, from 100 % to 0 %.
    virtual void setupTransition();

    float getFromPercentage() const { return m_from; }
    float getToPercentage() const { return m_to; }
    engine::Scene* getSceneToBeWiped() const { return m_sceneToBeWiped; }

private:
    // Builds the four timers and starts them; false when nothing could be captured or built.
    bool startQuadrants();

    float m_from = 100;
    float m_to = 0;
    engine::Scene* m_sceneToBeWiped = nullptr;
};

// The wipe that runs counter-clockwise in every quadrant (the one the game uses).
class RadialWipeTransitionCounterClockwise : public RadialWipeTransition {
public:
    static engine::RefPtr<RadialWipeTransitionCounterClockwise>
    create(float duration, const engine::RefPtr<engine::Scene>& scene);

    engine::RefPtr<engine::ProgressTimer> progressTimerNodeWithRenderTexture(engine::RenderTexture* capture,
                                                                             engine::Size size,
                                                                             engine::Rect rect,
                                                                             engine::Vec2 anchor) override;
};
