// Actions that take time: moves, scales, rotations, fades, tints, blinks, delays, and the
// composites that chain them (sequence, spawn, repeat, repeat forever).
//
// Timing, in one frame of `dt` seconds:
//   * The first step already counts its `dt`: an action run between two frames measures its time
//     from when it was run, so Sequence(Delay 1/60 s, CallFunc) calls back on the next frame.
//   * Time is kept in double precision and a time within `kTimeTolerance` of an end counts as
//     reached, so that sixty frames of 1/60 s make one second whatever the rounding.
//   * Composites hand on what a frame gives beyond a child's end to the next child, so no time is
//     lost between children and instants inside them fire once per pass, on the frame their time
//     comes (several in one frame when the frame covers several).
//   * A zero-length interval completes at its first step.
//   * Every action that sets a value sets exactly its end value at progress 1 (when it completes);
//     an ease may take the progress beyond 0…1 on the way (back-out overshoots its scale).
//
// Start values are read from the node when the action starts (`startWithTarget`); for children
// of a sequence or repeat, when that child's turn comes.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine {

// Seconds within which two times count as equal.
inline constexpr double kTimeTolerance = 1e-5;

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    // Adds `dt` (negative counts as 0) and shows the new progress.
    void step(float dt) override;
    bool isDone() const override;

    // Seconds since the start.
    float getElapsed() const { return static_cast<float>(m_elapsed); }

protected:
    ActionInterval() = default;
    // Stores the duration; negative or non-finite durations count as 0.
    bool initWithDuration(float duration);
    // The progress 0…1 that `step` shows for the elapsed time.
    float progress() const;

    double m_elapsed = 0;
};

// Waits; changes nothing.
class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
    RefPtr<Action> clone() const override;
    void update(float t) override;

    // Construction steps of `create()`.
    DelayTime() = default;
    bool init(float duration) { return initWithDuration(duration); }
};

// Moves by `delta` design points. Motion from other actions during the move adds to it (the start
// follows it), and the end is exactly start + delta + that other motion, so repeated shakes come
// back exactly to where they started.
class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Construction steps of `create()`.
    MoveBy() = default;
    bool init(float duration, Vec2 delta);

protected:
    Vec2 m_delta;
    Vec2 m_startPosition;
    Vec2 m_previousPosition;
};

// Moves to `position` in a straight line, ending exactly there.
class MoveTo : public ActionInterval {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Construction steps of `create()`.
    MoveTo() = default;
    bool init(float duration, Vec2 position);

private:
    Vec2 m_endPosition;
    Vec2 m_startPosition;
};

// Scales to a factor (both axes, or x and y apart) from the node's current scale.
class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Construction steps of `create()`.
    ScaleTo() = default;
    bool init(float duration, float scaleX, float scaleY);

protected:
    float m_endScaleX = 1;
    float m_endScaleY = 1;
    float m_startScaleX = 1;
    float m_startScaleY = 1;
};

// Multiplies the node's current scale by a factor (both axes, or x and y apart).
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float factor);
    static RefPtr<ScaleBy> create(float duration, float factorX, float factorY);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;

    // Construction steps of `create()`.
    ScaleBy() = default;
    bool init(float duration, float factorX, float factorY);

private:
    float m_factorX = 1;
    float m_factorY = 1;
};

// Turns to an angle in degrees (clockwise) the short way round, and ends exactly at that angle.
class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Construction steps of `create()`.
    RotateTo() = default;
    bool init(float duration, float degrees);

private:
    float m_endAngle = 0;
    float m_startAngle = 0;
    float m_difference = 0;
};

// Turns by an angle in degrees (clockwise), from the node's current rotation.
class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Construction steps of `create()`.
    RotateBy() = default;
    bool init(float duration, float degrees);

private:
    float m_angle = 0;
    float m_startAngle = 0;
};

// Fades from the node's current opacity to `opacity` (0…255), ending exactly there. Visibility is
// not touched: a node faded out stays visible at opacity 0.
class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, std::uint8_t opacity);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Construction steps of `create()`.
    FadeTo() = default;
    bool init(float duration, std::uint8_t opacity);

