// The one seam through which the program reads its clocks. The wall clock gives the seconds of
// `time()` and the milliseconds of `getTimeMilliSeconds()`, so they never disagree; a person can
// set it back or forward. The monotonic clock only ever moves on with the time that passes, so
// durations measured on it survive a changed wall clock. The real program leaves the seam on the
// system clocks; tests and scripted hosts install a `ManualClock` and move it by hand.
#pragma once

#include <cstdint>

namespace engine {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    // Microseconds since the Unix epoch.
    virtual std::int64_t nowMicroseconds() = 0;
    // Microseconds since an arbitrary fixed point (the system's: its boot); never goes back.
    virtual std::int64_t monotonicMicroseconds() = 0;
};

// A settable clock for tests. Time passing (`advance…`) moves both clocks; setting the time
// (`set…`, `jumpWallSeconds`) moves only the wall clock, as a person changing the phone's clock.
class ManualClock : public ClockSource {
public:
    // Where the monotonic clock starts unless told otherwise: as if the machine booted an hour ago.
    static constexpr std::int64_t kDefaultMonotonicStartSeconds = 3600;

    explicit ManualClock(std::int64_t startSeconds = 1'700'000'000,
                         std::int64_t monotonicStartSeconds = kDefaultMonotonicStartSeconds)
        : m_micros(startSeconds * 1'000'000), m_monotonicMicros(monotonicStartSeconds * 1'000'000)
    {
    }
    std::int64_t nowMicroseconds() override { return m_micros; }
    std::int64_t monotonicMicroseconds() override { return m_monotonicMicros; }
    void setSeconds(std::int64_t seconds) { m_micros = seconds * 1'000'000; }
    void setMicroseconds(std::int64_t micros) { m_micros = micros; }
    // Moves the wall clock alone by `seconds` (either sign).
    void jumpWallSeconds(double seconds) { m_micros += static_cast<std::int64_t>(seconds * 1e6); }
    void advanceSeconds(double seconds) { advanceMicroseconds(static_cast<std::int64_t>(seconds * 1e6)); }
    void advanceMilliseconds(double millis) { advanceMicroseconds(static_cast<std::int64_t>(millis * 1e3)); }
    void advanceMicroseconds(std::int64_t micros)
    {
        m_micros += micros;
        m_monotonicMicros += micros;
    }

private:
    std::int64_t m_micros;
    std::int64_t m_monotonicMicros;
};

namespace Clock {
// Installs a source (not owned); null restores the system clocks. Main thread only.
void setSource(ClockSource* source);
std::int64_t nowMicroseconds();
// Whole seconds since the epoch, as `time(nullptr)` answers.
std::int64_t timeSeconds();
// seconds × 1000 + whole milliseconds of the microseconds, as a double.
double milliseconds();
// The monotonic clock (CLOCK_MONOTONIC on the system source).
std::int64_t monotonicMicroseconds();
// Its whole milliseconds, as a double.
double monotonicMilliseconds();
} // namespace Clock

} // namespace engine
