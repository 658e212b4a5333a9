// The notification centre's subscriptions changed by posts nested in posts, and what a post costs.
#include "CountingAllocator.h"
#include "engine/base/NotificationCenter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::NotificationCenter;

namespace {

// Empties the shared centre before and after each test. The callbacks capture locals and members
// by reference, so they must not stay subscribed once the test is over.
class NotificationCenterListeners : public ::testing::Test {
protected:
    void SetUp() override { center()->reset(); }
    void TearDown() override { center()->reset(); }
    static NotificationCenter* center() { return NotificationCenter::getInstance(); }

    std::vector<std::string> heard;
    // The addresses of these slots identify the observers; their values are not read.
    int targets[4] = {};
};

TEST_F(NotificationCenterListeners, APostFromInsideAPostSeesRemovalsAtOnceAndAdditionsOnlyAfterTheOuterPost)
{
    const std::string outer = "outer";
    const std::string inner = "inner";
    center()->addObserver(
        &targets[0],
        [&](engine::Ref*) {
            heard.push_back("0 outer");
            // The nested post below already skips observer 1. Observer 2, subscribed next, misses
            // that post too, although it starts later, because the outer post is still running.
            center()->removeObserver(&targets[1], inner);
            center()->addObserver(
                &targets[2], [&](engine::Ref*) { heard.push_back("2 inner"); }, inner);
            center()->postNotification(inner);
        },
        outer);
    center()->addObserver(
        &targets[1], [&](engine::Ref*) { heard.push_back("1 inner"); }, inner);
    center()->addObserver(
        &targets[3], [&](engine::Ref*) { heard.push_back("3 inner"); }, inner);
    center()->postNotification(outer);
    EXPECT_EQ(heard, (std::vector<std::string>{"0 outer", "3 inner"}));
    // 3 and the newly added 2 remain; 1 is gone.
    EXPECT_EQ(center()->getObserverCount(inner), 2u);
    EXPECT_TRUE(center()->isObserving(&targets[2], inner));

    heard.clear();
    center()->postNotification(inner);
    EXPECT_EQ(heard, (std::vector<std::string>{"3 inner", "2 inner"}));
}

TEST_F(NotificationCenterListeners, ASteadyPostAllocatesNothing)
{
    const std::string name = "tick";
    // Copying a name this long would allocate, so the count would reveal a post that did so.
    const std::string other = "a name long enough to live on the heap";
    int calls = 0;
    for (int& target : targets) {
        center()->addObserver(
            &target, [&calls](engine::Ref*) { ++calls; }, name);
        center()->addObserver(
            &target, [](engine::Ref*) { ADD_FAILURE() << "wrong name"; }, other);
    }
    // One post goes first, so that storage set up on first use stays out of the count.
    center()->postNotification(name);
    calls = 0;
    const long long before = quilltest::heapAllocations();
    for (int i = 0; i < 100; ++i) {
        center()->postNotification(name);
    }
    EXPECT_EQ(quilltest::heapAllocations() - before, 0);
    // Four targets hear 100 posts each.
    EXPECT_EQ(calls, 400);
}

} // namespace
