#include "Scenes/ItemIcon.h"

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
    if (!engine::Sprite::init()) {
        return false;
    }
    m_id = itemID;
    return true;
}

void ItemIcon::appear()
{
    m_isActived = true;
    setVisible(true);
}

void ItemIcon::disappear()
{
    m_isActived = false;
    setVisible(false);
}
