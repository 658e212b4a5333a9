// The typewriter box, the three boxes and the list menu, for the README.
#include "MenuScenes.h"
#include "ScreenPictures.h"

QUILL_SCREEN_PICTURE(typewriter_box)
{
    menuscenes::showTypewriterBox(screen);
}

QUILL_SCREEN_PICTURE(question_box)
{
    menuscenes::showQuestionBox(screen, true);
}

QUILL_SCREEN_PICTURE(message_box)
{
    menuscenes::showQuestionBox(screen, false);
}

QUILL_SCREEN_PICTURE(stone_notice)
{
    menuscenes::showStoneNotice(screen);
}

QUILL_SCREEN_PICTURE(wiped_out_box)
{
    menuscenes::showWipedOutBox(screen);
}

QUILL_SCREEN_PICTURE(menu_list)
{
    menuscenes::showSmallList(screen, false);
}

QUILL_SCREEN_PICTURE(menu_list_question)
{
    menuscenes::showSmallList(screen, true);
}
