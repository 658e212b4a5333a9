#include "Scenes/HUDLayer.h"

engine::RefPtr<HUDLayer> HUDLayer::create(double exp, double expPerSecond, long long gold,
                                          long remainingSeconds)
{
    engine::RefPtr<HUDLayer> made = engine::makeRef<HUDLayer>();
    if (!made->init()) {
        return nullptr;
    }
    made->updateExp(exp);
    made->updateExpPerSec(expPerSecond);
    made->updateCoin(gold, 0);
    made->updateTime(remainingSeconds);
    return made;
}

void HUDLayer::updateExp(double) {}

void HUDLayer::updateExpPerSec(double) {}

void HUDLayer::updateCoin(long long, long long) {}

void HUDLayer::updateTime(long) {}

void HUDLayer::updateLevel(int) {}

void HUDLayer::toHomeLayer() {}

void HUDLayer::toMoneyLayer() {}

void HUDLayer::toAlchemyLayer() {}

void HUDLayer::toSettingLayer() {}
