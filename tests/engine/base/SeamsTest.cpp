/*
 * Tests the places where time, random numbers and log output can be controlled from outside. The
 * clock source and the generators are process-wide, so the clock tests set the source back to null
 * and the seeded test returns to the system generator before ending.
 */
#include "TestSupport.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

#include <gtest/gtest.h>
#include <thread>

using namespace engine;

namespace {

TEST(ClockTest, SecondsAndMillisecondsComeFromOneSource)
{
    ManualClock clock;
    Clock::setSource(&clock);
    clock.setMicroseconds(1'700'000'123'456'789);
    EXPECT_EQ(Clock::timeSeconds(), 1'700'000'123);
    // Whole milliseconds: 123.456789 seconds past the round figure reads as 123,456. Adding 600 ms
    // carries into the next second and gives 124,056.
    EXPECT_DOUBLE_EQ(Clock::milliseconds(), 1'700'000'123'456.0);
    clock.advanceMilliseconds(600);
    EXPECT_EQ(Clock::timeSeconds(), 1'700'000'124);
    EXPECT_DOUBLE_EQ(Clock::milliseconds(), 1'700'000'124'056.0);
    // Null brings back the system's time. It must happen before the local clock goes out of scope,
    // or the source would dangle.
    Clock::setSource(nullptr);
    EXPECT_GT(Clock::timeSeconds(), 1'700'000'000);
}

TEST(ClockTest, TimePassingMovesBothReadingsAClockChangeOnlyTheWallClock)
{
    ManualClock clock(1'000);
    Clock::setSource(&clock);
    double monotonic = Clock::monotonicMilliseconds();
    clock.advanceSeconds(2.5);
    EXPECT_EQ(Clock::timeSeconds(), 1'002);
    EXPECT_DOUBLE_EQ(Clock::monotonicMilliseconds() - monotonic, 2'500.0);
    // Moves the wall clock back a day; neither this nor setSeconds may touch the monotonic
    // reading.
    clock.jumpWallSeconds(-86'400);
    clock.setSeconds(5);
    EXPECT_EQ(Clock::timeSeconds(), 5);
    EXPECT_DOUBLE_EQ(Clock::monotonicMilliseconds() - monotonic, 2'500.0);
    clock.advanceMilliseconds(20);
    // 2,500 ms plus 20 ms, so the manual monotonic clock started at zero.
    EXPECT_EQ(Clock::monotonicMicroseconds(), 2'520'000);
    Clock::setSource(nullptr);
    // The system's monotonic clock never goes back.
    std::int64_t first = Clock::monotonicMicroseconds();
    EXPECT_GE(Clock::monotonicMicroseconds(), first);
}

TEST(RandomTest, Lrand48MatchesTheCLibrarySequence)
{
    // The same seed gives the same sequence as the C library's generator.
    ::srand48(12345);
    Random::srand48(12345);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(Random::lrand48(), ::lrand48()) << "draw " << i;
    }
}

TEST(RandomTest, SeededArc4randomRepeats)
{
    Random::seedArc4random(7);
    std::uint32_t first[4];
    for (auto& value : first) {
        value = Random::arc4random();
    }
    Random::seedArc4random(7);
    for (auto value : first) {
        EXPECT_EQ(Random::arc4random(), value);
    }
    Random::useSystemArc4random();
}

TEST(LogTest, CapturesLinesFromAnyThread)
{
    quilltest::LogCapture capture;
    logError("save failed: %s", "disk full");
    std::thread worker([] { logInfo("from the save thread %d", 2); });
    // Joining first ensures the worker's line has been logged before the checks.
    worker.join();
    EXPECT_TRUE(capture.contains("save failed: disk full"));
    EXPECT_TRUE(capture.contains("from the save thread 2"));
    EXPECT_EQ(capture.lines().front().level, LogLevel::Error);
}

} // namespace
