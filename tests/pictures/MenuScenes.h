// The typewriter box, the boxes and a small list menu as a player sees them, over the gold
// field's background: built into a harness and brought to the moment worth showing. The README
// pictures and the picture tests (tests/Classes/Menus) use the same scenes.
#pragma once

#include "Menus/DeadLayer.h"
#include "Menus/ListTableView.h"
#include "Menus/PopUpLayer.h"
#include "Menus/StoneCollectLayer.h"
#include "Scenes/CommandTextLayer.h"
#include "ScreenHarness.h"

namespace menuscenes {

// The heads-up display height the scenes lay themselves out under.
constexpr float kHudHeight = 60;

// A scene holding only the gold field's background.
void showBackground(quilltest::ScreenHarness& screen);
// The story box after it has typed a line out.
CommandTextLayer* showTypewriterBox(quilltest::ScreenHarness& screen);
// A question (two buttons) or a message (one button) over the field.
PopUpLayer* showQuestionBox(quilltest::ScreenHarness& screen, bool twoButtons);
// The notice for the crystal.
StoneCollectLayer* showStoneNotice(quilltest::ScreenHarness& screen);
// The wiped-out box with its countdown.
DeadLayer* showWipedOutBox(quilltest::ScreenHarness& screen);
// A list of five fellows shown in the list-menu pattern; with a question over it when asked.
ListTableView* showSmallList(quilltest::ScreenHarness& screen, bool withQuestion);

} // namespace menuscenes
