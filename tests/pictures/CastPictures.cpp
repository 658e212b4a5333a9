// The battlefield's cast: the home field with the HUD, the hero and his party, enemies placed by
// the field grid (one of them hit), coins and the collector, the fire gauge and floating labels of
// taps; and the HUD's gold face over the gold field while a gain counts up.
#include "CastScene.h"
#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "ScreenPictures.h"
#include "engine/base/Random.h"

QUILL_SCREEN_PICTURE(battlefield_cast)
{
    engine::Random::srand48(3);
    engine::Random::seedArc4random(3);
    castscene::CastScene cast = castscene::makeCastScene();
    screen.show(cast.scene);
    for (int frame = 0; frame < 150; ++frame) {
        castscene::tapFrame(cast, frame);
        screen.step();
    }
    if (!cast.enemies.empty()) {
        cast.enemies.front()->damaged();
    }
    screen.step(4);
}

QUILL_SCREEN_PICTURE(hud_gold_face)
{
    engine::RefPtr<UserDataModel> user = UserDataModel::createDefault();
    user->increaseCoin(48250);
    GameLogicManager::sharedManager()->setUserDataForTesting(user);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    if (engine::RefPtr<engine::Sprite> background =
            engine::Sprite::createWithSpriteFrameName("main_back_2.png")) {
        background->setPosition(VisibleRect::center());
        scene->addChild(background);
    }
    engine::RefPtr<HUDLayer> hud = HUDLayer::create(1234567, 1234.5, 40250, 9000);
    hud->toMoneyLayer();
    scene->addChild(hud, 7, 7);
    for (int i = 0; i < 12; ++i) {
        engine::RefPtr<CoinSprite> coin =
            CoinSprite::create(100, i % 4 == 3 ? CoinType::Blue : CoinType::Gold);
        coin->changeType(coin->getType());
        coin->setPosition(engine::Vec2(40.0f + static_cast<float>((i * 71) % 240),
                                       90.0f + static_cast<float>((i * 43) % 160)));
        scene->addChild(coin, 1);
    }
    screen.show(scene);
    hud->updateCoin(48250, 8000);
    screen.step(5);
}
