// The Demon King battle. A stand-in until the screen is built: a layer under tag 1000 of its scene that goes
// back to the root scene as soon as it has entered.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class BattleScene : public engine::Layer {
public:
    // Tag of the battle layer in its scene.
    static constexpr int kTag = 1000;

    // A new scene holding a new battle layer for the Demon King of `bossLevel`.
    static engine::RefPtr<engine::Scene> scene(int bossLevel);
    static engine::RefPtr<BattleScene> create(int bossLevel);
    virtual bool init(int bossLevel);

    void onEnterTransitionDidFinish() override;
    // Re-checks the music after the app came back to the foreground.
    virtual void checkSoundEffect() {}

    int getBossLevel() const { return m_bossLevel; }

private:
    using engine::Layer::init;
    int m_bossLevel = 0;
};
