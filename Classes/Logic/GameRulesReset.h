// Puts the game rules, and the engine beneath them, back to the state of a fresh process, so that
// each test (and each run of the balance tool) starts from the same game whatever ran before it.
#pragma once

// Stops and drops the GameLogicManager (with the player state it holds), waits for the saves still
// being written in the background, drops the data tables of ModelManager, forgets what the
// saved-game store knew about its files, returns reminders and adverts to the desktop backends,
// and then resets the engine (engine::resetEngine(): user defaults, and so the preferences kept
// in them by PrivateUserDefault, are written and read again from the file on next use; the clock,
// the generators and the writable path are back to the system's). Main thread only.
void resetGameRules();
