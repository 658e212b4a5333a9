/*
 * Builds a figure from its loaded description and plays that description's animations on it. The
 * name stored by init() is the key for later lookups, so findAnimation() and restore() depend on
 * it. One-shot animations end in the afterAnimate() hook, while loops are kept and found again by
 * their tag.
 */
#include "Scenes/GameObjectSprite.h"

#include "Scenes/ObjectManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"

engine::RefPtr<GameObjectSprite> GameObjectSprite::create(const std::string& objectName)
{
    engine::RefPtr<GameObjectSprite> made = engine::makeRef<GameObjectSprite>();
    if (!made->init(objectName)) {
        return nullptr;
    }
    return made;
}

bool GameObjectSprite::init(const std::string& objectName)
{
    ObjectManager* objects = ObjectManager::sharedManager();
    // The description must be loaded before its still frame's name is asked for.
    if (!objects->loadObject(objectName)) {
        return false;
    }
    if (!initWithSpriteFrameName(objects->spriteFrameNameForObject(objectName))) {
        return false;
    }
    resetFields(objectName);
    return true;
}

void GameObjectSprite::resetFields(const std::string& name)
{
    // Written directly rather than through the virtual setters, so an override such as
    // FellowSprite's setLevel(), which also shows the level, does not run here.
    m_name = name;
    m_level = 0;
    m_expPerSecond = 0;
    m_exp = 0;
}

engine::Animation* GameObjectSprite::findAnimation(const std::string& animationName) const
{
    engine::Animation* animation = ObjectManager::sharedManager()->animationByName(animationName, m_name);
    if (!animation) {
        engine::logError("%s has no animation \"%s\"", m_name.c_str(), animationName.c_str());
    }
    return animation;
}

void GameObjectSprite::animate(const std::string& animationName)
{
    engine::Animation* animation = findAnimation(animationName);
    if (!animation) {
        return;
    }
    runAction(engine::Sequence::create(
        {engine::Animate::create(animation), engine::CallFunc::create([this] { afterAnimate(); })}));
}

void GameObjectSprite::animateForever(const std::string& animationName)
{
    engine::Animation* animation = findAnimation(animationName);
    if (!animation) {
        return;
    }
    // Only the tagged loop stops; a one-shot animation goes on.
    stopActionByTag(kLoopActionTag);
    auto makeLoop = [animation] {
        Loop loop{engine::RepeatForever::create(engine::Animate::create(animation)), animation};
        loop.action->setTag(kLoopActionTag);
        return loop;
    };
    Loop& loop = m_loops.idleOr(makeLoop);
    // The kept loop may belong to another animation. Assigning through the reference replaces the
    // kept entry itself.
    if (loop.animation != animation) {
        loop = makeLoop();
    }
    runAction(loop.action);
}

void GameObjectSprite::restore()
{
    // This also cuts off a one-shot animation, whose afterAnimate() then does not run.
    stopAllActions();
    const std::string frameName = ObjectManager::sharedManager()->spriteFrameNameForObject(m_name);
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        setDisplayFrame(frame);
    }
}
