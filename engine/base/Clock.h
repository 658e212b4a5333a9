// The one seam through which the program reads the wall clock. The seconds of `time()` and the
// milliseconds of `getTimeMilliSeconds()` both come from it, so they never disagree. The real
// program leaves it on the system clock; tests install a `ManualClock` and move it by hand.
#pragma once

#include <cstdint>

namespace engine {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    // Microseconds since the Unix epoch.
    virtual std::int64_t nowMicroseconds() = 0;
};

// A settable clock for tests.
class ManualClock : public ClockSource {
public:
    explicit ManualClock(std::int64_t startSeconds = 1'700'000'000) : m_micros(startSeconds * 1'000'000) {}
    std::int64_t nowMicroseconds() override { return m_micros; }
    void setSeconds(std::int64_t seconds) { m_micros = seconds * 1'000'000; }
    void setMicroseconds(std::int64_t micros) { m_micros = micros; }
    void advanceSeconds(double seconds) { m_micros += static_cast<std::int64_t>(seconds * 1e6); }
    void advanceMilliseconds(double millis) { m_micros += static_cast<std::int64_t>(millis * 1e3); }

private:
    std::int64_t m_micros;
};

namespace Clock {
// Installs a source (not owned); null restores the system clock. Main thread only.
void setSource(ClockSource* source);
std::int64_t nowMicroseconds();
// Whole seconds since the epoch, as `time(nullptr)` answers.
std::int64_t timeSeconds();
// seconds × 1000 + whole milliseconds of the microseconds, as a double.
double milliseconds();
} // namespace Clock

} // namespace engine
