// The one seam through which the program reads its clocks. The wall clock gives the seconds of
// `time()` and the milliseconds of `getTimeMilliSeconds()`, so they never disagree. The monotonic
// clock only ever moves forward with the time that passes, whatever the wall clock is set to; the
// rules measure how long the game was open with it. The real program leaves both on the system
// clocks; tests install a `ManualClock` and move it by hand.
#pragma once

#include <cstdint>

namespace engine {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    // Microseconds since the Unix epoch.
    virtual std::int64_t nowMicroseconds() = 0;
    // Microseconds since an arbitrary fixed moment; never goes back.
    virtual std::int64_t monotonicMicroseconds() = 0;
};

// A settable clock for tests. Time passing (advance…) moves both readings; setting the wall clock
// (set…, jumpWallSeconds) is a change of the clock, which the monotonic reading does not see.
class ManualClock : public ClockSource {
public:
    explicit ManualClock(std::int64_t startSeconds = 1'700'000'000) : m_micros(startSeconds * 1'000'000) {}
    std::int64_t nowMicroseconds() override { return m_micros; }
    std::int64_t monotonicMicroseconds() override { return m_monotonicMicros; }
    void setSeconds(std::int64_t seconds) { m_micros = seconds * 1'000'000; }
    void setMicroseconds(std::int64_t micros) { m_micros = micros; }
    void jumpWallSeconds(double seconds) { m_micros += static_cast<std::int64_t>(seconds * 1e6); }
    void advanceMicroseconds(std::int64_t micros)
    {
        m_micros += micros;
        m_monotonicMicros += micros;
    }
    void advanceSeconds(double seconds) { advanceMicroseconds(static_cast<std::int64_t>(seconds * 1e6)); }
    void advanceMilliseconds(double millis) { advanceMicroseconds(static_cast<std::int64_t>(millis * 1e3)); }

private:
    std::int64_t m_micros;
    std::int64_t m_monotonicMicros = 0;
};

namespace Clock {
// Installs a source (not owned); null restores the system clocks. Main thread only.
void setSource(ClockSource* source);
std::int64_t nowMicroseconds();
// Whole seconds since the epoch, as `time(nullptr)` answers.
std::int64_t timeSeconds();
// seconds × 1000 + whole milliseconds of the microseconds, as a double.
double milliseconds();
// The monotonic reading (CLOCK_MONOTONIC on the system source).
std::int64_t monotonicMicroseconds();
// The monotonic reading in milliseconds, with the fraction.
double monotonicMilliseconds();
} // namespace Clock

} // namespace engine
