/*
 * Runs an outgoing and an incoming scene together under a third scene, the transition, which draws
 * both and forwards the enter, exit and cleanup steps to them. Initialisation captures the pair,
 * `onEnter()` starts the incoming scene, and `finish()` hands it to the Director, whose
 * replacement of the transition leads to `onExit()` and then `cleanup()`. The fade adds a clock on
 * top: its `update()` swaps the scenes at half time and finishes at full time, while its `visit()`
 * derives the cover from the same elapsed time.
 */
#include "engine/scene/Transition.h"

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Frame times are sums of rounded floats; a step time missed by less than this counts as met.
constexpr double kTimeTolerance = 1e-5;
} // namespace

RefPtr<TransitionScene> TransitionScene::create(float duration, const RefPtr<Scene>& incoming)
{
    RefPtr<TransitionScene> transition = makeRef<TransitionScene>();
    if (!transition->initWithDuration(duration, incoming)) {
        return nullptr;
    }
    return transition;
}

TransitionScene::TransitionScene() = default;

TransitionScene::~TransitionScene()
{
    // Covers a transition destroyed without `onExit()`, which would otherwise leave touches off
    // for the whole game.
    if (m_disabledTouches) {
        TouchDispatcher::getInstance()->setDispatchEvents(true);
    }
}

bool TransitionScene::initWithDuration(float duration, const RefPtr<Scene>& incoming)
{
    if (!Scene::init()) {
        return false;
    }
    if (!incoming) {
        logError("Transition: no incoming scene");
        return false;
    }
    Director* director = Director::getInstance();
    // A running scene would be entered a second time by `onEnter()`, so it is refused here.
    if (incoming.get() == director->getRunningScene() || incoming->isRunning()) {
        logError("Transition: the incoming scene is already running");
        return false;
    }
    // NaN, infinite and negative durations become 0, which keeps the time comparisons in
    // subclasses meaningful.
    m_duration = (std::isfinite(duration) && duration > 0) ? duration : 0;
    m_inScene = incoming;
    m_outScene = director->getRunningScene();
    if (!m_outScene) {
        m_outScene = Scene::create();
    }
    // Virtual, so a subclass's drawing order is in place before the first `visit()`.
    sceneOrder();
    return true;
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    // No taps while the screens change: a button of either scene could start another change.
    TouchDispatcher* touches = TouchDispatcher::getInstance();
    // Touches are switched off, and later on again, only by the transition that found them on. One
    // that starts while they are already off leaves them to whoever disabled them.
    if (touches->isDispatchEvents()) {
        touches->setDispatchEvents(false);
        m_disabledTouches = true;
    }
    if (m_outScene) {
        m_outScene->onExitTransitionDidStart();
    }
    if (m_inScene) {
        m_inScene->onEnter();
    }
}

void TransitionScene::onExit()
{
    Scene::onExit();
    if (m_disabledTouches) {
        TouchDispatcher::getInstance()->setDispatchEvents(true);
        m_disabledTouches = false;
    }
    // The scene callbacks below may drop the last outside reference to this transition; this one
    // keeps it alive until the function returns.
    RefPtr<TransitionScene> keep(this);
    // The empty scene made when nothing was running was not entered by this transition, so the
    // running check keeps it from getting an unmatched exit.
    if (m_outScene && m_outScene->isRunning()) {
        m_outScene->onExit();
    }
    if (m_inScene && m_inScene->isRunning()) {
        m_inScene->onEnterTransitionDidFinish();
    }
    removeAllChildrenWithCleanup(true);
}

void TransitionScene::cleanup()
{
    RefPtr<TransitionScene> keep(this);
    Scene::cleanup();
    // Releases the outgoing scene, after which `getOutScene()` is null; the null checks elsewhere
    // in this class allow for that.
    if (m_outScene) {
        m_outScene->cleanup();
        m_outScene = nullptr;
    }
    // An incoming scene that will not become the running scene (the transition was itself replaced
    // or dropped) must not go on running on its own.
    Director* director = Director::getInstance();
    // After a normal `finish()` the incoming scene is the Director's running or next scene and is
    // left alone. Otherwise it was entered by `onEnter()` and nobody else will exit it, so the
    // full exit sequence is run here.
    if (m_inScene && m_inScene->isRunning() && director->getRunningScene() != m_inScene.get() &&
        director->getNextScene() != m_inScene.get()) {
        m_inScene->onExitTransitionDidStart();
        m_inScene->onExit();
        m_inScene->cleanup();
    }
}

void TransitionScene::sceneOrder()
{
    m_isInSceneOnTop = true;
}

void TransitionScene::hideOutShowIn()
{
    if (m_inScene) {
        m_inScene->setVisible(true);
    }
    if (m_outScene) {
        m_outScene->setVisible(false);
    }
}

