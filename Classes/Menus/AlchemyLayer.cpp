#include "Menus/AlchemyLayer.h"

engine::RefPtr<AlchemyLayer> AlchemyLayer::create()
{
    engine::RefPtr<AlchemyLayer> made = engine::makeRef<AlchemyLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

void AlchemyLayer::active()
{
    setVisible(true);
}

void AlchemyLayer::deactive() {}

void AlchemyLayer::setMenuEnable(bool) {}

void AlchemyLayer::onClickAlchemyList(engine::Ref*) {}

void AlchemyLayer::alchemyViewDidHide() {}
