#include "Scenes/MoneyLayer.h"

engine::RefPtr<MoneyLayer> MoneyLayer::create()
{
    engine::RefPtr<MoneyLayer> made = engine::makeRef<MoneyLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool MoneyLayer::init()
{
    return engine::LayerColor::init(engine::Color4B(0, 0, 0, 0));
}

void MoneyLayer::active()
{
    setVisible(true);
}

void MoneyLayer::deactive() {}

void MoneyLayer::enableTouch() {}

void MoneyLayer::disableTouch() {}

void MoneyLayer::createCoin(std::int64_t, CoinType, engine::Vec2) {}
