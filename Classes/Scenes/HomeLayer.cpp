#include "Scenes/HomeLayer.h"

#include "Platform/VisibleRect.h"

engine::RefPtr<HomeLayer> HomeLayer::create()
{
    engine::RefPtr<HomeLayer> made = engine::makeRef<HomeLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool HomeLayer::init()
{
    return engine::LayerColor::init(engine::Color4B(0, 0, 0, 0));
}

void HomeLayer::active()
{
    setVisible(true);
}

void HomeLayer::deactive() {}

void HomeLayer::enableTouch() {}

void HomeLayer::disableTouch() {}

void HomeLayer::gameOver() {}

void HomeLayer::dead() {}

void HomeLayer::alive() {}

engine::Vec2 HomeLayer::getPlayerPosition() const
{
    return VisibleRect::center();
}

void HomeLayer::checkSound() {}
