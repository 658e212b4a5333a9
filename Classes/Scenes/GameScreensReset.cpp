#include "Scenes/GameScreensReset.h"

#include "Logic/GameRulesReset.h"
#include "Menus/TableViewLayer.h"
#include "Platform/GlobalParam.h"
#include "Platform/VisibleRect.h"
#include "Scenes/ObjectManager.h"

void resetGameScreens()
{
    // Screens first: they stop observing the logic before it goes.
    TableViewLayer::reset();
    VisibleRect::reset();
    GlobalParam::sharedInstance()->reset();
    // The figures' animations hold frames of the atlases the engine reset drops.
    ObjectManager::purgeManager();
    resetGameRules();
}
