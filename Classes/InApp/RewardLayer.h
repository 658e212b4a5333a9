// The box that shows the gold a free pack brought. A stand-in until the screen is built: an empty layer that
// closes itself on its button.
#pragma once

#include "engine/scene/Layer.h"

class RewardLayer : public engine::Layer {
public:
    static engine::RefPtr<RewardLayer> create();

    // The OK button.
    virtual void okButtonClicked();
    virtual void hideThis();
};
