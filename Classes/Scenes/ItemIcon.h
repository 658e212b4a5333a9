// The blinking icon of an active item on the home battlefield. A stand-in until the screen is built: an empty
// sprite that keeps its item's id, index, kind and state.
#pragma once

#include "Logic/GameKinds.h"
#include "engine/scene/Sprite.h"

class ItemIcon : public engine::Sprite {
public:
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

    // Shows / hides the icon (the item started / expired).
    virtual void appear();
    virtual void disappear();

private:
    int m_index = -1;
    int m_id = 0;
    ItemType m_type = ItemType::None;
    bool m_isActived = false;
};
