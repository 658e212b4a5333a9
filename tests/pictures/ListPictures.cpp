// The fellow list, the formation and its chooser, the item shop and the trial cave, for the
// README.
#include "ListScenes.h"
#include "ScreenPictures.h"

QUILL_SCREEN_PICTURE(fellow_list)
{
    listscenes::showFellowList(screen);
}

QUILL_SCREEN_PICTURE(formation)
{
    listscenes::showFormation(screen, false);
}

QUILL_SCREEN_PICTURE(formation_chooser)
{
    listscenes::showFormation(screen, true);
}

QUILL_SCREEN_PICTURE(item_shop)
{
    listscenes::showItemShop(screen);
}

QUILL_SCREEN_PICTURE(trial_cave)
{
    listscenes::showTrialCave(screen);
}

QUILL_SCREEN_PICTURE(trial_won)
{
    listscenes::showTrialWon(screen);
}
