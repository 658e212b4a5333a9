// Actions of no length: show, hide, place, remove, call back.
//
// Run on its own, an instant acts at the next step of the action manager (the next frame), not
// when it is run. Inside a sequence or repeat it acts when its turn comes, once per pass.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

#include <functional>

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    // Acts (`update(1)`) and is done.
    void step(float dt) override;
    bool isDone() const override { return m_done; }

protected:
    ActionInstant() = default;

private:
    bool m_done = false;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    RefPtr<Action> clone() const override;
    void update(float t) override;

    // Construction steps of `create()`.
    Show() = default;
    bool init() { return true; }
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    RefPtr<Action> clone() const override;
    void update(float t) override;

    // Construction steps of `create()`.
    Hide() = default;
    bool init() { return true; }
};

class ToggleVisibility : public ActionInstant {
public:
    static RefPtr<ToggleVisibility> create();
    RefPtr<Action> clone() const override;
    void update(float t) override;

    // Construction steps of `create()`.
    ToggleVisibility() = default;
    bool init() { return true; }
};

// Puts the node at a position (design points).
class Place : public ActionInstant {
public:
    static RefPtr<Place> create(Vec2 position);
    RefPtr<Action> clone() const override;
    void update(float t) override;

    // Construction steps of `create()`.
    Place() = default;
    bool init(Vec2 position);

private:
    Vec2 m_position;
};

// Removes the node from its parent, with clean-up (its actions and timers stop) unless told not
// to. The step that runs it finishes safely even when that drops the node's last reference.
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);
    RefPtr<Action> clone() const override;
    void update(float t) override;

    // Construction steps of `create()`.
    RemoveSelf() = default;
    bool init(bool cleanup);

private:
    bool m_cleanup = true;
};

// Calls a function. The call-back may stop this very action, run others (also under the same
// tag), or remove the node from the tree.
class CallFunc : public ActionInstant {
public:
    using Function = std::function<void()>;
    // Refused (null, logged) for an empty function.
    static RefPtr<CallFunc> create(Function function);
    RefPtr<Action> clone() const override;
    void update(float t) override;

    // Construction steps of `create()`.
    CallFunc() = default;
    bool init(Function function);

private:
    Function m_function;
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    using Function = std::function<void(Node*)>;
    // Refused (null, logged) for an empty function.
    static RefPtr<CallFuncN> create(Function function);
    RefPtr<Action> clone() const override;
    void update(float t) override;

    // Construction steps of `create()`.
    CallFuncN() = default;
    bool init(Function function);

private:
    Function m_function;
};

// Calls a function with the node the action runs on and an object that the action keeps alive
// (a boxed angle or index) until it is destroyed.
class CallFuncO : public ActionInstant {
public:
    using Function = std::function<void(Node*, Ref*)>;
    // Refused (null, logged) for an empty function. The object may be null.
    static RefPtr<CallFuncO> create(Function function, const RefPtr<Ref>& object);
    RefPtr<Action> clone() const override;
    void update(float t) override;

    Ref* getObject() const { return m_object.get(); }

    // Construction steps of `create()`.
    CallFuncO() = default;
    bool init(Function function, const RefPtr<Ref>& object);

private:
    Function m_function;
    RefPtr<Ref> m_object;
};

} // namespace engine
