#include "engine/scene/Scheduler.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Frame times are sums of rounded floats; a firing time missed by less than this counts as met.
constexpr double kTimeTolerance = 1e-5;

double sanitizeSeconds(float value)
{
    return (std::isfinite(value) && value > 0) ? static_cast<double>(value) : 0.0;
}
} // namespace

struct Scheduler::TargetState {
    bool paused = false;
    // Set by pauseTarget/resumeTarget: the state then outlives the target's entries.
    bool pauseStateSet = false;
    std::shared_ptr<UpdateEntry> update;
    std::vector<std::shared_ptr<Timer>> timers;
};

struct Scheduler::UpdateEntry {
    const void* target = nullptr;
    int priority = 0;
    Callback callback;
    std::shared_ptr<TargetState> state;
};

struct Scheduler::Timer {
    const void* target = nullptr;
    std::string key;
    Callback callback;
    std::shared_ptr<TargetState> state;
    double interval = 0;
    double delay = 0;
    unsigned repeat = 0;
    unsigned timesFired = 0;
    // Time gathered towards the next firing.
    double elapsed = 0;
    // Time since the previous firing, handed to the call-back.
    double sinceLastFiring = 0;
    bool delayDone = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler()
{
    // Entries and their target's state point at each other; break the links so both go.
    for (auto& [target, state] : m_targets) {
        state->update.reset();
        state->timers.clear();
    }
}

std::shared_ptr<Scheduler::TargetState> Scheduler::stateFor(const void* target, bool pausedIfNew)
{
    auto found = m_targets.find(target);
    if (found != m_targets.end()) {
        return found->second;
    }
    auto state = std::make_shared<TargetState>();
    state->paused = pausedIfNew;
    m_targets.emplace(target, state);
    return state;
}

Scheduler::TargetState* Scheduler::findState(const void* target) const
{
    auto found = m_targets.find(target);
    return found == m_targets.end() ? nullptr : found->second.get();
}

void Scheduler::dropStateIfUnused(const void* target)
{
    auto found = m_targets.find(target);
    if (found == m_targets.end()) {
        return;
    }
    const TargetState& state = *found->second;
    if (!state.update && state.timers.empty() && !state.pauseStateSet) {
        m_targets.erase(found);
    }
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback)
{
    if (!target || !callback) {
        logError("Scheduler: refused a per-frame update without %s", target ? "a call-back" : "a target");
        return;
    }
    std::shared_ptr<TargetState> state = stateFor(target, paused);
    if (state->update) {
        m_updates.remove(state->update);
        state->update.reset();
    }
    auto entry = std::make_shared<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->callback = std::move(callback);
    entry->state = state;
    state->update = entry;
    // The list keeps equal priorities in the order they were scheduled.
    m_updates.add(std::move(entry), priority);
}

void Scheduler::unscheduleUpdate(const void* target)
{
    TargetState* state = findState(target);
    if (!state || !state->update) {
        return;
    }
    m_updates.remove(state->update);
    state->update.reset();
    dropStateIfUnused(target);
}

bool Scheduler::isUpdateScheduled(const void* target) const
{
    TargetState* state = findState(target);
    return state && state->update;
}

bool Scheduler::schedule(const void* target, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused)
{
    if (!target || key.empty() || !callback) {
        logError("Scheduler: refused timer \"%s\": %s", key.c_str(),
                 !target       ? "no target"
                 : key.empty() ? "empty key"
                               : "no call-back");
        return false;
    }
    std::shared_ptr<TargetState> state = stateFor(target, paused);
    for (auto it = state->timers.begin(); it != state->timers.end(); ++it) {
        if ((*it)->key == key) {
            m_timers.remove(*it);
            state->timers.erase(it);
            break;
        }
    }
    auto timer = std::make_shared<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->state = state;
    timer->interval = sanitizeSeconds(interval);
    timer->delay = sanitizeSeconds(delay);
    timer->repeat = repeat;
    timer->delayDone = timer->delay <= 0;
    state->timers.push_back(timer);
    m_timers.add(std::move(timer));
    return true;
}

bool Scheduler::unschedule(const void* target, const std::string& key)
{
    TargetState* state = findState(target);
    if (!state) {
        return false;
    }
    for (auto it = state->timers.begin(); it != state->timers.end(); ++it) {
        if ((*it)->key == key) {
            m_timers.remove(*it);
            state->timers.erase(it);
            dropStateIfUnused(target);
            return true;
        }
    }
    return false;
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const
{
    TargetState* state = findState(target);
    if (!state) {
        return false;
    }
    return std::any_of(state->timers.begin(), state->timers.end(),
                       [&key](const std::shared_ptr<Timer>& t) { return t->key == key; });
}

void Scheduler::unscheduleAllForTarget(const void* target)
{
    TargetState* state = findState(target);
    if (!state) {
        return;
    }
    if (state->update) {
        m_updates.remove(state->update);
        state->update.reset();
    }
    for (const std::shared_ptr<Timer>& timer : state->timers) {
        m_timers.remove(timer);
    }
    state->timers.clear();
    dropStateIfUnused(target);
}

void Scheduler::forgetTarget(const void* target)
{
    unscheduleAllForTarget(target);
    m_targets.erase(target);
}

void Scheduler::unscheduleAll()
{
    std::vector<const void*> targets;
    targets.reserve(m_targets.size());
    for (const auto& [target, state] : m_targets) {
        if (!state->update || state->update->priority != kPrioritySystem) {
            targets.push_back(target);
        }
    }
    for (const void* target : targets) {
        forgetTarget(target);
    }
}

void Scheduler::pauseTarget(const void* target)
{
    if (!target) {
        return;
    }
    std::shared_ptr<TargetState> state = stateFor(target, true);
    state->paused = true;
    state->pauseStateSet = true;
}

void Scheduler::resumeTarget(const void* target)
{
    TargetState* state = findState(target);
    if (!state) {
        return;
    }
    state->paused = false;
    state->pauseStateSet = false;
    dropStateIfUnused(target);
}

bool Scheduler::isTargetPaused(const void* target) const
{
    TargetState* state = findState(target);
    return state && state->paused;
}

std::size_t Scheduler::getTimerCount() const
{
    return m_timers.size();
}

std::size_t Scheduler::getUpdateCount() const
{
    return m_updates.size();
}

void Scheduler::update(float dt)
{
    if (m_updating) {
        logError("Scheduler: update called from inside a scheduled call-back; ignored");
        return;
    }
    if (!std::isfinite(dt) || dt < 0) {
        dt = 0;
    }
    m_updating = true;
    {
        // Updates scheduled by any call-back of this frame wait for the next one, so the update
        // list is held over both phases. Timers scheduled by an update join this frame's timer
        // phase (the game's timing relies on it); those scheduled by a timer wait, as the timer
        // walk holds its list. Removed entries stay as skipped tombstones until the walks end,
        // which keeps a running call-back alive even if it unschedules itself.
        auto holdUpdates = m_updates.hold();
        m_updates.forEach([dt](std::shared_ptr<UpdateEntry>& entry) {
            if (!entry->state->paused) {
                entry->callback(dt);
            }
        });
        m_timers.forEach([this, dt](std::shared_ptr<Timer>& timer) {
            if (!timer->state->paused) {
                fire(*timer, static_cast<double>(dt));
            }
        });
    }
    m_updating = false;
}

void Scheduler::fire(Timer& timer, double dt)
{
    timer.elapsed += dt;
    timer.sinceLastFiring += dt;
    double due = timer.delayDone ? timer.interval : timer.delay;
    if (timer.elapsed + kTimeTolerance < due) {
        return;
    }
    timer.elapsed = std::max(0.0, timer.elapsed - due);
    timer.delayDone = true;
    // At most one firing per frame: keep the phase, drop whole intervals this frame skipped.
    if (timer.interval <= 0) {
        timer.elapsed = 0;
    } else if (timer.elapsed + kTimeTolerance >= timer.interval) {
        timer.elapsed = std::fmod(timer.elapsed, timer.interval);
    }
    float sinceLast = static_cast<float>(timer.sinceLastFiring);
    timer.sinceLastFiring = 0;
    ++timer.timesFired;
    if (timer.repeat != kRepeatForever && timer.timesFired > timer.repeat) {
        // The last firing: gone before the call, so the call-back may schedule its key again. The
        // list's tombstone keeps the timer (and the call-back) alive until the frame ends.
        unschedule(timer.target, timer.key);
    }
    timer.callback(sinceLast);
}

} // namespace engine
