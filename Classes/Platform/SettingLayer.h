// The settings tab: help, sound, ranking, the maker's apps and the reset of the game. A stand-in until the
// screen is built: an empty layer.
#pragma once

#include "engine/scene/Layer.h"

class SettingLayer : public engine::Layer {
public:
    static engine::RefPtr<SettingLayer> create();

    // The root scene shows or leaves the settings tab.
    virtual void active();
    virtual void deactive();
};
