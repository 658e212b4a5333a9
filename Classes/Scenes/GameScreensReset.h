// Puts the screens' singletons, and the game rules and engine beneath them, back to the state of
// a fresh process: what each screen test (and the desktop host's shut-down) starts from.
#pragma once

// Drops the menu host with its menus and observers, forgets the cached view rectangle, the shared
// layout heights and the loaded figures, then runs resetGameRules() (the logic, tables, store and the
// engine). Main thread only.
void resetGameScreens();
