// The one seam for random draws. `lrand48`/`srand48` is the 48-bit linear congruential generator
// of the C library (same sequence for the same seed); `arc4random` is a 32-bit generator that the
// real program seeds from the system and tests seed by hand. Main thread only.
#pragma once

#include <cstdint>

namespace engine::Random {

// Non-negative 31-bit value, as `lrand48()`.
long lrand48();
// Seeds the 48-bit generator, as `srand48(seed)`.
void srand48(long seed);
// Uniform 32-bit value, as `arc4random()`.
std::uint32_t arc4random();
// Makes `arc4random` a deterministic sequence for this seed (tests).
void seedArc4random(std::uint64_t seed);
// Returns `arc4random` to system entropy.
void useSystemArc4random();
// Both generators as a fresh process has them: the 48-bit one in the C library's initial state
// (as if srand48 was never called), `arc4random` on system entropy.
void reset();

} // namespace engine::Random
