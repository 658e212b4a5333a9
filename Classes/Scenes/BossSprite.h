// The Demon King on the battle screen: his idle loop, his death (a blink that speeds up), and the
// egg he turns into when the party loses (a drop from the top, the game-over jingle, shakes that
// grow in two steps, and the break into two halves).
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
    // Made from "boss<N>"; null when that description is missing.
    static engine::RefPtr<BossSprite> create(int bossNumber);
    using GameObjectSprite::init;
    virtual bool init(int bossNumber);

    virtual BossDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(BossDelegate* delegate) { m_delegate = delegate; }

    using GameObjectSprite::animate;
    // Loops "animate".
    virtual void animate();
    // Blinks 10 times in 2 s (eased in), then afterDie().
    virtual void die();
    // Becomes the egg: drops from above the screen to an eighth of the screen below where he
    // stood in 0.3 s, then afterTransform(); the egg sound, and 1.456 s later the jingle.
    virtual void transformEgg();
    // Shakes harder: ±4 points, then (step 3) ±6, each time centred on the screen.
    virtual void eggStep2();
    virtual void eggStep3();
    // Hidden, replaced by its two halves in its parent: the top one spins away to the upper right
    // and then calls afterBreak(); the bottom one stays.
    virtual void breakEgg();
    // The game-over jingle, then 3.16 s later afterPlayGameOverSound().
    virtual void playGameOverSound();
    // Hides the sprite and tells the delegate.
    virtual void afterDie();
    // Tells the delegate, then shakes (±2 points, ten times, a 0.3 s pause) for ever.
    virtual void afterTransform();
    virtual void afterPlayGameOverSound();
    virtual void afterBreak();

private:
    // Shows the frame when the atlas has it; else the current frame stays.
    void showFrameIfAny(const char* frameName);
    // Ten (or five) moves of `distance` left and back, then a 0.3 s pause, for ever.
    void shakeForever(float distance, unsigned times);

    BossDelegate* m_delegate = nullptr;
};
