// The wipe into the Demon King battle half-way: the first battlefield, where the Demon King is
// called, swept away from 12, 9, 6 and 3 o'clock over the battle's background.
#include "Platform/VisibleRect.h"
#include "Scenes/RadialWipeTransition.h"
#include "ScreenPictures.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace {

engine::RefPtr<engine::Scene> backgroundScene(const char* frameName)
{
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Sprite> background = engine::Sprite::createWithSpriteFrameName(frameName);
    if (background) {
        background->setPosition(VisibleRect::center());
        scene->addChild(background);
    }
    return scene;
}

} // namespace

QUILL_SCREEN_PICTURE(radial_wipe)
{
    screen.show(backgroundScene("main_back_1_1.png"));
    engine::Director::getInstance()->replaceScene(
        RadialWipeTransitionCounterClockwise::create(2.0f, backgroundScene("main_back_3a.png")));
    screen.step();
    screen.stepSeconds(1.0f);
}
