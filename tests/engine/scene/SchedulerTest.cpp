/*
 * Steps a Scheduler by hand with chosen frame times and checks which call-backs run, in which
 * frame and in what order. Each test builds its own Scheduler, registers lambdas that count or
 * note their firings, calls update() a fixed number of times and compares the record. Most steps
 * are quarter seconds or other sums that floats hold exactly, so a firing falls on a definite
 * frame. The first tests cover timing, then come order and pausing, changes made from inside
 * call-backs, and refused requests.
 */
#include "engine/scene/Scheduler.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::kRepeatForever;
using engine::Scheduler;

namespace {

// Stand-ins for nodes: the scheduler only uses their addresses.
int targetA;
// A second address, to show that one key on two targets makes two timers.
int targetB;

// One timer and the frames it must fire in when update() is called with a constant frame time.
struct FiringCase {
    const char* name;
    float interval;
    // Firings after the first one: 2 means three in all, 0 means one.
    unsigned repeat;
    // When not 0, it stands in for the first interval only: a delay of 1 s with an interval of
    // 0.25 s fires at 1 s, then 1.25 s and 1.5 s.
    float delay;
    float frameTime;
    int frames;
    std::vector<int> expectedFrames; // 1-based frames in which the timer fired
};

TEST(SchedulerTimers, FireOnTheFramesTheRulesSay)
{
    // The remainder case, traced: 0.5 s frames on a 0.75 s timer reach 1.0 in frame 2 (fires, 0.25
    // left), 0.75 in frame 3 (fires, 0 left), 0.5 in frame 4, 1.0 in frame 5 and 0.75 in frame 6.
    // The 1/60 s case runs 61 frames so that a rounding error in the sum would show up as a firing
    // in frame 61 instead of 60.
    const std::vector<FiringCase> cases = {
        {"every half second at quarter frames", 0.5f, kRepeatForever, 0, 0.25f, 8, {2, 4, 6, 8}},
        {"interval 0 fires every frame", 0, kRepeatForever, 0, 0.25f, 4, {1, 2, 3, 4}},
        {"repeat 2 fires three times", 0.25f, 2, 0, 0.25f, 6, {1, 2, 3}},
        {"repeat 0 fires once", 0.5f, 0, 0, 0.25f, 6, {2}},
        {"delay replaces the first interval", 0.25f, kRepeatForever, 1.0f, 0.25f, 6, {4, 5, 6}},
        {"once after a delay", 0, 0, 0.75f, 0.25f, 6, {3}},
        {"once with no delay fires next frame", 0, 0, 0, 0.25f, 3, {1}},
        {"overdue timer fires once per frame", 0.25f, kRepeatForever, 0, 1.0f, 3, {1, 2, 3}},
        {"sub-frame interval fires once per frame", 0.01f, kRepeatForever, 0, 1.0f / 60, 3, {1, 2, 3}},
        {"the remainder counts towards the next firing", 0.75f, kRepeatForever, 0, 0.5f, 6, {2, 3, 5, 6}},
        {"a long frame drops whole skipped intervals", 1.0f, kRepeatForever, 0, 3.5f, 2, {1, 2}},
        {"sixty frames of 1/60 s make one second", 1.0f, kRepeatForever, 0, 1.0f / 60, 61, {60}},
        {"negative interval counts as 0", -3.0f, 1, 0, 0.25f, 4, {1, 2}},
    };
    for (const FiringCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler scheduler;
        std::vector<int> fired;
        // Declared outside the loop because the call-back reads it by reference to note the
        // current frame.
        int frame = 0;
        ASSERT_TRUE(scheduler.schedule(
            &targetA, "t", [&](float) { fired.push_back(frame); }, c.interval, c.repeat, c.delay, false));
        for (frame = 1; frame <= c.frames; ++frame) {
            scheduler.update(c.frameTime);
        }
        EXPECT_EQ(fired, c.expectedFrames);
    }
}

TEST(SchedulerTimers, LongFrameKeepsThePhaseButNotTheBacklog)
{
    // 3.5 s frame on a 1 s timer: one firing, 0.5 s carried; the next 0.5 s frame fires again.
    Scheduler scheduler;
    int count = 0;
    scheduler.schedule(
        &targetA, "t", [&](float) { ++count; }, 1.0f, kRepeatForever, 0, false);
    scheduler.update(3.5f);
    EXPECT_EQ(count, 1);
    // 0.5 s carried plus 0.25 s is 0.75 s, still short of the interval; the next quarter completes
    // it.
    scheduler.update(0.25f);
    EXPECT_EQ(count, 1);
    scheduler.update(0.25f);
    EXPECT_EQ(count, 2);
}

// The argument is the time since the last firing, not the 0.25 s frame time; for the first firing
// it is the whole delay.
TEST(SchedulerTimers, CallbackGetsTimeSinceItsPreviousFiring)
{
    Scheduler scheduler;
    std::vector<float> given;
    scheduler.schedule(
        &targetA, "t", [&](float dt) { given.push_back(dt); }, 0.5f, kRepeatForever, 0.75f, false);
    for (int i = 0; i < 8; ++i) {
        scheduler.update(0.25f);
    }
    // Fired at 0.75 s, 1.25 s and 1.75 s (the 0.25 s after the 1.75 s firing is not yet due).
    std::vector<float> expected = {0.75f, 0.5f, 0.5f};
    EXPECT_EQ(given, expected);
}

TEST(SchedulerTimers, SchedulingAKeyAgainReplacesItAndRestartsTheInterval)
{
    Scheduler scheduler;
    std::vector<std::string> fired;
    scheduler.schedule(
        &targetA, "save", [&](float) { fired.push_back("old"); }, 1.0f, kRepeatForever, 0, false);
    // Leaves the old timer 0.25 s short, so a replacement that kept the elapsed time would fire in
    // the next step.
    scheduler.update(0.75f);
    scheduler.schedule(
        &targetA, "save", [&](float) { fired.push_back("new"); }, 1.0f, kRepeatForever, 0, false);
    EXPECT_EQ(scheduler.getTimerCount(), 1u);
    scheduler.update(0.5f); // the old timer would have fired here
    EXPECT_TRUE(fired.empty());
    // The new timer has now had its own full second, 0.5 + 0.5.
    scheduler.update(0.5f);
    EXPECT_EQ(fired, std::vector<std::string>{"new"});
    // The same key on another target is a different timer.
    scheduler.schedule(
        &targetB, "save", [](float) {}, 1.0f, kRepeatForever, 0, false);
    EXPECT_EQ(scheduler.getTimerCount(), 2u);
}

TEST(SchedulerOrder, SystemStepsThenUpdatesByPriorityThenTimersInSchedulingOrder)
{
    Scheduler scheduler;
    std::vector<std::string> order;
    // Only the addresses matter, so the values are left unset.
    int t1, t2, t3, t4, system;
    // Builds a call-back that appends its label; the label is kept as a pointer, which is fine for
    // string literals.
    auto note = [&order](const char* what) { return [&order, what](float) { order.push_back(what); }; };
    scheduler.schedule(&t1, "x", note("timer1"), 0, kRepeatForever, 0, false);
    scheduler.scheduleUpdate(&t1, 0, false, note("update1 p0"));
    scheduler.scheduleUpdate(&t2, 5, false, note("update2 p5"));
    scheduler.schedule(&t2, "y", note("timer2"), 0, kRepeatForever, 0, false);
    scheduler.scheduleUpdate(&t3, -1, false, note("update3 p-1"));
    scheduler.scheduleUpdate(&t4, 0, false, note("update4 p0"));
    // Registered last yet expected first: the priority decides, and registration order only
    // settles ties such as t1 and t4 at 0.
    scheduler.scheduleUpdate(&system, Scheduler::kPrioritySystem, false, note("system"));
    scheduler.update(0.1f);
    std::vector<std::string> expected = {"system",     "update3 p-1", "update1 p0", "update4 p0",
                                         "update2 p5", "timer1",      "timer2"};
    EXPECT_EQ(order, expected);

    // A replaced timer counts as newly scheduled: it moves behind the others.
    order.clear();
    scheduler.schedule(&t1, "x", note("timer1 again"), 0, kRepeatForever, 0, false);
    // Removes only the update; the same target's timer stays and still fires below.
    scheduler.unscheduleUpdate(&t1);
    scheduler.update(0.1f);
    expected = {"system", "update3 p-1", "update4 p0", "update2 p5", "timer2", "timer1 again"};
    EXPECT_EQ(order, expected);
}

TEST(SchedulerPause, PausedTargetsStandStill)
{
    Scheduler scheduler;
    int timerFirings = 0;
    int updates = 0;
    scheduler.schedule(
        &targetA, "t", [&](float) { ++timerFirings; }, 1.0f, kRepeatForever, 0, false);
    scheduler.scheduleUpdate(&targetA, 0, false, [&](float) { ++updates; });
    scheduler.update(0.75f);
    scheduler.pauseTarget(&targetA);
    EXPECT_TRUE(scheduler.isTargetPaused(&targetA));
    // Had this time counted, the timer at 0.75 s of its 1 s interval would have become due.
    scheduler.update(5.0f); // no time passes for a paused target
    EXPECT_EQ(timerFirings, 0);
    EXPECT_EQ(updates, 1);
    scheduler.resumeTarget(&targetA);
    // 0.75 s from before the pause plus 0.25 s makes the interval complete.
    scheduler.update(0.25f);
    EXPECT_EQ(timerFirings, 1);
    EXPECT_EQ(updates, 2);
}

TEST(SchedulerPause, PausedStateIsKeptForNewEntriesAndForgottenWithTheTarget)
{
    struct Case {
        const char* name;
        bool pauseFirst;
        bool resumeFirst;
        // The last argument of schedule(). It decides only when the target is not already paused.
        bool pausedArgument;
        bool expectPaused;
    };
    const Case cases[] = {
        {"new target takes the argument (paused)", false, false, true, true},
        {"new target takes the argument (running)", false, false, false, false},
        {"a paused target stays paused", true, false, false, true},
        {"a resumed target takes the argument", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler scheduler;
        if (c.pauseFirst) {
            scheduler.pauseTarget(&targetA);
        }
        if (c.resumeFirst) {
            // Pausing and resuming must leave no trace: the target then takes the argument as a
            // new one would.
            scheduler.pauseTarget(&targetA);
            scheduler.resumeTarget(&targetA);
        }
        int firings = 0;
        scheduler.schedule(
            &targetA, "t", [&](float) { ++firings; }, 0, kRepeatForever, 0, c.pausedArgument);
        // With interval 0 a running timer fires in this very frame, so one update tells paused
        // from running.
        scheduler.update(0.1f);
        EXPECT_EQ(firings, c.expectPaused ? 0 : 1);
        EXPECT_EQ(scheduler.isTargetPaused(&targetA), c.expectPaused);
    }

    Scheduler scheduler;
    scheduler.pauseTarget(&targetA);
    // Removes the target's entries but not its paused mark; only forgetTarget() below clears that
    // too.
    scheduler.unscheduleAllForTarget(&targetA);
    EXPECT_TRUE(scheduler.isTargetPaused(&targetA));
    scheduler.forgetTarget(&targetA);
    EXPECT_FALSE(scheduler.isTargetPaused(&targetA));
}

TEST(SchedulerReentrancy, CallbacksMayChangeTheScheduleWhileItRuns)
{
    Scheduler scheduler;
    std::vector<std::string> order;
    int a, b, c;

    // a: unschedules itself on its first firing and removes b's timer, which is due this frame too;
    // it also schedules c's timer, which first runs in the next frame.
    scheduler.schedule(
        &a, "self",
        [&](float) {
            order.push_back("a");
            scheduler.unschedule(&a, "self");
            // b was scheduled after a, so its turn in this frame is still to come and has to be
            // skipped.
            scheduler.unschedule(&b, "later");
            // Added while the timers are running, so it waits: the first frame notes only d and a,
            // the second d and c.
            scheduler.schedule(
                &c, "new", [&](float) { order.push_back("c"); }, 0, kRepeatForever, 0, false);
        },
        0, kRepeatForever, 0, false);
    scheduler.schedule(
        &b, "later", [&](float) { order.push_back("b"); }, 0, kRepeatForever, 0, false);
    // A per-frame update: it runs before every timer.
    int d;
    scheduler.scheduleUpdate(&d, 0, false, [&](float) { order.push_back("d"); });

    scheduler.update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"d", "a"}));
    order.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"d", "c"}));
    EXPECT_FALSE(scheduler.isScheduled(&a, "self"));
    EXPECT_FALSE(scheduler.isScheduled(&b, "later"));
}

