// The full-screen explanation before the free advert reward: a dark veil, the picture that tells
// what the reward is, and the button that asks the store for it. Touching the picture closes it.
// Made by the purchase shop on first use, then only hidden and shown again.
#pragma once

#include "engine/scene/Layer.h"

#include <functional>

class RewardLayer : public engine::Layer {
public:
    static constexpr int kVeilTag = 0;
    static constexpr int kPictureTag = 1;
    static constexpr int kButtonTag = 2;
    static constexpr int kMenuTag = 3;
    static constexpr int kVeilOpacity = 180;

    // Null when the picture or the button is missing.
    static engine::RefPtr<RewardLayer> create();
    bool init() override;

    // The button: closes the layer, then asks the store for the free-update offer.
    virtual void okButtonClicked();
    // Closes the layer (through the close handler when one is set).
    virtual void hideThis();
    // Who closes the layer (the shop, which also gives its touches back).
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }

private:
    std::function<void()> m_closeHandler;
};
