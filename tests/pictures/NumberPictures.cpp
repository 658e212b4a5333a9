// The heads-up display with the final Demon King's EXP in each number style, and the welcome-back
// summary over the battlefield's background, for the README.
#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Menus/WelcomeBackLayer.h"
#include "Platform/NumberFormatter.h"
#include "Platform/VisibleRect.h"
#include "Scenes/HUDLayer.h"
#include "ScreenPictures.h"
#include "engine/scene/Sprite.h"

namespace {

// The first battlefield, where the game shows the HUD's EXP face and the welcome back.
engine::RefPtr<engine::Scene> backgroundScene()
{
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    if (engine::RefPtr<engine::Sprite> background =
            engine::Sprite::createWithSpriteFrameName("main_back_1_1.png")) {
        background->setPosition(VisibleRect::center());
        scene->addChild(background);
    }
    return scene;
}

// The style is a shared setting, so it is chosen before the display is created and its numbers are
// first written.
void showHUD(quilltest::ScreenHarness& screen, NumberStyle style)
{
    GameLogicManager::sharedManager()->setUserDataForTesting(UserDataModel::createDefault());
    NumberFormatter::setStyle(style);
    engine::RefPtr<engine::Scene> scene = backgroundScene();
    // The EXP is below 2 to the power 53, about 9.007e15, so a double holds every digit exactly
    // and the three styles can be compared on the same number.
    scene->addChild(HUDLayer::create(2345678901234567.0, 12345678901234.5, 0, 200000), 7, 7);
    screen.show(scene);
}

} // namespace

QUILL_SCREEN_PICTURE(hud_numbers_grouped)
{
    showHUD(screen, NumberStyle::Grouped);
}

QUILL_SCREEN_PICTURE(hud_numbers_units)
{
    showHUD(screen, NumberStyle::JapaneseUnits);
}

QUILL_SCREEN_PICTURE(hud_numbers_scientific)
{
    showHUD(screen, NumberStyle::Scientific);
}

QUILL_SCREEN_PICTURE(welcome_back)
{
    GameLogicManager::sharedManager()->setUserDataForTesting(UserDataModel::createDefault());
    // The report is filled in by hand, so the summary does not depend on real time spent away.
    OfflineReport report;
    report.made = true;
    // 3 hours 25 minutes is 205 minutes, or 12,300,000 milliseconds.
    report.awayMs = (3 * 60 + 25) * 60 * 1000.0;
    report.expGained = 1234567;
    report.revived = true;
    engine::RefPtr<engine::Scene> scene = backgroundScene();
    scene->addChild(HUDLayer::create(98765432, 1234.5, 0, 200000), 7, 7);
    // Nine tenths of the visible width, with the height kept at 236 / 401 of it: a view 320 wide
    // gives a box of 288 by about 169.5. The z-order of 12 puts it above the display at 7.
    const float width = 0.9f * VisibleRect::getVisibleRect().size.width;
    scene->addChild(
        WelcomeBackLayer::create(VisibleRect::center(), engine::Size(width, width * 236 / 401), report), 12);
    screen.show(scene);
    screen.stepSeconds(0.3f);
}
