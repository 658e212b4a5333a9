// The home battlefield: the hero, the party and the enemies, the item icons and the buttons that
// open the menus. A stand-in until the screen is built: a transparent layer the size of the visible area.
#pragma once

#include "engine/scene/Layer.h"

class HomeLayer : public engine::LayerColor {
public:
    static engine::RefPtr<HomeLayer> create();
    bool init() override;

    // The root scene shows or leaves the home tab.
    virtual void active();
    virtual void deactive();
    virtual void enableTouch();
    virtual void disableTouch();
    // The game time ran out: the field stops.
    virtual void gameOver();
    // The party was wiped out / revived.
    virtual void dead();
    virtual void alive();
    // Where the hero stands, in the layer's coordinates.
    virtual engine::Vec2 getPlayerPosition() const;
    // Restarts or stops the battle music after the app came back to the foreground.
    virtual void checkSound();
};
