// The scheduler's frame as a whole: what it allocates, and call-backs whose destruction reaches
// back into the scheduler. Its own executable, since it replaces operator new to count allocations.
#define QUILLTEST_COUNTING_ALLOCATOR // this executable counts its allocations
#include "CountingAllocator.h"
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::kRepeatForever;
using engine::Scheduler;

namespace {

TEST(SchedulerFrame, ASteadyFrameAllocatesNothing)
{
    Scheduler scheduler;
    // Stand-ins for nodes: only their addresses are used.
    std::vector<int> targets(60);
    long long updatesRun = 0;
    long long timerFirings = 0;
    for (int i = 0; i < 30; ++i) {
        scheduler.scheduleUpdate(&targets[static_cast<std::size_t>(i)], i % 5 - 2, false,
                                 [&updatesRun](float) { ++updatesRun; });
    }
    scheduler.scheduleUpdate(&updatesRun, Scheduler::kPrioritySystem, false,
                             [&updatesRun](float) { ++updatesRun; });
    for (int i = 30; i < 60; ++i) {
        // Every frame, every few frames, and once a second.
        float interval = i % 3 == 0 ? 0.0f : i % 3 == 1 ? 0.05f : 1.0f;
        scheduler.schedule(
            &targets[static_cast<std::size_t>(i)], "tick", [&timerFirings](float) { ++timerFirings; },
            interval, kRepeatForever, i % 2 == 0 ? 0.1f : 0.0f, false);
    }
    // A paused target's entries are walked past too.
    scheduler.pauseTarget(&targets[0]);
    scheduler.pauseTarget(&targets[30]);

    for (int frame = 0; frame < 10; ++frame) {
        scheduler.update(1.0f / 60);
    }
    updatesRun = 0;
    timerFirings = 0;
    const long long before = quilltest::heapAllocations();
    constexpr int kFrames = 600;
    for (int frame = 0; frame < kFrames; ++frame) {
        scheduler.update(1.0f / 60);
    }
    const long long allocations = quilltest::heapAllocations() - before;
    EXPECT_EQ(allocations, 0);
    // The frames did the work: 30 updates a frame (one target paused, the system step added).
    EXPECT_EQ(updatesRun, 30LL * kFrames);
    // 10 timers every frame (one paused), 10 every 0.05 s, 10 once a second, over ten seconds.
    EXPECT_GT(timerFirings, 9LL * kFrames);

    // The count is real: scheduling something new allocates.
    const long long beforeNew = quilltest::heapAllocations();
    scheduler.schedule(
        &targets[1], "new", [](float) {}, 0, kRepeatForever, 0, false);
    EXPECT_GT(quilltest::heapAllocations() - beforeNew, 0);
}

// A target that unschedules itself when destroyed, as a node does.
struct Owner {
    Scheduler* scheduler = nullptr;
    std::vector<std::string>* log = nullptr;
    std::string name;
    ~Owner()
    {
        log->push_back(name + " destroyed");
        scheduler->forgetTarget(this);
    }
};

TEST(SchedulerFrame, ACallBackHoldingTheLastReferenceToAnotherTargetMayGoAtTheEndOfTheFrame)
{
    // A one-shot timer whose call-back owns another target: after its last firing the timer goes,
    // taking the other target with it, whose destructor unschedules its own timer and update.
    // Under ASan this would fault if the scheduler destroyed the timer while it rearranged its lists.
    Scheduler scheduler;
    std::vector<std::string> log;
    auto owned = std::make_shared<Owner>();
    owned->scheduler = &scheduler;
    owned->log = &log;
    owned->name = "owned";
    int firer = 0;
    int bystander = 0;
    scheduler.schedule(
        owned.get(), "own", [&log](float) { log.push_back("owned fired"); }, 0, kRepeatForever, 0, false);
    scheduler.scheduleUpdate(owned.get(), 0, false, [&log](float) { log.push_back("owned update"); });
    scheduler.schedule(
        &firer, "once", [&log, owned](float) { log.push_back("once fired"); }, 0, 0, 0, false);
    scheduler.schedule(
        &bystander, "tick", [&log](float) { log.push_back("bystander fired"); }, 0, kRepeatForever, 0, false);
    owned.reset();

    scheduler.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"owned update", "owned fired", "once fired", "bystander fired",
                                             "owned destroyed"}));
    EXPECT_EQ(scheduler.getTimerCount(), 1u);
    EXPECT_EQ(scheduler.getUpdateCount(), 0u);
    log.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"bystander fired"}));
}

TEST(SchedulerFrame, ATimerScheduledByAnUpdateRunsInTheSameFrameAndOneByATimerInTheNext)
{
    Scheduler scheduler;
    std::vector<std::string> log;
    int a = 0, b = 0, c = 0;
    bool scheduled = false;
    scheduler.scheduleUpdate(&a, 0, false, [&](float) {
        if (!scheduled) {
            scheduled = true;
            scheduler.schedule(
                &b, "from update", [&log](float) { log.push_back("from update"); }, 0, 0, 0, false);
            // An update added by an update waits for the next frame.
            scheduler.scheduleUpdate(&c, -1, false, [&log](float) { log.push_back("new update"); });
        }
    });
    scheduler.schedule(
        &a, "chain",
        [&](float) {
            log.push_back("chain");
            scheduler.schedule(
                &c, "from timer", [&log](float) { log.push_back("from timer"); }, 0, 0, 0, false);
        },
        0, 0, 0, false);
    scheduler.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"chain", "from update"}));
    log.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"new update", "from timer"}));
}

} // namespace
