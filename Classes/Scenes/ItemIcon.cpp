/*
 * Turns an item's model into a small picture that starts out fully transparent, blinks after
 * appear() and is transparent again after disappear().
 */
#include "Scenes/ItemIcon.h"

#include "Logic/ItemModel.h"
#include "Logic/ModelManager.h"
#include "engine/actions/Actions.h"
#include "engine/scene/SpriteFrameCache.h"

engine::RefPtr<ItemIcon> ItemIcon::createWithID(int itemID)
{
    engine::RefPtr<ItemIcon> made = engine::makeRef<ItemIcon>();
    if (!made->initWithID(itemID)) {
        return nullptr;
    }
    return made;
}

bool ItemIcon::initWithID(int itemID)
{
    ItemModel* item = ModelManager::sharedManager()->modelForItem(itemID);
    if (!item) {
        return false;
    }
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(item->getStaticMiniIconSpriteName());
    // A missing picture is no failure: the icon becomes an empty sprite that still carries its id
    // and type. Only an unknown item or a failed sprite set-up gives null.
    if (!(frame ? engine::Sprite::initWithSpriteFrame(frame) : engine::Sprite::init())) {
        return false;
    }
    m_id = itemID;
    m_type = item->getType();
    m_isActived = false;
    m_index = -1;
    setOpacity(0);
    return true;
}

void ItemIcon::appear()
{
    // Ends a loop that is still running, or two blinks would drive the same opacity.
    stopAllActions();
    setOpacity(0);
    engine::RefPtr<engine::Action> blink = engine::RepeatForever::create(engine::Sequence::create(
        {engine::FadeIn::create(0.5f), engine::DelayTime::create(0.5f), engine::FadeOut::create(0.5f)}));
    blink->setTag(kBlinkActionTag);
    runAction(blink);
}

void ItemIcon::disappear()
{
    stopAllActions();
    setOpacity(0);
}
