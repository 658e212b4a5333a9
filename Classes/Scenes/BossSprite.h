// The Demon King, with its death, the egg it turns into and the egg breaking. A stand-in until the screen is
// built: an empty figure whose actions do nothing.
#pragma once

#include "Scenes/GameObjectSprite.h"

#include <string>

// Told at the ends of the Demon King's animations.
class BossDelegate {
public:
    virtual ~BossDelegate() = default;
    virtual void bossAfterDie() = 0;
    virtual void bossAfterTransform() = 0;
    virtual void bossAfterPlayGameOverSound() = 0;
    virtual void eggAfterBreak() = 0;
};

class BossSprite : public GameObjectSprite {
public:
    static engine::RefPtr<BossSprite> create(int bossNumber);
    using GameObjectSprite::init;
    virtual bool init(int bossNumber);

    virtual BossDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(BossDelegate* delegate) { m_delegate = delegate; }

    using GameObjectSprite::animate;
    virtual void animate();
    virtual void die();
    virtual void transformEgg();
    virtual void eggStep2();
    virtual void eggStep3();
    virtual void breakEgg();
    virtual void playGameOverSound();
    virtual void afterDie();
    virtual void afterTransform();
    virtual void afterPlayGameOverSound();
    virtual void afterBreak();

private:
    BossDelegate* m_delegate = nullptr;
};
