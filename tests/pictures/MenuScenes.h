// The typewriter box, the boxes and a small list menu as a player sees them, over the background
// the game shows each on: built into a harness and brought to the moment worth showing. The README
// pictures and the picture tests (tests/Classes/Menus) use the same scenes.
#pragma once

#include "Menus/DeadLayer.h"
#include "Menus/ListTableView.h"
#include "Menus/PopUpLayer.h"
#include "Menus/StoneCollectLayer.h"
#include "Scenes/CommandTextLayer.h"
#include "ScreenHarness.h"

#include <string>

class SoldierModel;

namespace menuscenes {

// The heads-up display height the scenes lay themselves out under.
constexpr float kHudHeight = 60;

// The party fellow at `index` (from 0) in the data tables' order (special attacks and boosters
// left out), or null.
SoldierModel* fellowOfTables(int index);
// The list's question for buying that fellow ("NAME を\n\nてにいれる？").
std::string questionFor(int index);
// A scene holding only the first battlefield's background.
void showBackground(quilltest::ScreenHarness& screen);
// The story box after it has typed a line out.
CommandTextLayer* showTypewriterBox(quilltest::ScreenHarness& screen);
// A question (two buttons) or a message (one button) over the battlefield.
PopUpLayer* showQuestionBox(quilltest::ScreenHarness& screen, bool twoButtons);
// The notice for the crystal, over the gold mine.
StoneCollectLayer* showStoneNotice(quilltest::ScreenHarness& screen);
// The wiped-out box with its countdown.
DeadLayer* showWipedOutBox(quilltest::ScreenHarness& screen);
// The trial's reward and four fellows shown in the list-menu pattern; with a question over it
// when asked.
ListTableView* showSmallList(quilltest::ScreenHarness& screen, bool withQuestion);

} // namespace menuscenes
