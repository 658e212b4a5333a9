// The end of the five days: over the game-over picture (or, after the final win, the battlefield
// of the player's field level) the end title grows in, then the button that starts a new game
// fades in.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class GameOverScene : public engine::Layer {
public:
    // Tag (and z-order) of the play-again button's menu.
    static constexpr int kResetMenuTag = 2;

    // A new scene holding a new game-over layer.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<GameOverScene> create();
    bool init() override;

    // The final Demon King was beaten.
    bool isWon() const { return m_won; }
    // The play-again button: a new five days from the start.
    void onClickReset();

private:
    void showEndText();
    void showResetButton();

    bool m_won = false;
};
