// The frame clock of the engine: per-frame updates and keyed timers, stepped once per frame by the
// Director with the frame time in seconds.
//
// Targets are plain addresses (a Node passes `this`); the scheduler never owns or dereferences
// them. Each target may have one per-frame update and any number of timers, each under a text key.
//
// Order within one `update(dt)`:
//   1. Per-frame updates, by ascending priority; equal priorities in the order they were
//      scheduled. The engine's own steps use `kPrioritySystem` and so run first: the action
//      manager is stepped before any node's update. Nodes use priority 0 unless told otherwise.
//   2. Timers, in the order they were scheduled (a replaced timer counts as newly scheduled).
//
// Timers:
//   * The first firing comes `delay` seconds after scheduling when `delay` > 0, otherwise one
//     `interval` after it; then one firing every `interval`. Interval 0 fires every frame.
//   * `repeat` is the number of firings after the first: 0 fires once, `kRepeatForever` never
//     stops. The timer is removed just before its last firing, so that call-back may schedule the
//     same key again.
//   * A timer fires at most once per frame. What a frame gives beyond the firing time is kept and
//     counts towards the next firing; firings that a very long frame skipped entirely are dropped
//     (the save timer does not run ten times in a row after the phone slept), so the time carried
//     over is always less than one interval.
//   * Each call-back gets the time since the previous firing (or since scheduling), in seconds.
//   * Times within 1e-5 s of the firing time count as reached, so that sixty frames of 1/60 s make
//     one second whatever the rounding of the frame times.
//   * Scheduling a key that the target already has replaces that timer: its interval restarts
//     from zero.
//
// Pausing: a paused target's updates and timers do not run and their time stands still. A
// target's paused state lasts from `pauseTarget` until `resumeTarget` or `forgetTarget`; a target
// that was never paused or resumed takes the `paused` argument of its first schedule call.
//
// Re-entrancy: call-backs may schedule, unschedule, pause and resume anything, and may destroy their
// own target (whose destructor unschedules it). Removed entries never run again, even later in
// the same frame. An entry added while its own phase runs first runs in the next frame; a timer
// scheduled by a per-frame update (or by an action the action manager steps) is already in this
// frame's timer phase, and this frame's time counts towards it. A call-back object is kept alive
// until it returns, even when it unschedules itself.
//
// A frame in which nothing is scheduled or unscheduled allocates nothing.
//
// Main thread only.
#pragma once

#include "engine/base/ListenerList.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// A timer's repeat count that never runs out.
inline constexpr unsigned kRepeatForever = UINT_MAX;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    // The priority of the engine's own per-frame steps (the action manager), run before all others.
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The target's per-frame update, given the frame time. Replaces an update it already has.
    void scheduleUpdate(const void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // A keyed timer of the target (see the rules above). Intervals and delays in seconds; negative
    // or non-finite values count as 0. Refused (logged) for a null target, an empty key or an empty
    // call-back.
    bool schedule(const void* target, const std::string& key, Callback callback, float interval,
                  unsigned repeat, float delay, bool paused);
    // Answers whether there was such a timer.
    bool unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;

    // Every timer and the update of the target; its paused state is kept.
    void unscheduleAllForTarget(const void* target);
    // The same, and the paused state is forgotten too. A target's destructor calls this.
    void forgetTarget(const void* target);
    // Everything but the engine's own steps (priority `kPrioritySystem`).
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Number of live timers and updates (for tests and diagnostics).
    std::size_t getTimerCount() const;
    std::size_t getUpdateCount() const;

    // Advances everything by `dt` seconds (one frame). Not re-entrant: a nested call is ignored
    // with a log line.
    void update(float dt);

private:
    struct TargetState;
    struct UpdateEntry;
    struct Timer;

    std::shared_ptr<TargetState> stateFor(const void* target, bool pausedIfNew);
    TargetState* findState(const void* target) const;
    void dropStateIfUnused(const void* target);
    void fire(Timer& timer, double dt);

    std::unordered_map<const void*, std::shared_ptr<TargetState>> m_targets;
    // By priority, equal priorities in scheduling order.
    ListenerList<std::shared_ptr<UpdateEntry>> m_updates;
    // In scheduling order (all under one key).
    ListenerList<std::shared_ptr<Timer>> m_timers;
    bool m_updating = false;
};

} // namespace engine
