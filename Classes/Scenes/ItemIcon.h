// The blinking icon of an active item on the home battlefield: the item's small picture, which
// fades in and out for as long as the item lasts. It knows its item, the item's kind and its place
// among the icons of the field.
#pragma once

#include "Logic/GameKinds.h"
#include "engine/scene/Sprite.h"

class ItemIcon : public engine::Sprite {
public:
    // Action tag of the blink loop.
    static constexpr int kBlinkActionTag = 16;

    // The icon of the item with this id; null when the item is unknown.
    static engine::RefPtr<ItemIcon> createWithID(int itemID);
    virtual bool initWithID(int itemID);

    virtual int getIndex() const { return m_index; }
    virtual void setIndex(int index) { m_index = index; }
    virtual int getID() const { return m_id; }
    virtual void setID(int itemID) { m_id = itemID; }
    virtual ItemType getType() const { return m_type; }
    virtual void setType(ItemType type) { m_type = type; }
    virtual bool getIsActived() const { return m_isActived; }
    virtual void setIsActived(bool actived) { m_isActived = actived; }

    // The item started: blink for ever (fade in 0.5 s, stay 0.5 s, fade out 0.5 s).
    virtual void appear();
    // The item ran out: stop and vanish.
    virtual void disappear();

private:
    int m_index = -1;
    int m_id = 0;
    ItemType m_type = ItemType::None;
    bool m_isActived = false;
};
