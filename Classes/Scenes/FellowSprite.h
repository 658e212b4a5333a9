// A member of the party (a fellow or a summoned monster) with its level. A stand-in until the screen is
// built: an empty figure whose actions do nothing.
#pragma once

#include "Scenes/GameObjectSprite.h"

class UserSoldierModel;

class FellowSprite : public GameObjectSprite {
public:
    static engine::RefPtr<FellowSprite> create(UserSoldierModel* soldier);
    using GameObjectSprite::init;
    virtual bool init(UserSoldierModel* soldier);

    using GameObjectSprite::animate;
    virtual void animate();
    // Hops towards the angle (an engine Float in degrees; null for a new random one).
    virtual void attack(engine::Ref* angle);
    virtual void die();
    void setLevel(int level) override;

    virtual const std::string& getFrameName() const { return m_frameName; }
    virtual void setFrameName(const std::string& frameName) { m_frameName = frameName; }

private:
    float m_attackAngle = 0;
    std::string m_frameName;
};
