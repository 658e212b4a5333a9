// Smoke mode of the benchmarks: with QUILL_BENCH_SMOKE=1 (as the test run sets it) each benchmark
// does a few iterations of every measurement, only to show that it still runs to its end.
#pragma once

#include <cstdlib>
#include <cstring>

namespace bench {

inline bool smokeMode()
{
    const char* value = std::getenv("QUILL_BENCH_SMOKE");
    return value != nullptr && std::strcmp(value, "") != 0 && std::strcmp(value, "0") != 0;
}

// `full` for a measurement, `smoke` in smoke mode.
inline int count(int full, int smoke)
{
    return smokeMode() ? smoke : full;
}

} // namespace bench