TEST(SchedulerReentrancy, LastFiringMayScheduleItsOwnKeyAgain)
{
    // A chain of one-shot timers on one key (a typewriter-style chain).
    Scheduler scheduler;
    int firings = 0;
    // A std::function, so that the call-back can refer to itself by name and pass itself on.
    std::function<void(float)> step = [&](float) {
        ++firings;
        if (firings < 3) {
            // Runs during the last firing of a one-shot timer. Clearing away the finished timer
            // must not take this new one with it, although both have the same target and key.
            scheduler.schedule(&targetA, "chain", step, 0, 0, 0.5f, false);
        }
    };
    scheduler.schedule(&targetA, "chain", step, 0, 0, 0.5f, false);
    // Each link needs two quarter-second frames, so three links take six; the other four would
    // reveal an unwanted fourth.
    for (int i = 0; i < 10; ++i) {
        scheduler.update(0.25f);
    }
    EXPECT_EQ(firings, 3);
    EXPECT_FALSE(scheduler.isScheduled(&targetA, "chain"));
}

TEST(SchedulerReentrancy, CallbackThatUnschedulesItselfKeepsItsCapturesUntilItReturns)
{
    Scheduler scheduler;
    auto state = std::make_shared<std::string>("still here");
    std::string seen;
    scheduler.schedule(
        &targetA, "t",
        [&scheduler, &seen, state](float) {
            // Removes the timer whose call-back is running at this moment.
            scheduler.forgetTarget(&targetA);
            // Under ASan, reading the capture after the timer is gone would fault if the call-back
            // object had been destroyed.
            seen = *state;
        },
        0, kRepeatForever, 0, false);
    // Leaves the call-back's capture as the string's only owner, so the string lives just as long
    // as the call-back object.
    state.reset();
    scheduler.update(0.1f);
    EXPECT_EQ(seen, "still here");
    EXPECT_EQ(scheduler.getTimerCount(), 0u);
}

