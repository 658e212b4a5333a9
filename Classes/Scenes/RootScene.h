// The main game scene with its four tabs. A stand-in until the screen is built: an empty layer
// under tag 1000, so the scene flow and the calls other screens make already work.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class RootScene : public engine::Layer {
public:
    // Tag of the main layer in its scene.
    static constexpr int kTag = 1000;

    // A new scene holding a new root layer under tag 1000.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<RootScene> create();

    // Re-checks the music after the app comes back to the foreground.
    virtual void checkSound() {}
    // The tab shown: 0 home, 1 gold, 2 summons, 3 settings.
    int getPageIndex() const { return m_pageIndex; }
    // Lock and unlock the tab bar (while a menu is open).
    virtual void disableButton() {}
    virtual void enableButton() {}

private:
    int m_pageIndex = 0;
};
