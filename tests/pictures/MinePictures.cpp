// The gold mine, the summoning list and scene, and the Demon King battle (the fight, a lost one,
// the reborn king and the closing texts), for the README.
#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Menus/AlchemyLayer.h"
#include "Menus/AlchemyTableView.h"
#include "Menus/PopUpLayer.h"
#include "Menus/TableViewLayer.h"
#include "Scenes/BattleScene.h"
#include "Scenes/HUDLayer.h"
#include "Scenes/MoneyLayer.h"
#include "ScreenPictures.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/base/Random.h"

namespace {

// The fresh start behind every picture here. The pointer it returns is read back from the manager
// after startNewGame, so callers change the player the logic really holds.
UserDataModel* startGame()
{
    // A fixed seed makes whatever draws from this generator come out the same on each run, so a
    // picture does not change by chance.
    engine::Random::srand48(3);
    TableViewLayer::reset();
    GameLogicManager* logic = GameLogicManager::sharedManager();
    // The default player goes in before the logic starts, so that the start and the new game
    // already work on it.
    logic->setUserDataForTesting(UserDataModel::createDefault());
    logic->startGameLogic();
    logic->startNewGame();
    return logic->getUserData();
}

// The heads-up display on its gold face, under the ad banner (it also lays out the screens below).
void addHUD(engine::Node* parent)
{
    UserDataModel* player = GameLogicManager::sharedManager()->getUserData();
    engine::RefPtr<HUDLayer> hud = HUDLayer::create(player->getEXP(), 0, player->getCoin(), 432000);
    if (hud) {
        hud->toMoneyLayer();
        parent->addChild(hud, 7, 7);
    }
}

// A battle with a party of three, `exp` held when the fight is decided.
BattleScene* showBattle(quilltest::ScreenHarness& screen, int level, double exp)
{
    // The EXP is set twice: a million first, so there is something to buy the three fellows with,
    // then the difference to `exp`. With 400,000 left and `exp` at 5e4 that difference is
    // -350,000, so the fight starts from `exp` whatever the fellows cost.
    UserDataModel* player = startGame();
    player->setKilledBossLevel(level);
    player->addEXP(1e6);
    for (int id = 1; id <= 3; ++id) {
        GameLogicManager::sharedManager()->buyFellow(id);
    }
    player->addEXP(exp - player->getEXP());
    engine::RefPtr<engine::Scene> scene = BattleScene::scene(level);
    screen.show(scene);
    // Null if the scene has no BattleScene under that tag. The pointer is borrowed from the scene,
    // so use it only while the scene is alive.
    return dynamic_cast<BattleScene*>(scene->getChildByTag(BattleScene::kTag));
}

} // namespace

// The heads-up display is added before the mine is created, because creating it sets the room the
// mine lays itself out in. The stones are announced by calling the mine's callbacks directly,
// without waiting for the logic to make any.
QUILL_SCREEN_PICTURE(gold_mine)
{
    UserDataModel* player = startGame();
    player->increaseCoin(12500);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    addHUD(scene.get());
    engine::RefPtr<MoneyLayer> mine = MoneyLayer::create();
    scene->addChild(mine, 0);
    screen.show(scene);
    mine->deactive();
    mine->active();
    mine->gameLogicDidCreateStone(CoinType::Red, 1);
    mine->gameLogicDidCreateStone(CoinType::Blue, 3);
    screen.stepSeconds(1.5f);
}

// Levels, stones and coins are given before the tab is built and opened, so the list first appears
// with them. The list belongs to the shared table layer, which therefore has to be in the scene,
// at 8 above the display's 7, before the click.
QUILL_SCREEN_PICTURE(summoning_list)
{
    UserDataModel* player = startGame();
    for (int i = 0; i < 30; ++i) {
        player->increaseFellowLevelCount();
    }
    for (CoinType kind : {CoinType::Red, CoinType::Green, CoinType::Blue, CoinType::Yellow}) {
        player->addStone(kind, 5);
    }
    player->increaseCoin(3000);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<AlchemyLayer> tab = AlchemyLayer::create();
    scene->addChild(tab, 0);
    addHUD(scene.get());
    scene->addChild(engine::RefPtr<engine::Node>(TableViewLayer::sharedLayer()), 8, 8);
    screen.show(scene);
    tab->active();
    tab->onClickAlchemyList(nullptr);
    screen.stepSeconds(0.5f);
}

QUILL_SCREEN_PICTURE(summoning_scene)
{
    UserDataModel* player = startGame();
    for (int i = 0; i < 5; ++i) {
        player->increaseFellowLevelCount();
    }
    for (CoinType kind : {CoinType::Red, CoinType::Green, CoinType::Blue, CoinType::Yellow}) {
        player->addStone(kind, 2);
    }
    player->increaseCoin(500);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<AlchemyLayer> tab = AlchemyLayer::create();
    scene->addChild(tab, 0);
    scene->addChild(engine::RefPtr<engine::Node>(TableViewLayer::sharedLayer()), 8, 8);
    screen.show(scene);
    tab->active();
    tab->onClickAlchemyList(nullptr);
    screen.stepSeconds(0.5f);
    // Walks the player's own path: a touch on the first row, then OK in the question that the list
    // holds as a tagged child. Without such a box nothing is confirmed, and the picture shows what
    // the touch left.
    AlchemyTableView* list = TableViewLayer::sharedLayer()->getAlchemyTableView();
    list->tableCellTouched(list->getTableView(), list->getTableView()->cellAtIndex(0));
    if (auto* box = dynamic_cast<PopUpLayer*>(list->getChildByTag(AlchemyTableView::kDialogTag))) {
        box->onClickOK(nullptr);
    }
    screen.stepSeconds(16.6f);
}

QUILL_SCREEN_PICTURE(battle_fight)
{
    showBattle(screen, 0, 3e9);
    screen.stepSeconds(12.5f);
}

// The same battle as battle_fight with a 60,000th of the EXP (5e4 against 3e9), which is what
// turns it into a defeat.
QUILL_SCREEN_PICTURE(battle_lost)
{
    showBattle(screen, 0, 5e4);
    screen.stepSeconds(17.5f);
}

// Set up exactly like battle_fight but run 21 seconds longer, so a change to the battle's timing
// moves both pictures.
QUILL_SCREEN_PICTURE(battle_reborn)
{
    showBattle(screen, 0, 3e9);
    screen.stepSeconds(33.5f);
}

QUILL_SCREEN_PICTURE(battle_ending_text)
{
    showBattle(screen, 1, 2e15);
    screen.stepSeconds(31);
}
