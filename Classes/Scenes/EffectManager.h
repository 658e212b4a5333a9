// The hit flashes (on the Demon King ten times a second): a pool of ten sprites on the host layer,
// handed out oldest-rested first and put back when their flash ends. Each sprite keeps the chain
// of its flash and runs it again, so a flash allocates nothing.
#pragma once

#include "Scenes/KeptChains.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <vector>

namespace engine {
class Animation;
class Node;
class Sprite;
} // namespace engine

class EffectManager : public engine::Ref {
public:
    static constexpr int kPoolSize = 10;
    static constexpr int kZOrder = 100;
    static constexpr float kDefaultDuration = 0.3f;

    // Ten hidden sprites of "main_ef_1_1.png" added to `host` (which keeps the manager; the
    // manager lends the host). Null for a null host or a missing frame.
    static engine::RefPtr<EffectManager> create(engine::Node* host);
    bool init(engine::Node* host);

    // Flashes at `point` (the host's coordinates): the hit animation, then a fade over
    // `duration` seconds, then back to the pool. With every sprite in flight, one more is made
    // and added to the host.
    void start(engine::Vec2 point, float duration);
    void start(engine::Vec2 point) { start(point, kDefaultDuration); }

    // Hides the sprite and puts it at the end of the pool.
    void invisibleEffect(engine::Node* sprite);

    const std::vector<engine::RefPtr<engine::Sprite>>& getPool() const { return m_pool; }

    // The shared hit flash "attack_effect" ("main_ef_1_1.png" and "main_ef_1_2.png", 0.1 s each)
    // from the animation cache, built and stored the first time. Null when the frames are missing.
    static engine::Animation* attackEffectAnimation();

private:
    // One flash: the hit animation (when its frames were found), the fade, back to the pool.
    struct Flash {
        engine::RefPtr<engine::Sequence> action;
        engine::Animation* animation = nullptr;
        engine::FadeOut* fade = nullptr;
    };
    struct SpriteFlashes {
        engine::Sprite* sprite = nullptr;
        KeptChains<Flash> flashes;
    };

    engine::RefPtr<engine::Sprite> makeSprite(int number);
    Flash makeFlash(engine::Animation* animation);
    // The flash chain of `sprite`, its fade set to `duration` seconds; null when it cannot be built.
    engine::Sequence* flashOf(engine::Sprite* sprite, float duration);

    engine::Node* m_host = nullptr;
    std::vector<engine::RefPtr<engine::Sprite>> m_pool;
    // Every sprite made, with its kept flashes.
    std::vector<SpriteFlashes> m_flashes;
    int m_made = 0;
};
