#include "Scenes/RadialWipeTransition.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionProgress.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace {

// One quadrant of the window: where it lies in the captured texture (points, rows from the
// bottom of the scene), its corner at the window centre, and the stretch of percentages over
// which its timer sweeps it away.
struct Quadrant {
    const char* name;
    float x, y; // fractions of the window: the rectangle's origin
    engine::Vec2 anchor;
    float from, to;
};

// Each timer starts at 12 o'clock and runs clockwise; lowering its percentage uncovers
// counter-clockwise. A quadrant's timer holds only that quadrant, so 100 → 75 sweeps the top left
// from 12 to 9 o'clock, 75 → 50 the bottom left from 9 to 6, and so on.
constexpr Quadrant kQuadrants[] = {
    {"top left", 0.0f, 0.5f, engine::Vec2(1, 0), 100, 75},
    {"bottom left", 0.0f, 0.0f, engine::Vec2(1, 1), 75, 50},
    {"bottom right", 0.5f, 0.0f, engine::Vec2(0, 1), 50, 25},
    {"top right", 0.5f, 0.5f, engine::Vec2(0, 0), 25, 0},
};

template <typename T> engine::RefPtr<T> made(float duration, const engine::RefPtr<engine::Scene>& scene)
{
    engine::RefPtr<T> transition = engine::makeRef<T>();
    if (!transition->initWithDuration(duration, scene)) {
        return nullptr;
    }
    return transition;
}

} // namespace

engine::RefPtr<RadialWipeTransition> RadialWipeTransition::create(float duration,
                                                                  const engine::RefPtr<engine::Scene>& scene)
{
    return made<RadialWipeTransition>(duration, scene);
}

void RadialWipeTransition::sceneOrder()
{
    m_isInSceneOnTop = false;
}

void RadialWipeTransition::setupTransition()
{
    m_sceneToBeWiped = m_outScene.get();
    m_from = 100;
    m_to = 0;
}

engine::RefPtr<engine::ProgressTimer>
RadialWipeTransition::progressTimerNodeWithRenderTexture(engine::RenderTexture*, engine::Size, engine::Rect,
                                                         engine::Vec2)
{
    return nullptr;
}

void RadialWipeTransition::onEnter()
{
    engine::TransitionScene::onEnter();
    setupTransition();
    if (!startQuadrants()) {
        // Nothing to show the wipe with: still change scenes when the time is up.
        hideOutShowIn();
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(m_duration), engine::CallFunc::create([this] { finish(); })}));
    }
}

bool RadialWipeTransition::startQuadrants()
{
    engine::Size window = engine::Director::getInstance()->getWinSize();
    engine::RefPtr<engine::RenderTexture> capture =
        engine::RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
    if (!capture || !m_sceneToBeWiped || !capture->beginWithClear(0, 0, 0, 1)) {
        return false;
    }
    capture->visit(m_sceneToBeWiped);
    capture->end();
    capture->getSprite()->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    hideOutShowIn();

    std::vector<engine::RefPtr<engine::ProgressTimer>> timers;
    for (const Quadrant& quadrant : kQuadrants) {
        engine::Rect rect(window.width * quadrant.x, window.height * quadrant.y, window.width / 2,
                          window.height / 2);
        engine::RefPtr<engine::ProgressTimer> timer =
            progressTimerNodeWithRenderTexture(capture.get(), window, rect, quadrant.anchor);
        if (!timer) {
            return false;
        }
        timers.push_back(timer);
    }
    for (std::size_t i = 0; i < timers.size(); ++i) {
        const Quadrant& quadrant = kQuadrants[i];
        addChild(timers[i], 2, kQuadrantTag);
        timers[i]->runAction(
            engine::Sequence::create({engine::ProgressFromTo::create(m_duration, quadrant.from, quadrant.to),
                                      engine::CallFunc::create([this] { finish(); })}));
    }
    return true;
}

void RadialWipeTransition::onExit()
{
    while (removeChildByTag(kQuadrantTag)) {
    }
    engine::TransitionScene::onExit();
}

engine::RefPtr<RadialWipeTransitionCounterClockwise>
RadialWipeTransitionCounterClockwise::create(float duration, const engine::RefPtr<engine::Scene>& scene)
{
    return made<RadialWipeTransitionCounterClockwise>(duration, scene);
}

engine::RefPtr<engine::ProgressTimer>
RadialWipeTransitionCounterClockwise::progressTimerNodeWithRenderTexture(engine::RenderTexture* capture,
                                                                         engine::Size size, engine::Rect rect,
                                                                         engine::Vec2 anchor)
{
    engine::GLTexture* texture = capture ? capture->getTexture() : nullptr;
    if (!texture) {
        return nullptr;
    }
    // The quadrant upright, its inner corner on the window centre.
    engine::RefPtr<engine::Sprite> piece =
        engine::Sprite::createWithTexture(engine::RefPtr<engine::Texture2D>(texture), rect);
    if (!piece) {
        return nullptr;
    }
    piece->setFlipY(true);
    piece->setAnchorPoint(anchor);
    piece->setPosition(size.width / 2, size.height / 2);

    // Alone in a transparent picture of the window, so the timer sweeps only this quadrant.
    engine::RefPtr<engine::RenderTexture> alone =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!alone || !alone->beginWithClear(0, 0, 0, 0)) {
        return nullptr;
    }
    alone->visit(piece.get());
    alone->end();

    engine::RefPtr<engine::ProgressTimer> timer =
        engine::ProgressTimer::create(engine::RefPtr<engine::Sprite>(alone->getSprite()));
    if (!timer) {
        return nullptr;
    }
    timer->setType(engine::ProgressTimerType::Radial);
    timer->setReverseDirection(false);
    timer->setPercentage(100);
    timer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    timer->setPosition(size.width / 2, size.height / 2);
    return timer;
}
