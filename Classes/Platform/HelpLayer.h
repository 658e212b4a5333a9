// The help screen: a full-window background with the help picture over it, put over everything by
// the menu host. Any touch closes it: the background and the picture fade out, and the layer
// removes itself at the end of the first fade (which ends the other) and shows the icon advert
// again. Children by tag (= z-order): the background button (1) and the picture (2).
#pragma once

#include "engine/scene/Layer.h"

class HelpLayer : public engine::Layer {
public:
    static constexpr int kBackgroundTag = 1;
    static constexpr int kPictureTag = 2;
    static constexpr float kBackgroundFadeSeconds = 0.3f;
    static constexpr float kPictureFadeSeconds = 0.2f;
    static constexpr const char* kAtlas = "help_gameimage.plist";

    // Null when the help pictures are missing.
    static engine::RefPtr<HelpLayer> create();
    bool init() override;

    // Starts closing: both fade out.
    virtual void closeHelp();
    // Leaves the parent and shows the icon advert again.
    virtual void removeHelp();

    float getScaleRate() const { return m_scaleRate; }
    float getAdjustRate() const { return m_adjustRate; }
    bool isClosing() const { return m_closing; }

private:
    float m_scaleRate = 1.0f;
    float m_adjustRate = 1.0f;
    bool m_closing = false;
};
