// Puts the whole engine back to the state of a fresh process, so that each test (and each run of
// the balance tool) starts from the same engine whatever ran before it in the same process.
#pragma once

#include <functional>

namespace engine {

// Back to a fresh process: the running scene exits and is dropped, every timer and action is
// dropped, the sprite-frame, texture and animation caches are emptied (and the texture loader
// removed), touches and notification subscriptions are forgotten, the sound engine is silent with
// full volumes, user defaults are written and dropped (the next use reads the file again), the
// search paths, resource root and writable path are cleared, the clock is the system's again, the
// 48-bit generator is in its initial state and arc4random draws from the system, and the Director's
// settings are their defaults. Main thread only; no background work of the engine is left running.
void resetEngine();

// A part of the engine outside the core (the drawing half's font cache) registers here how it
// empties itself, once, when it is first used; resetEngine() then runs it with the rest.
void addEngineResetStep(std::function<void()> step);

} // namespace engine
