// The monster revealed at the end of the summoning scene: the owned monster's figure, invisible
// until shown; shown as a black silhouette that blinks and then takes on its own colours.
#pragma once

#include "Scenes/GameObjectSprite.h"

class UserSoldierModel;

// Told when the reveal has ended.
class MonsterBornDelegate {
public:
    virtual ~MonsterBornDelegate() = default;
    virtual void monsterBornDidShow() = 0;
};

class MonsterBornSprite : public GameObjectSprite {
public:
    // Seconds of the reveal: a pause, the blinking, the tint into colour.
    static constexpr float kPauseSeconds = 0.5f;
    static constexpr float kBlinkSeconds = 2;
    static constexpr unsigned kBlinks = 10;
    static constexpr float kTintSeconds = 2;

    // Null for a null monster, one without a data row, or a figure that cannot be made.
    static engine::RefPtr<MonsterBornSprite> create(UserSoldierModel* monster);
    using GameObjectSprite::init;
    virtual bool init(UserSoldierModel* monster);

    // The sound; visible in black; a pause, ten blinks in 2 s, the tint to its own colours in 2 s.
    virtual void show();
    // Tells the delegate that the reveal is over.
    virtual void endShow();
    virtual MonsterBornDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(MonsterBornDelegate* delegate) { m_delegate = delegate; }

private:
    MonsterBornDelegate* m_delegate = nullptr;
};
