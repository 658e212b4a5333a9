// Handlers registered and unregistered while an event made of several fingers, or an event nested
// in another, is being delivered.
#include "engine/base/Ref.h"
#include "engine/input/TouchDispatcher.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_log;

class Finger : public Ref, public TargetedTouchDelegate {
public:
    Finger(std::string name, bool swallows) : m_name(std::move(name)), m_swallows(swallows) {}

    bool onTouchBegan(Touch* touch) override
    {
        g_log.push_back(m_name + ".began" + std::to_string(touch->getID()));
        if (onBegan) {
            onBegan(touch);
        }
        return true;
    }
    void onTouchEnded(Touch* touch) override
    {
        g_log.push_back(m_name + ".ended" + std::to_string(touch->getID()));
    }
    void onTouchCancelled(Touch* touch) override
    {
        g_log.push_back(m_name + ".cancelled" + std::to_string(touch->getID()));
    }
    bool swallows() const { return m_swallows; }

    std::function<void(Touch*)> onBegan;

private:
    std::string m_name;
    bool m_swallows;
};

class TouchDispatcherChanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatcher()->reset();
        g_log.clear();
    }
    void TearDown() override { dispatcher()->reset(); }
    static TouchDispatcher* dispatcher() { return TouchDispatcher::getInstance(); }
    static bool add(Finger* f, int priority)
    {
        return dispatcher()->addTargetedDelegate(f, priority, f->swallows());
    }
};

TEST_F(TouchDispatcherChanges, AHandlerAddedForOneFingerWaitsForTheNextEventNotTheNextFinger)
{
    auto first = makeRef<Finger>("first", false);
    auto added = makeRef<Finger>("added", false);
    first->onBegan = [&](Touch* touch) {
        if (touch->getID() == 1) {
            EXPECT_TRUE(add(added.get(), -1));
        }
    };
    add(first.get(), 0);
    // Two fingers in one event: the handler added while finger 1 was delivered misses finger 2.
    dispatcher()->dispatchTouches(TouchPhase::Began, {{1, {5, 5}}, {2, {6, 6}}});
    EXPECT_EQ(g_log, (std::vector<std::string>{"first.began1", "first.began2"}));
    g_log.clear();
    dispatcher()->dispatchTouches(TouchPhase::Began, {{3, {5, 5}}});
    EXPECT_EQ(g_log, (std::vector<std::string>{"added.began3", "first.began3"}));
}

TEST_F(TouchDispatcherChanges, ReRegisteringWhileAnsweringIsANewHandlerForTheNextEvent)
{
    // The old registration is gone (not followed, though its answer still swallows); the new one,
    // at another priority, first hears the next finger.
    auto box = makeRef<Finger>("box", true);
    auto beneath = makeRef<Finger>("beneath", true);
    box->onBegan = [&](Touch*) {
        box->onBegan = nullptr;
        EXPECT_TRUE(dispatcher()->removeDelegate(box.get()));
        EXPECT_TRUE(dispatcher()->addTargetedDelegate(box.get(), 5, true));
    };
    add(box.get(), 0);
    add(beneath.get(), 1);
    dispatcher()->dispatchTouches(TouchPhase::Began, {{1, {5, 5}}});
    dispatcher()->dispatchTouches(TouchPhase::Ended, {{1, {5, 5}}});
    EXPECT_EQ(g_log, (std::vector<std::string>{"box.began1"}));
    g_log.clear();
    dispatcher()->dispatchTouches(TouchPhase::Began, {{2, {5, 5}}});
    dispatcher()->dispatchTouches(TouchPhase::Ended, {{2, {5, 5}}});
    EXPECT_EQ(g_log, (std::vector<std::string>{"beneath.began2", "beneath.ended2"}));
}

TEST_F(TouchDispatcherChanges, AnEventStartedFromInsideAnotherSkipsRemovedHandlersAndWaitsForNewOnes)
{
    // A handler that cancels every finger when a second finger lands (a pinch it refuses).
    auto guard = makeRef<Finger>("guard", false);
    auto victim = makeRef<Finger>("victim", false);
    auto late = makeRef<Finger>("late", false);
    guard->onBegan = [&](Touch* touch) {
        if (touch->getID() == 2) {
            dispatcher()->removeDelegate(victim.get());
            add(late.get(), -1);
            dispatcher()->cancelAllTouches();
        }
    };
    add(guard.get(), 0);
    add(victim.get(), 1);
    dispatcher()->dispatchTouches(TouchPhase::Began, {{1, {5, 5}}});
    dispatcher()->dispatchTouches(TouchPhase::Began, {{2, {6, 6}}});
    // The nested cancellation reaches the guard only (finger 2 is not claimed until the guard has
    // answered): the victim is gone, the late handler waits.
    EXPECT_EQ(g_log, (std::vector<std::string>{"guard.began1", "victim.began1", "guard.began2",
                                               "guard.cancelled1"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
    g_log.clear();
    dispatcher()->dispatchTouches(TouchPhase::Began, {{3, {5, 5}}});
    EXPECT_EQ(g_log, (std::vector<std::string>{"late.began3", "guard.began3"}));
}

} // namespace
