// The summoning tab: the summoning room and the button that opens the monster list. A stand-in until the
// screen is built: an empty layer.
#pragma once

#include "engine/scene/Layer.h"

class AlchemyLayer : public engine::Layer {
public:
    static engine::RefPtr<AlchemyLayer> create();

    // The root scene shows or leaves the summoning tab.
    virtual void active();
    virtual void deactive();
    // The summon button.
    virtual void setMenuEnable(bool enabled);
    virtual void onClickAlchemyList(engine::Ref* sender);
    // The monster list closed.
    virtual void alchemyViewDidHide();
};
