/*
 * Builds the list scenes on one base: showHost resets the shared menu host, installs a prepared
 * player in the game logic and shows the host over a background. The other functions call it, open
 * one view on the host, step the harness 0.4 seconds and hand back that view. The player has to be
 * installed before a view opens, since both go through shared singletons. The pointers returned
 * are plain ones that do not own their nodes.
 */
#include "ListScenes.h"

#include "Logic/GameLogicManager.h"
#include "Platform/GlobalParam.h"
#include "Platform/VisibleRect.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"

namespace listscenes {
namespace {

void own(UserDataModel* user, int id, int level)
{
    bool placed = false;
    user->addNewSoldier(UserSoldierModel::create(id, level), placed);
}

} // namespace

TableViewLayer* showHost(quilltest::ScreenHarness& screen)
{
    TableViewLayer::reset();
    VisibleRect::reset();
    GlobalParam::sharedInstance()->setHUDHeight(kHudHeight);
    engine::RefPtr<UserDataModel> user = UserDataModel::createDefault();
    // Levels fall as ids rise: id 1 gets 12 - 1 = 11 and id 9 gets 12 - 9 = 3, so no two of these
    // rows show the same level.
    for (int id = 1; id <= 9; ++id) {
        own(user.get(), id, 12 - id);
    }
    own(user.get(), 1001, 4);
    own(user.get(), 1002, 2);
    own(user.get(), 101, 6);
    own(user.get(), 102, 1);
    // Follows the last own() call, so that the update sees the full roster.
    user->updateBaseIncreaseEXPSpeed();
    user->addEXP(2'500'000);
    user->increaseCoin(62'000);
    GameLogicManager::sharedManager()->setUserDataForTesting(user);

    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Sprite> back = engine::Sprite::createWithSpriteFrameName("main_back_1_1.png");
    if (back) {
        back->setAnchorPoint(engine::Vec2(0, 0));
        scene->addChild(back, 0);
    }
    TableViewLayer* host = TableViewLayer::sharedLayer();
    scene->addChild(engine::RefPtr<engine::Node>(host), 8, 8);
    screen.show(scene);
    return host;
}

FellowTableView* showFellowList(quilltest::ScreenHarness& screen)
{
    TableViewLayer* host = showHost(screen);
    host->showFellowTableView();
    screen.stepSeconds(0.4f);
    return host->getFellowTableView();
}

FormationTableView* showFormation(quilltest::ScreenHarness& screen, bool withChooser)
{
    TableViewLayer* host = showHost(screen);
    host->showFormationTableView();
    screen.stepSeconds(0.4f);
    FormationTableView* formation = host->getFormationTableView();
    if (formation && withChooser) {
        engine::TableViewCell* first = formation->getTableView()->cellAtIndex(0);
        if (first) {
            formation->tableCellTouched(formation->getTableView(), first);
            screen.stepSeconds(0.4f);
        }
    }
    return formation;
}

ItemTableView* showItemShop(quilltest::ScreenHarness& screen)
{
    TableViewLayer* host = showHost(screen);
    // One item in use: its row bought, the other of its kind locked.
    GameLogicManager::sharedManager()->buyItem(4);
    // The list opens after the purchase, which itself needs the player that showHost installed.
    host->showItemTableView();
    screen.stepSeconds(0.4f);
    return host->getItemTableView();
}

GambleLayer* showTrialCave(quilltest::ScreenHarness& screen)
{
    TableViewLayer* host = showHost(screen);
    host->showGambleLayer();
    screen.stepSeconds(0.4f);
    return host->getGambleLayer();
}

GambleLayer* showTrialWon(quilltest::ScreenHarness& screen)
{
    GambleLayer* cave = showTrialCave(screen);
    if (!cave) {
        return nullptr;
    }
    // A draw that is won: the first seed whose first draw is below the chance.
    const float chance = GameLogicManager::sharedManager()->getUserData()->getChangeToWinTrial();
    // The factor is 2 to the power -31, which scales a draw to between 0 and 1: a draw of
    // 1073741824 becomes 0.5 and wins only against a chance above 0.5. At most 9,999 seeds are
    // tried.
    for (long seed = 1; seed < 10'000; ++seed) {
        engine::Random::srand48(seed);
        if (static_cast<float>(engine::Random::lrand48()) * 4.6566128730773926e-10f < chance) {
            // The test used up the seed's first number, so seeding again puts the winning draw
            // back at the front for btnOKCallback.
            engine::Random::srand48(seed);
            break;
        }
    }
    cave->btnOKCallback();
    // The walk, the dots, the second before the box, and its pop-in.
    screen.stepSeconds(3.5f + 1.0f + 0.4f);
    return cave;
}

} // namespace listscenes
