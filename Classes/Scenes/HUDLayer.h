// The heads-up display at the top: EXP, EXP per second, gold, the gold level and the countdown.
// A stand-in until the screen is built: an empty layer that takes the values and shows nothing.
#pragma once

#include "engine/scene/Layer.h"

#include <cstdint>

class HUDLayer : public engine::Layer {
public:
    static engine::RefPtr<HUDLayer> create(double exp, double expPerSecond, long long gold,
                                           long remainingSeconds);

    virtual void updateExp(double exp);
    virtual void updateExpPerSec(double expPerSecond);
    virtual void updateCoin(long long gold, long long delta);
    virtual void updateTime(long seconds);
    virtual void updateLevel(int goldLevel);

    // The face shown above each tab.
    virtual void toHomeLayer();
    virtual void toMoneyLayer();
    virtual void toAlchemyLayer();
    virtual void toSettingLayer();
};
