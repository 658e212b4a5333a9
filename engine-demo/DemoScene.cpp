/*
 * Builds the demo's scene: one layer that stacks its content by z-order, from the colour fields at
 * the back through figures and plate to the widgets, with the stars thrown by taps in front.
 * Sprites come from the shared frame cache, so the atlas has to be loaded before the scene is
 * created. A sprite that cannot be made is left out, whereas a failed init of the layer makes the
 * scene's init fail too.
 */
#include "DemoScene.h"

#include "DemoArt.h"
#include "DemoWidgets.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace demo {

using engine::RefPtr;
using engine::Vec2;

RefPtr<DemoLayer> DemoLayer::create()
{
    return engine::createAndInit<DemoLayer>();
}

bool DemoLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    addField();
    addFigures();
    addPlate();
    addTextAndLists();
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

void DemoLayer::addField()
{
    engine::Size window = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create(kSky, window.width, window.height), -10);
    addChild(engine::LayerColor::create(kGround, window.width, kGroundHeight), -9);
    RefPtr<engine::LayerColor> panel =
        engine::LayerColor::create(kPanel, kPanelRect.size.width, kPanelRect.size.height);
    panel->setPosition(kPanelRect.origin);
    addChild(panel, -8);
}

void DemoLayer::addFigures()
{
    if (RefPtr<engine::Sprite> tree = engine::Sprite::createWithSpriteFrameName(kTreeFrame)) {
        tree->setPosition(kTreeCentre);
        addChild(tree, 1);
    }
    if (RefPtr<engine::Sprite> hero = engine::Sprite::createWithSpriteFrameName(kHeroFrame)) {
        hero->setPosition(90, 100);
        hero->setScale(1.5f);
        // Hops every second, as the party does on the field.
        hero->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::DelayTime::create(0.7f), engine::MoveBy::create(0.15f, Vec2(0, 10)),
             engine::MoveBy::create(0.15f, Vec2(0, -10))})));
        addChild(hero, 3);
    }
    // The three slimes share this animation, but each gets its own Animate below because an action
    // runs on one node at a time. Two frames at 0.25 seconds make a half-second loop.
    RefPtr<engine::Animation> wobble = engine::Animation::create();
    for (const char* name : kSlimeFrames) {
        wobble->addSpriteFrameWithName(name);
    }
    wobble->setDelayPerUnit(0.25f);
    const engine::Color3B tints[] = {engine::Color3B::white(), engine::Color3B(255, 210, 120),
                                     engine::Color3B(150, 210, 255)};
    for (int i = 0; i < 3; ++i) {
        RefPtr<engine::Sprite> slime = engine::Sprite::createWithSpriteFrameName(kSlimeFrames[0]);
        if (!slime) {
            break;
        }
        // Places the slimes at (170, 80), (220, 94) and (270, 80).
        slime->setPosition(170 + 50 * i, 80 + 14 * (i % 2));
        slime->setScale(1.5f);
        slime->setColor(tints[i]);
        slime->setFlipX(i == 1);
        if (RefPtr<engine::Animate> animate = engine::Animate::create(wobble)) {
            slime->runAction(engine::RepeatForever::create(animate));
        }
        addChild(slime, 2);
    }
    if (RefPtr<engine::Sprite> coin = engine::Sprite::createWithSpriteFrameName(kCoinFrame)) {
        coin->setPosition(kCoinStart);
        // Runs once, without a repeat, so that the coin stays at kCoinEnd.
        coin->runAction(engine::EaseOut::create(engine::MoveTo::create(kCoinTravelSeconds, kCoinEnd), 2));
        addChild(coin, 4);
    }
}

void DemoLayer::addPlate()
{
    // Insets are in points: 8 pixels at scale 2 make a cap of 4, and the 48-pixel picture is 24
    // points wide, which leaves a stretchable middle of 16 × 16. The cap must cover the 6-pixel
    // border and the corner radius of 8 pixels, or stretching would distort them.
    float cap = kFrameCapPixels / engine::Director::getInstance()->getContentScaleFactor();
    engine::Rect insets(cap, cap, 24 - 2 * cap, 24 - 2 * cap);
    if (RefPtr<engine::Scale9Sprite> plate =
            engine::Scale9Sprite::createWithSpriteFrameName(kFrameFrame, insets)) {
        plate->setPreferredSize(kPlateRect.size);
        plate->setAnchorPoint(Vec2(0, 0));
        plate->setPosition(kPlateRect.origin);
        addChild(plate, 5);
    }
    if (RefPtr<engine::Sprite> star = engine::Sprite::createWithSpriteFrameName(kStarFrame)) {
        star->setPosition(kPlateRect.getMaxX() - 28, kPlateRect.getMidY());
        star->runAction(engine::RepeatForever::create(engine::RotateBy::create(3, 360)));
        addChild(star, 6);
    }
}

void DemoLayer::addTextAndLists()
{
    addDemoWidgets(this);
}

bool DemoLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    // Accepts every touch without a bounds test, so a tap counts anywhere.
    return true;
}

void DemoLayer::onTouchEnded(engine::Touch* touch)
{
    // Counted before the star is made, so a tap still counts when the star's frame is missing.
    ++m_taps;
    RefPtr<engine::Sprite> star = engine::Sprite::createWithSpriteFrameName(kStarFrame);
    if (!star) {
        return;
    }
    // The touch location is converted because the star becomes a child of this layer and is placed
    // in its coordinates.
    star->setPosition(convertToNodeSpace(touch->getLocation()));
    // Rise, fade and turn run together for 0.6 seconds; only then does the star remove itself, so
    // spent stars do not pile up on the layer.
    star->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::MoveBy::create(0.6f, Vec2(0, 60)), engine::FadeOut::create(0.6f),
                                engine::RotateBy::create(0.6f, 180)}),
         engine::RemoveSelf::create()}));
    addChild(star, 10);
}

RefPtr<DemoScene> DemoScene::create()
{
    return engine::createAndInit<DemoScene>();
}

bool DemoScene::init()
{
    if (!Scene::init()) {
        return false;
    }
    RefPtr<DemoLayer> layer = DemoLayer::create();
    if (!layer) {
        return false;
    }
    // A plain pointer that holds no reference: it is good only while the layer remains a child of
    // this scene.
    m_layer = layer.get();
    addChild(layer, 0, 1000);
    return true;
}

} // namespace demo
