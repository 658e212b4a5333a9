// Cost of a preference write followed by a flush, as the boss battle does on every egg tap, against
// a write followed by a synchronous durable write. Prints `name: value` lines.
#include "BenchSmoke.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Steady = std::chrono::steady_clock;

double nanosecondsPerCall(Steady::duration elapsed, int calls)
{
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / calls;
}

} // namespace

int main()
{
    char pattern[] = "/tmp/quill-bench-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (!dir) {
        std::perror("mkdtemp");
        return 1;
    }
    engine::FileUtils::getInstance()->setWritablePath(dir);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // A realistic store: the prefixed keys the game keeps.
    for (int i = 0; i < 30; ++i) {
        store->setIntegerForKey("Quillstone77_Item" + std::to_string(i) + "_Count", i);
    }
    store->flushNow();

    const int kTaps = bench::count(15000, 50);
    unsigned long writesBefore = store->getWriteCount();
    Steady::time_point start = Steady::now();
    for (int tap = 1; tap <= kTaps; ++tap) {
        store->setIntegerForKey("Quillstone77_BossTapCount", tap);
        store->flush();
    }
    Steady::duration tapTime = Steady::now() - start;
    store->flushNow();
    unsigned long tapWrites = store->getWriteCount() - writesBefore;

    const int kDurable = bench::count(200, 2);
    start = Steady::now();
    for (int i = 0; i < kDurable; ++i) {
        store->setIntegerForKey("Quillstone77_BossTapCount", kTaps + i + 1);
        store->flushNow();
    }
    Steady::duration durableTime = Steady::now() - start;

    std::printf("user_default_set_flush_ns_per_call: %.1f\n", nanosecondsPerCall(tapTime, kTaps));
    std::printf("user_default_set_flush_file_writes_per_%d_calls: %lu\n", kTaps, tapWrites);
    std::printf("user_default_set_flush_now_ns_per_call: %.1f\n", nanosecondsPerCall(durableTime, kDurable));

    engine::UserDefault::reset();
    std::filesystem::remove_all(dir);
    return 0;
}
