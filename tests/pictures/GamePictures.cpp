// The game-over screen after the final win, with its play-again button. (The story, the
// battlefield and the lost game's end are pictured by the game itself, from tools/scripts/game.txt.)
#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Menus/TableViewLayer.h"
#include "Platform/GameApplication.h"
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

// The game-over screen of a game whose last beaten Demon King was `killedBossLevel`.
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

QUILL_SCREEN_PICTURE(game_congratulations)
{
    showGameOver(screen, 2);
}