void TransitionScene::finish()
{
    if (m_finished) {
        return;
    }
    // Set before the Director is called, so a repeated call cannot queue the replacement twice.
    m_finished = true;
    // Undoes whatever a subclass did to the scenes while animating them, so that the incoming one
    // runs on unmoved, unscaled and visible.
    if (m_inScene) {
        m_inScene->setVisible(true);
        m_inScene->setPosition(Vec2(0, 0));
        m_inScene->setScale(1);
        m_inScene->setRotation(0);
    }
    if (m_outScene) {
        m_outScene->setVisible(false);
        m_outScene->setPosition(Vec2(0, 0));
        m_outScene->setScale(1);
        m_outScene->setRotation(0);
    }
    if (m_inScene) {
        Director::getInstance()->replaceScene(m_inScene);
    }
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    if (!isVisible()) {
        return;
    }
    // The two scenes are not children of the transition, so its transform is applied to them by
    // hand. `Scene::visit()` below takes the parent's transform instead; passing `nodeToWorld`
    // would apply the transition's own transform twice.
    AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    Scene* below = m_isInSceneOnTop ? m_outScene.get() : m_inScene.get();
    Scene* above = m_isInSceneOnTop ? m_inScene.get() : m_outScene.get();
    if (below) {
        below->visit(renderer, nodeToWorld);
    }
    if (above) {
        above->visit(renderer, nodeToWorld);
    }
    Scene::visit(renderer, parentToWorld);
}

// ---- Fade ---------------------------------------------------------------------------------

RefPtr<TransitionFade> TransitionFade::create(float duration, const RefPtr<Scene>& incoming, Color3B color)
{
    RefPtr<TransitionFade> transition = makeRef<TransitionFade>();
    if (!transition->initWithDuration(duration, incoming, color)) {
        return nullptr;
    }
    return transition;
}

bool TransitionFade::initWithDuration(float duration, const RefPtr<Scene>& incoming)
{
    return initWithDuration(duration, incoming, Color3B::black());
}

bool TransitionFade::initWithDuration(float duration, const RefPtr<Scene>& incoming, Color3B color)
{
    m_fadeColor = color;
    return TransitionScene::initWithDuration(duration, incoming);
}

void TransitionFade::onEnter()
{
    // The base step enters the incoming scene first, so hiding it afterwards also overrides a
    // visibility set in its own `onEnter()`.
    TransitionScene::onEnter();
    // The new scene shows only once the colour covers the old one.
    if (m_inScene) {
        m_inScene->setVisible(false);
    }
    m_elapsed = 0;
    m_swapped = false;
    scheduleUpdate();
}

void TransitionFade::update(float dt)
{
    m_elapsed += static_cast<double>(dt);
    // With a duration of 1, the swap happens once the elapsed time reaches 0.49999 and the end at
    // 0.99999. One long frame, or a duration of 0, passes both tests in the same call, and the
    // swap still comes before the finish.
    if (!m_swapped && m_elapsed + kTimeTolerance >= static_cast<double>(m_duration) / 2.0) {
        m_swapped = true;
        hideOutShowIn();
    }
    if (m_elapsed + kTimeTolerance >= static_cast<double>(m_duration)) {
        unscheduleUpdate();
        finish();
    }
}

std::uint8_t TransitionFade::getCoverOpacity() const
{
    double half = static_cast<double>(m_duration) / 2.0;
    // With no duration there is nothing to divide by: the cover is opaque until the swap and gone
    // after it.
    if (half <= 0) {
        return m_swapped ? 0 : 255;
    }
    // Rises to 1 at the half and falls back to 0. For a duration of 1, both 0.25 and 0.75 seconds
    // give 0.5, which rounds to opacity 128. Past the end the value turns negative and is clamped
    // to 0.
    double fraction = m_elapsed < half ? m_elapsed / half : 1.0 - (m_elapsed - half) / half;
    fraction = std::clamp(fraction, 0.0, 1.0);
    return static_cast<std::uint8_t>(std::lround(fraction * 255.0));
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    TransitionScene::visit(renderer, parentToWorld);
    // The base `visit()` returns early for a hidden transition without telling the caller, so the
    // check is repeated before drawing the cover.
    if (!isVisible()) {
        return;
    }
    std::uint8_t opacity = getCoverOpacity();
    if (opacity == 0) {
        return;
    }
    Director* director = Director::getInstance();
    Vec2 origin = director->getVisibleOrigin();
    Size size = director->getWinSize();
    Color4B color(m_fadeColor, opacity);
    Quad quad;
    // The corners are not passed through `parentToWorld`, so the cover stays put even if the
    // transition itself is moved or scaled.
    quad.bl.position = origin;
    quad.br.position = Vec2(origin.x + size.width, origin.y);
    quad.tl.position = Vec2(origin.x, origin.y + size.height);
    quad.tr.position = Vec2(origin.x + size.width, origin.y + size.height);
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
    renderer.submitQuads(nullptr, BlendFunc::straightAlpha(), &quad, 1);
}

} // namespace engine
