// The full-screen help picture over the settings tab, closed by a touch. A stand-in until the screen is
// built: an empty layer that closes itself at once when asked to.
#pragma once

#include "engine/scene/Layer.h"

class HelpLayer : public engine::Layer {
public:
    static engine::RefPtr<HelpLayer> create();

    // Starts closing (the real screen fades out first).
    virtual void closeHelp();
    virtual void removeHelp();
};
