// The gold mine tab: coins and stones to pick up, the collector, the item and gold buttons.
// A stand-in until the screen is built: a transparent layer the size of the visible area.
#pragma once

#include "Logic/GameKinds.h"
#include "engine/scene/Layer.h"

#include <cstdint>

class MoneyLayer : public engine::LayerColor {
public:
    static engine::RefPtr<MoneyLayer> create();
    bool init() override;

    // The root scene shows or leaves the gold tab.
    virtual void active();
    virtual void deactive();
    virtual void enableTouch();
    virtual void disableTouch();
    // Shows one coin or stone on the field.
    virtual void createCoin(std::int64_t value, CoinType type, engine::Vec2 point);
};
