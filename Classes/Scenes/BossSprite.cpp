/*
 * Plays the boss's animations as action chains that end in a call to one of the after... methods,
 * which pass the news to the delegate. Dying hides him; the egg then drops in and shakes, while a
 * second, independent chain times the jingle. The two egg steps swap the picture and replace the
 * running shake with a stronger one, and breaking hands the scene over to two separate sprites.
 * The delegate is a plain pointer and may be null, in which case the animations still run.
 */
#include "Scenes/BossSprite.h"

#include "Platform/CommonFunction.h"
#include "Platform/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// One move of a shake, each way.
constexpr float kShakeStep = 0.05f;
constexpr float kShakePause = 0.3f;

} // namespace

engine::RefPtr<BossSprite> BossSprite::create(int bossNumber)
{
    engine::RefPtr<BossSprite> made = engine::makeRef<BossSprite>();
    if (!made->init(bossNumber)) {
        return nullptr;
    }
    return made;
}

bool BossSprite::init(int bossNumber)
{
    return GameObjectSprite::init("boss" + std::to_string(bossNumber));
}

void BossSprite::animate()
{
    animateForever("animate");
}

void BossSprite::die()
{
    // Ends the endless idle loop first, so that it doesn't go on changing frames during the blink.
    stopAllActions();
    runAction(engine::Sequence::create({engine::EaseIn::create(engine::Blink::create(2.0f, 10), 2.0f),
                                        engine::CallFunc::create([this] { afterDie(); })}));
}

void BossSprite::showFrameIfAny(const char* frameName)
{
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        setDisplayFrame(frame);
    }
}

void BossSprite::shakeForever(float distance, unsigned times)
{
    // A wobble ends where it began, so the endless shake doesn't drift. One round lasts times ×
    // 0.1 s plus the pause: 1.3 s for 10 wobbles, 0.8 s for 5.
    engine::RefPtr<engine::Sequence> wobble =
        engine::Sequence::create({engine::MoveBy::create(kShakeStep, engine::Vec2(-distance, 0)),
                                  engine::MoveBy::create(kShakeStep, engine::Vec2(distance, 0))});
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::Repeat::create(wobble, times), engine::DelayTime::create(kShakePause)})));
}

void BossSprite::transformEgg()
{
    // The egg picture comes first because the drop height below is taken from the bounding box of
    // the frame on show.
    showFrameIfAny("main_enemy_4_1.png");
    const engine::Rect visible = VisibleRect::getVisibleRect();
    // The landing point is read before the chain moves the sprite away: on a screen 480 high the
    // egg lands 60 points below where he stood.
    const engine::Vec2 target(getPositionX(), getPositionY() - visible.size.height * 0.125f);
    const engine::Vec2 above(VisibleRect::center().x,
                             VisibleRect::top().y + getBoundingBox().size.height / 2);
    // Show is needed because afterDie() leaves the sprite hidden.
    runAction(engine::Sequence::create({engine::Place::create(above), engine::Show::create(),
                                        engine::MoveTo::create(0.3f, target),
                                        engine::CallFunc::create([this] { afterTransform(); })}));
    CommonFunction::myEffectPlayWithFile("SE_Egg.mp3");
    // Runs beside the drop, not after it: the jingle starts 1.456 s after this call and its end is
    // reported at about 4.6 s.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.456f), engine::CallFunc::create([this] { playGameOverSound(); })}));
}

void BossSprite::afterTransform()
{
    if (m_delegate) {
        m_delegate->bossAfterTransform();
    }
    shakeForever(2, 10);
}

void BossSprite::playGameOverSound()
{
    CommonFunction::myEffectPlayWithFile("Jingle_Gameover.mp3");
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(3.16f), engine::CallFunc::create([this] { afterPlayGameOverSound(); })}));
}

void BossSprite::eggStep2()
{
    showFrameIfAny("main_enemy_4_2.png");
    // This ends the gentler shake, but would also drop a jingle chain from transformEgg() that is
    // still waiting, so the step belongs after that chain has finished.
    stopAllActions();
    // A shake stopped halfway leaves the sprite off to the left; without centring, the new shake
    // would swing around that point.
    setPositionX(VisibleRect::center().x);
    shakeForever(4, 5);
}

void BossSprite::eggStep3()
{
    showFrameIfAny("main_enemy_4_3.png");
    stopAllActions();
    setPositionX(VisibleRect::center().x);
    shakeForever(6, 5);
}

void BossSprite::breakEgg()
{
    setVisible(false);
    setRotation(0);
    setPositionX(VisibleRect::center().x);
    engine::Node* parent = getParent();
    engine::RefPtr<engine::Sprite> top = engine::Sprite::createWithSpriteFrameName("main_enemy_4_4a.png");
    engine::RefPtr<engine::Sprite> bottom = engine::Sprite::createWithSpriteFrameName("main_enemy_4_4b.png");
    // Here the delegate hears of the break before breakEgg() returns; in the normal case it hears
    // half a second later.
    if (!parent || !top || !bottom) {
        // Nothing to break into: the battle goes on as if the halves had flown.
        afterBreak();
        return;
    }
    // Read after rotation and x are reset, so the halves line up with the upright, centred egg.
    // Being hidden doesn't change the box.
    const engine::Rect box = getBoundingBox();
    // The top half hangs from the box's upper edge and the bottom half stands on its lower edge,
    // so together they cover the egg's place whatever their own heights.
    top->setAnchorPoint(engine::Vec2(0.5f, 1));
    bottom->setAnchorPoint(engine::Vec2(0.5f, 0));
    top->setPosition(engine::Vec2(getPositionX(), box.getMaxY()));
    bottom->setPosition(engine::Vec2(getPositionX(), box.getMinY()));
    parent->addChild(top, getZOrder() + 1);
    parent->addChild(bottom, getZOrder());

    const engine::Size visible = VisibleRect::getVisibleRect().size;
    // The spin takes as long as the flight, so the half makes one full turn on its way out.
    top->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, 360)));
    // The half keeps the egg alive until it has called back.
    engine::RefPtr<BossSprite> egg(this);
    top->runAction(
        engine::Sequence::create({engine::MoveBy::create(0.5f, engine::Vec2(visible.width, visible.height)),
                                  engine::CallFunc::create([egg] { egg->afterBreak(); })}));
}

void BossSprite::afterDie()
{
    setVisible(false);
    if (m_delegate) {
        m_delegate->bossAfterDie();
    }
}

void BossSprite::afterPlayGameOverSound()
{
    if (m_delegate) {
        m_delegate->bossAfterPlayGameOverSound();
    }
}

void BossSprite::afterBreak()
{
    if (m_delegate) {
        m_delegate->eggAfterBreak();
    }
}
