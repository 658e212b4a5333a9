/*
 * Turns plain values into other plain values: bounded integers and indices from random draws, a
 * text from seconds, a heading from two points. The functions keep no state here, and apart from
 * the generator the shuffle alone changes something, the caller's array. Unusable input is
 * answered with a fallback value instead of an error.
 */
#include "Platform/CommonFunction.h"

#include "engine/base/Random.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

int CommonFunction::getRandInt(int a, int b)
{
    if (a > b) {
        return a;
    }
    // In 64 bits: the span of the whole int range is 2^32.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    // For a = 3 and b = 7 the span is 5; a draw of 12 leaves offset 2, so the result is 5.
    std::uint64_t offset = engine::Random::arc4random() % span;
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(offset));
}

bool CommonFunction::coinToss()
{
    return engine::Random::arc4random() % 2 == 0;
}

int CommonFunction::getRandomByWeight(const int* weights, int n)
{
    if (!weights || n <= 0) {
        return 0;
    }
    std::uint64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += weights[i] > 0 ? static_cast<std::uint64_t>(weights[i]) : 0;
    }
    // A draw modulo zero would be undefined; with nothing to choose from the first index stands.
    if (sum == 0) {
        return 0;
    }
    // With weights {2, -1, 3} the sum is 5. A draw of 7 leaves 2: index 0 takes 2 off, index 1
    // weighs 0 and cannot match, and 0 < 3 picks index 2.
    std::uint64_t rest = engine::Random::arc4random() % sum;
    for (int i = 0; i < n; ++i) {
        std::uint64_t weight = weights[i] > 0 ? static_cast<std::uint64_t>(weights[i]) : 0;
        if (rest < weight) {
            return i;
        }
        rest -= weight;
    }
    // Not reached in practice: the draw is below the sum, so some weight in the loop has already
    // matched.
    return 0;
}

void CommonFunction::randomizedArray(engine::Array* array)
{
    if (!array || array->count() < 2) {
        return;
    }
    // After a pass the element at k - 1 is final, since later passes touch lower indices. An
    // element may be exchanged with itself, which is what lets it stay in place.
    for (std::size_t k = array->count(); k >= 2; --k) {
        auto other = static_cast<std::size_t>(engine::Random::lrand48()) % k;
        array->exchangeObjectAtIndex(k - 1, other);
    }
}

std::string CommonFunction::getFormatTimerString(double seconds)
{
    // Beyond this the whole-number conversions below would overflow; no timer runs that long.
    constexpr double kLimit = 1e7;
    // NaN and the infinities show as 00:00.
    if (!std::isfinite(seconds)) {
        seconds = 0.0;
    }
    seconds = std::fmax(-kLimit, std::fmin(kLimit, seconds));
    auto whole = static_cast<int>(seconds);
    auto hundredths = static_cast<int>(static_cast<long long>(seconds * 100) % 100);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", whole, hundredths);
    return buffer;
}

float CommonFunction::getAngle(const engine::Point& from, const engine::Point& to)
{
    double dx = static_cast<double>(to.x) - static_cast<double>(from.x);
    double dy = static_cast<double>(to.y) - static_cast<double>(from.y);
    // The arguments are dx, dy and not the usual dy, dx, which measures from the y axis: dx = 10,
    // dy = 0 gives 90.
    return static_cast<float>(std::atan2(dx, dy) * 180.0 / std::numbers::pi);
}
