// The game's lists as a player sees them over the battlefield, with a player a few hours into
// the game: built into a harness and brought to the moment worth showing. The README pictures
// and the list picture tests (tests/Classes/Menus) use the same scenes.
#pragma once

#include "Menus/FellowTableView.h"
#include "Menus/FormationTableView.h"
#include "Menus/GambleLayer.h"
#include "Menus/ItemTableView.h"
#include "Menus/TableViewLayer.h"
#include "ScreenHarness.h"

namespace listscenes {

// The heads-up display height the scenes lay themselves out under.
constexpr float kHudHeight = 60;

// A fresh menu host over the first field's background, with a player who owns nine fellows
// (six in the party), a few special attacks and bonuses, and some EXP and gold.
TableViewLayer* showHost(quilltest::ScreenHarness& screen);
FellowTableView* showFellowList(quilltest::ScreenHarness& screen);
// The formation; with the chooser of its first slot open when asked.
FormationTableView* showFormation(quilltest::ScreenHarness& screen, bool withChooser);
ItemTableView* showItemShop(quilltest::ScreenHarness& screen);
// The trial cave's question.
GambleLayer* showTrialCave(quilltest::ScreenHarness& screen);
// The trial cave after a won draw, with its result box.
GambleLayer* showTrialWon(quilltest::ScreenHarness& screen);

} // namespace listscenes
