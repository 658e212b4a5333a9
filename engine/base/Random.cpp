/*
 * Keeps two independent generators in file-level state. One steps a 48-bit state; the other either
 * steps a seeded 64-bit state or reads the system device, as `g_arcSeeded` decides.
 */
#include "engine/base/Random.h"

#include <random>

namespace engine::Random {
namespace {

constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr std::uint64_t kIncrement = 0xBULL;
constexpr std::uint64_t kMask = (1ULL << 48) - 1;

// The C library's initial state when srand48 was never called.
constexpr std::uint64_t kInitialState48 = 0x1234ABCD330EULL;
std::uint64_t g_state48 = kInitialState48;

bool g_arcSeeded = false;
std::uint64_t g_arcState = 0;

// splitmix64: small, fast and well distributed; enough for a seeded test sequence.
std::uint64_t nextSplitMix()
{
    std::uint64_t z = (g_arcState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

long lrand48()
{
    // The product may wrap at 64 bits without harm, because the mask keeps only the low 48.
    g_state48 = (kMultiplier * g_state48 + kIncrement) & kMask;
    // Dropping 17 of 48 bits leaves the top 31, so the result fits a 32-bit `long` without turning
    // negative.
    return static_cast<long>(g_state48 >> 17);
}

void srand48(long seed)
{
    // Only the seed's low 32 bits count: seed 1 gives state 0x1330E.
    g_state48 = ((static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) << 16) | 0x330EULL) & kMask;
}

std::uint32_t arc4random()
{
    if (g_arcSeeded) {
        return static_cast<std::uint32_t>(nextSplitMix() >> 32);
    }
    static thread_local std::random_device device;
    return device();
}

void seedArc4random(std::uint64_t seed)
{
    g_arcSeeded = true;
    g_arcState = seed;
}

void useSystemArc4random()
{
    g_arcSeeded = false;
}

void reset()
{
    g_state48 = kInitialState48;
    useSystemArc4random();
}

} // namespace engine::Random
