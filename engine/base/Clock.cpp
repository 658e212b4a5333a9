#include "engine/base/Clock.h"

#include <atomic>
#include <sys/time.h>
#include <time.h>

namespace engine::Clock {
namespace {
std::atomic<ClockSource*> g_source{nullptr};
}

void setSource(ClockSource* source)
{
    // The source is only borrowed: it must outlive its use here, or be replaced before it is
    // destroyed.
    g_source.store(source);
}

std::int64_t nowMicroseconds()
{
    // Loaded once, so the null test and the call see the same pointer.
    if (ClockSource* source = g_source.load()) {
        return source->nowMicroseconds();
    }
    // The one place where a time passes through time_t. Where time_t is 32 bits (32-bit
    // Android's C library always; Debian's armhf as the armhf configuration builds it) the system
    // clock itself stops at 2038-01-19T03:14:07Z, and nothing above this line can mend that.
    // Everything the game keeps from here on is 64 bits, so a 64-bit phone, or a 32-bit one with
    // a 64-bit time_t, plays on past 2038, and so does any clock a test or a script sets.
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_usec;
}

std::int64_t timeSeconds()
{
    std::int64_t micros = nowMicroseconds();
    // Rounds down on both sides of the epoch, where plain division would round toward zero:
    // 1,999,999 gives 1, and -1,500,000 gives -2.
    return micros >= 0 ? micros / 1'000'000 : -((-micros + 999'999) / 1'000'000);
}

double milliseconds()
{
    std::int64_t micros = nowMicroseconds();
    std::int64_t seconds = timeSeconds();
    std::int64_t rest = micros - seconds * 1'000'000;
    // Whole milliseconds of the fraction: the sub-millisecond part is dropped on purpose.
    const std::int64_t wholeMillis = rest / 1000;
    return static_cast<double>(seconds) * 1000.0 + static_cast<double>(wholeMillis);
}

std::int64_t monotonicMicroseconds()
{
    if (ClockSource* source = g_source.load()) {
        return source->monotonicMicroseconds();
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

double monotonicMilliseconds()
{
    std::int64_t micros = monotonicMicroseconds();
    std::int64_t millis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
    return static_cast<double>(millis);
}

} // namespace engine::Clock
