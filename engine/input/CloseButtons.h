// The back key of a desktop (Escape) or a phone: it closes the list or box on top as its own close
// or cancel button would, by pressing that button. Screens mark those buttons
// (MenuItem::setClosesScreen); the one drawn last among those shown and enabled is on top.
#pragma once

namespace engine {

// Taps the topmost marked button of the running scene through the touch dispatcher, so whatever
// would stop a finger (a box in front, touches switched off) stops it too. False when no such
// button is shown (nothing happens), or a finger is down.
bool pressTopmostCloseButton();

} // namespace engine
