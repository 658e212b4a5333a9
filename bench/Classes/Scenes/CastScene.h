// A battlefield frame with the full cast, shared by the cast benchmark and the README pictures:
// the home field's background and the HUD, the hero and six fellows hopping, eight enemies placed
// by the field grid and hit by their own timers, and, on the lower half as on the gold field,
// 25 coins and stones with the collector roaming among them, and the floating
// labels of taps (one every third frame, so about ten are in flight). Needs the game's atlases
// and descriptions loaded, and the data tables findable.
#pragma once

#include "Logic/GameKinds.h"
#include "Logic/UserSoldierModel.h"
#include "Platform/VisibleRect.h"
#include "Scenes/CoinSprite.h"
#include "Scenes/CollectorSprite.h"
#include "Scenes/EnemySprite.h"
#include "Scenes/FellowSprite.h"
#include "Scenes/FloatLabelManager.h"
#include "Scenes/HUDLayer.h"
#include "Scenes/PlayerSprite.h"
#include "Scenes/PositionManager.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace castscene {

struct CastScene {
    engine::RefPtr<engine::Scene> scene;
    engine::Layer* field = nullptr;
    HUDLayer* hud = nullptr;
    engine::RefPtr<PositionManager> grid;
    engine::RefPtr<FloatLabelManager> labels;
    std::vector<EnemySprite*> enemies;
    CollectorSprite* collector = nullptr;
    int figures = 0;
};

inline CastScene makeCastScene()
{
    CastScene cast;
    cast.scene = engine::Scene::create();
    engine::RefPtr<engine::Layer> field = engine::Layer::create();
    cast.field = field.get();
    cast.scene->addChild(field, 0);
    const engine::Rect visible = VisibleRect::getVisibleRect();

    if (engine::RefPtr<engine::Sprite> background =
            engine::Sprite::createWithSpriteFrameName("main_back_1_1.png")) {
        background->setPosition(VisibleRect::center());
        field->addChild(background, -1);
    }

    // The enemies over the grid of the home field, as the battlefield makes it.
    cast.grid = PositionManager::create(engine::Vec2(visible.getMinX() + visible.size.width / 4.7f,
                                                     VisibleRect::center().y - visible.size.height / 20),
                                        visible.size.width / 5 * 3, visible.size.height / 3.5f, 20);
    for (int i = 0; i < 8; ++i) {
        engine::RefPtr<EnemySprite> enemy = EnemySprite::create(i == 3 ? EnemyType::Rare : EnemyType::Normal);
        if (!enemy) {
            continue;
        }
        enemy->setID(i);
        field->addChild(enemy, 1);
        while (cast.grid->indexOfObject(enemy) < 0) {
            cast.grid->addObject(enemy);
        }
        enemy->animate();
        cast.enemies.push_back(enemy.get());
        ++cast.figures;
    }

    // The party in a row under the enemies, the hero at its end, each hopping towards them.
    if (engine::RefPtr<PlayerSprite> hero = PlayerSprite::create()) {
        hero->setPosition(engine::Vec2(visible.getMinX() + 295, visible.getMinY() + 205));
        field->addChild(hero, 2);
        hero->attack();
        ++cast.figures;
    }
    for (int i = 0; i < 6; ++i) {
        std::unique_ptr<UserSoldierModel> soldier = UserSoldierModel::create(i + 1, 3 * i + 1);
        engine::RefPtr<FellowSprite> fellow = FellowSprite::create(soldier.get());
        if (!fellow) {
            continue;
        }
        const float row = static_cast<float>(i % 3);
        fellow->setPosition(
            engine::Vec2(visible.getMinX() + 25 + 45 * static_cast<float>(i), visible.getMinY() + 205));
        field->addChild(fellow, 2);
        fellow->attack(engine::Float::create(60.0f + 10 * row).get());
        ++cast.figures;
    }

    // The lower half as on the gold field: coins and stones, the collector among them.
    const engine::Rect mine(visible.getMinX() + 10, visible.getMinY() + 60, visible.size.width - 20, 110);
    const CoinType kinds[] = {CoinType::Gold,   CoinType::Gold,   CoinType::Red,  CoinType::Gold,
                              CoinType::Green,  CoinType::Gold,   CoinType::Blue, CoinType::Gold,
                              CoinType::Yellow, CoinType::Special};
    for (int i = 0; i < 25; ++i) {
        engine::RefPtr<CoinSprite> coin = CoinSprite::create(100 * (i + 1), kinds[i % 10]);
        if (!coin) {
            continue;
        }
        coin->changeType(kinds[i % 10]);
        coin->setPosition(engine::Vec2(mine.getMinX() + 12 + static_cast<float>((i * 53) % 276),
                                       mine.getMinY() + 10 + static_cast<float>((i * 37) % 90)));
        field->addChild(coin, 1);
        ++cast.figures;
    }
    if (engine::RefPtr<CollectorSprite> collector = CollectorSprite::create(mine)) {
        collector->setPosition(engine::Vec2(mine.getMidX(), mine.getMidY()));
        field->addChild(collector, 2);
        collector->animate();
        collector->randomMove();
        cast.collector = collector.get();
        ++cast.figures;
    }
    cast.labels = FloatLabelManager::create(field);
    engine::RefPtr<HUDLayer> hud = HUDLayer::create(1234567, 1234.5, 98765, 40000);
    cast.hud = hud.get();
    cast.scene->addChild(hud, 7, 7);
    return cast;
}

// The taps of frame `frame`: a floating label every third frame, over the enemies.
inline void tapFrame(CastScene& cast, int frame)
{
    if (frame % 3 != 0 || cast.enemies.empty()) {
        return;
    }
    const EnemySprite* enemy = cast.enemies[static_cast<std::size_t>(frame / 3) % cast.enemies.size()];
    cast.labels->start("1,234", enemy->getPosition() + engine::Vec2(0, 20));
}

} // namespace castscene