protected:
    std::uint8_t m_toOpacity = 255;
    std::uint8_t m_fromOpacity = 255;
};

// Fades to opacity 255. The game sets the node to opacity 0 before running it.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration);
    RefPtr<Action> clone() const override;

    // Construction steps of `create()`.
    FadeIn() = default;
    bool init(float duration) { return FadeTo::init(duration, 255); }
};

// Fades to opacity exactly 0; the node stays visible.
class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration);
    RefPtr<Action> clone() const override;

    // Construction steps of `create()`.
    FadeOut() = default;
    bool init(float duration) { return FadeTo::init(duration, 0); }
};

// Tints from the node's current colour to `color`.
class TintTo : public ActionInterval {
public:
    static RefPtr<TintTo> create(float duration, Color3B color);
    static RefPtr<TintTo> create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Construction steps of `create()`.
    TintTo() = default;
    bool init(float duration, Color3B color);

private:
    Color3B m_toColor;
    Color3B m_fromColor;
};

// Tints by adding (dr, dg, db) to the node's current colour; channels stay within 0…255.
class TintBy : public ActionInterval {
public:
    static RefPtr<TintBy> create(float duration, int deltaR, int deltaG, int deltaB);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Construction steps of `create()`.
    TintBy() = default;
    bool init(float duration, int deltaR, int deltaG, int deltaB);

private:
    int m_deltaR = 0;
    int m_deltaG = 0;
    int m_deltaB = 0;
    Color3B m_fromColor;
};

// Hides and shows the node `blinks` times over the duration (each blink: hidden for the first half
// of its slice, shown for the second). When it completes, or is stopped, the node gets back the
// visibility it had when the blink started, however short the slices were against the frames.
class Blink : public ActionInterval {
public:
    static RefPtr<Blink> create(float duration, unsigned blinks);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

    // Construction steps of `create()`.
    Blink() = default;
    bool init(float duration, unsigned blinks);

private:
    unsigned m_blinks = 1;
    bool m_originalVisible = true;
};

// Runs its actions one after another. Refused (null, logged) when an action is null.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions);
    static RefPtr<Sequence> create(const std::vector<RefPtr<FiniteTimeAction>>& actions);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void refreshDuration() override;

    // Construction steps of `create()`.
    Sequence() = default;
    bool init(const std::vector<RefPtr<FiniteTimeAction>>& actions);

private:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    // Where each child ends, in seconds from the start of the sequence.
    std::vector<double> m_ends;
    // Children completed in this run, and whether child m_finished has been started.
    std::size_t m_finished = 0;
    bool m_currentStarted = false;
};

// Runs its actions side by side; it lasts as long as the longest. Refused (null, logged) when an
// action is null.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions);
    static RefPtr<Spawn> create(const std::vector<RefPtr<FiniteTimeAction>>& actions);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void refreshDuration() override;

    // Construction steps of `create()`.
    Spawn() = default;
    bool init(const std::vector<RefPtr<FiniteTimeAction>>& actions);

private:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_finished;
};

// Runs an action `times` times in a row; each pass starts from the node as the previous pass left
// it. Refused (null, logged) for a null action.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(const RefPtr<FiniteTimeAction>& action, unsigned times);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void refreshDuration() override;

    // Construction steps of `create()`.
    Repeat() = default;
    bool init(const RefPtr<FiniteTimeAction>& action, unsigned times);

private:
    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times = 1;
    // Passes completed in this run.
    unsigned m_completed = 0;
};

// Runs an action again and again until it is removed. Time beyond a pass's end carries into the
// next pass; a pass of no length runs once per step. Refused (null, logged) for a null action.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(const RefPtr<FiniteTimeAction>& action);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    bool isDone() const override { return false; }

    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

    // Construction steps of `create()`.
    RepeatForever() = default;
    bool init(const RefPtr<FiniteTimeAction>& action);

private:
    RefPtr<FiniteTimeAction> m_inner;
    // Seconds into the current pass.
    double m_passTime = 0;
};

} // namespace engine
