// The summoning scene played when a monster joins: door, smoke, magic circle and the monster.
// A stand-in until the screen is built: an empty layer that removes itself as soon as it is shown.
#pragma once

#include "engine/scene/Layer.h"

class MonsterBornLayer : public engine::Layer {
public:
    static engine::RefPtr<MonsterBornLayer> create();

    virtual void setsoldierID(int soldierID) { m_soldierID = soldierID; }
    virtual int getsoldierID() const { return m_soldierID; }
    // Plays the scene for the monster set with setsoldierID.
    virtual void showMonster();
    // The monster has been shown.
    virtual void monsterBornDidShow();

private:
    int m_soldierID = 0;
};