TEST(SchedulerRefusals, BadRequestsAreLoggedAndChangeNothing)
{
    // Collects the log lines, so that each refusal can be counted as well as seen in the return
    // value.
    quilltest::LogCapture log;
    Scheduler scheduler;
    EXPECT_FALSE(scheduler.schedule(
        nullptr, "k", [](float) {}, 0, 0, 0, false));
    EXPECT_FALSE(scheduler.schedule(
        &targetA, "", [](float) {}, 0, 0, 0, false));
    EXPECT_FALSE(scheduler.schedule(&targetA, "k", nullptr, 0, 0, 0, false));
    EXPECT_EQ(scheduler.getTimerCount(), 0u);
    EXPECT_EQ(log.count(), 3u);
    // The refused requests left nothing behind under this key, so there is nothing to remove.
    EXPECT_FALSE(scheduler.unschedule(&targetA, "k"));

    // A nested update from a call-back is ignored, with a log line.
    int firings = 0;
    scheduler.schedule(
        &targetA, "k",
        [&](float) {
            ++firings;
            // With interval 0, a nested update that did run would fire this call-back again, and
            // firings would exceed 1.
            scheduler.update(1.0f);
        },
        0, kRepeatForever, 0, false);
    // Drops the lines of the earlier refusals, so the final count covers the nested update alone.
    log.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(firings, 1);
    EXPECT_EQ(log.count(), 1u);
}

} // namespace
