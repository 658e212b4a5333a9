// Plays an `Animation` on a sprite through `Sprite::setDisplayFrame`. The playing position lives
// here, so the same animation can run on many sprites at once; each needs its own `Animate`
// (`clone()` shares the animation).
//
// Frame i of pass k shows from (k × frames + i) × delay; the last frame stays when the action
// ends, unless the animation restores the original frame (then the sprite gets back the frame it
// showed when the action started, also when it is stopped early).
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animation.h"

namespace engine {

class Sprite;

class Animate : public ActionInterval {
public:
    // Lasts the animation's duration × its loops. Refused (null, logged) for a null animation.
    static RefPtr<Animate> create(const RefPtr<Animation>& animation);
    RefPtr<Action> clone() const override;
    // On a node that is not a sprite the action only takes its time (one log line).
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

    Animation* getAnimation() const { return m_animation.get(); }

    // Construction steps of `create()`.
    Animate() = default;
    bool init(const RefPtr<Animation>& animation);

private:
    RefPtr<Animation> m_animation;
    RefPtr<SpriteFrame> m_originalFrame;
    Sprite* m_sprite = nullptr;
    // The frame number (across passes) shown last in this run; -1 before the first.
    long m_shownFrame = -1;
};

} // namespace engine
