// A member of the party (a fellow or a summoned monster) with its level under it: an idle loop
// started at a random moment, hops towards the enemies at random intervals, and a fall.
#pragma once

#include "Scenes/GameObjectSprite.h"

#include <string>

class UserSoldierModel;

namespace engine {
class LabelTTF;
} // namespace engine

class FellowSprite : public GameObjectSprite {
public:
    // Made from the soldier's resource name in the soldier table, showing "Lv N" under it and
    // already looping its idle animation. Null for a null soldier or a missing description.
    static engine::RefPtr<FellowSprite> create(UserSoldierModel* soldier);
    using GameObjectSprite::init;
    virtual bool init(UserSoldierModel* soldier);

    using GameObjectSprite::animate;
    // Stops everything; after a random wait in [0, 1) s loops "animate1".
    virtual void animate();
    // One hop towards the angle (an engine Float in degrees; null keeps the last angle): a wait
    // in [1, 4) s, 10 points out in 0.1 s, back to where it stood in 0.1 s, then the next hop.
    virtual void attack(engine::Ref* angle);
    // Stops everything and plays "die" once.
    virtual void die();
    // Stores the level and shows it as "Lv N".
    void setLevel(int level) override;

    virtual const std::string& getFrameName() const { return m_frameName; }
    virtual void setFrameName(const std::string& frameName) { m_frameName = frameName; }

    float getAttackAngle() const { return m_attackAngle; }
    engine::LabelTTF* getLevelLabel() const { return m_levelLabel; }

private:
    // A child, kept by the sprite.
    // The hop towards the enemies: a wait, out and back, then the next hop at `angle` degrees.
    struct Hop {
        engine::RefPtr<engine::Sequence> action;
        engine::DelayTime* wait = nullptr;
        engine::MoveBy* out = nullptr;
        engine::MoveTo* back = nullptr;
        float angle = 0;
    };
    Hop makeHop();

    KeptChains<Hop> m_hops;
    engine::LabelTTF* m_levelLabel = nullptr;
    float m_attackAngle = 0;
    std::string m_frameName;
};
