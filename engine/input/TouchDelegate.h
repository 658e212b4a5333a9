// The two kinds of touch handlers that the touch dispatcher serves.
//
// A targeted handler takes fingers one at a time: `onTouchBegan` answers whether it claims the
// finger, and only claimed fingers are followed by moved, ended and cancelled calls. A standard
// handler is given every finger of an event together, in the host's order, that no targeted
// handler swallowed.
//
// Handlers are plain pointers to the dispatcher: whoever registers one unregisters it (a layer does
// so in its exit step). As a safety net, destroying a handler unregisters it too.
#pragma once

#include <vector>

namespace engine {

class Touch;

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate();

    // True claims the finger: this handler then follows it until it lifts or is cancelled.
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }
};

class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate();

    // Each call gets the fingers of one event that are still free (never an empty set).
    virtual void onTouchesBegan(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesMoved(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesEnded(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches) { (void)touches; }
};

} // namespace engine
