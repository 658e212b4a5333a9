#include "InApp/RewardLayer.h"

engine::RefPtr<RewardLayer> RewardLayer::create()
{
    engine::RefPtr<RewardLayer> made = engine::makeRef<RewardLayer>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

void RewardLayer::okButtonClicked()
{
    hideThis();
}

void RewardLayer::hideThis()
{
    removeFromParent();
}
