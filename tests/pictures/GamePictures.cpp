// The game in the window: the opening story half-way through its second line, the home battlefield
// of a player with a party of four after a few taps, and the two game-over screens with their
// play-again buttons.
#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Menus/TableViewLayer.h"
#include "Platform/GameApplication.h"
#include "Scenes/BeginGameScene.h"
#include "Scenes/GameOverScene.h"
#include "Scenes/RootScene.h"
#include "ScreenPictures.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"

namespace {

void startGame()
{
    TableViewLayer::reset();
    engine::Random::srand48(5);
    engine::Random::seedArc4random(5);
    GameLogicManager::sharedManager()->startGameLogic();
}

void showGameOver(quilltest::ScreenHarness& screen, int killedBossLevel)
{
    startGame();
    screen.show(RootScene::scene());
    GameLogicManager::sharedManager()->getUserData()->setKilledBossLevel(killedBossLevel);
    screen.show(GameOverScene::scene());
    screen.stepSeconds(3.2f);
    TableViewLayer::reset();
}

} // namespace

QUILL_SCREEN_PICTURE(game_story)
{
    startGame();
    screen.show(BeginGameScene::create());
    // The first line typed out and tapped away, the second one half typed.
    screen.stepSeconds(3.0f);
    screen.tap(engine::Vec2(160, 300));
    screen.stepSeconds(1.6f);
    TableViewLayer::reset();
}

QUILL_SCREEN_PICTURE(game_battlefield)
{
    startGame();
    screen.show(RootScene::scene());
    GameLogicManager* logic = GameLogicManager::sharedManager();
    logic->getUserData()->addEXP(5e6);
    for (int id = 1; id <= 4; ++id) {
        logic->buyFellow(id);
    }
    logic->increaseCoin(1200);
    for (int i = 0; i < 24; ++i) {
        screen.tap(engine::Vec2(120.0f + static_cast<float>(i * 7 % 80), 320));
        screen.step(4);
    }
    screen.step(2);
    TableViewLayer::reset();
}

QUILL_SCREEN_PICTURE(game_over)
{
    showGameOver(screen, 1);
}

QUILL_SCREEN_PICTURE(game_congratulations)
{
    showGameOver(screen, 2);
}
