// How every text on the cream row plate ("main_frame_2.png") is drawn: the lists' rows, the
// purchase shop's rows and the list headers that use the plate. White letters with a thin dark rim
// read poorly on the light plate; a near-black brown ink with no rim has about 16 : 1 against the
// parchment and still 4.5 : 1 where a locked summoning row lays its dark veil between the unlock
// hint and the plate (WCAG 2 AA asks for 4.5 : 1).
#pragma once

#include "engine/text/LabelTTF.h"

namespace RowTextStyle {

// The ink of row texts.
constexpr engine::Color3B kInk(20, 12, 6);
// The parchment of the plate behind them (its lightest and darkest tone).
constexpr engine::Color3B kPlateLight(255, 247, 226);
constexpr engine::Color3B kPlateDark(247, 231, 193);

// Gives `label` the row texts' look (a null label is left alone).
void apply(engine::LabelTTF* label);

} // namespace RowTextStyle
