// The summoning tab (the root scene's third page): the summoning room (background, door, magic
// circle) and the summon button that opens the monster list. The button is off while the list
// is open.
//
// Children (z-order = tag): background 0, magic circle 1, door 2, the button's menu 3.
#pragma once

#include "Menus/TableViewLayerObserver.h"
#include "engine/input/Menu.h"
#include "engine/scene/Layer.h"

class AlchemyLayer : public engine::Layer, public TableViewLayerObserver {
public:
    static constexpr int kBackgroundTag = 0;
    static constexpr int kCircleTag = 1;
    static constexpr int kDoorTag = 2;
    static constexpr int kMenuTag = 3;
    // The door's height on the window, as a share of the window height.
    static constexpr float kDoorHeightShare = 0.590035f;

    static engine::RefPtr<AlchemyLayer> create();
    bool init() override;

    // The root scene shows or leaves the summoning tab.
    virtual void active();
    virtual void deactive();
    // The summon button.
    virtual void setMenuEnable(bool enabled);
    virtual void onClickAlchemyList(engine::Ref* sender);
    // The monster list closed.
    void alchemyViewDidHide() override;

    engine::Menu* getMenu() const { return m_menu; }

private:
    engine::Menu* m_menu = nullptr;
};
