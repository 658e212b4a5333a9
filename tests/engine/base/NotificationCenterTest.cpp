/*
 * Tests posting by name through one shared notification centre: delivery order, refused
 * subscriptions, removal, and changes made from inside callbacks. An observer is identified by an
 * address together with a name. The subscribe helper uses slots of m_targets as addresses and
 * writes slot numbers to m_heard, so an expected vector reads as who heard a post, in order. The
 * engine is reset before and after each test, because callbacks refer to locals and to the
 * fixture.
 */
#include "engine/base/NotificationCenter.h"

#include "engine/base/Value.h"
#include "engine/scene/EngineReset.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The subscribe helper is tied to this name, so posts under another name do not reach its
// observers.
constexpr const char* kName = "change_new_monster";

class NotificationCenterTest : public ::testing::Test {
public:
    void SetUp() override { engine::resetEngine(); }
    void TearDown() override { engine::resetEngine(); }
    static NotificationCenter* center() { return NotificationCenter::getInstance(); }

    // Subscribes target number `n` (its address is a slot of m_targets) recording "n" when called.
    void subscribe(int n, std::function<void()> extra = {})
    {
        // The callback holds its own copy of extra, but whatever extra captures by reference must
        // outlive the posts. If the assertion fails it leaves this helper and not the calling
        // test, which carries on.
        ASSERT_TRUE(center()->addObserver(
            &m_targets[n],
            [this, n, extra](Ref*) {
                // Recorded before extra runs, so the entries of a nested post started by extra
                // come after this observer's own.
                m_heard.push_back(n);
                if (extra) {
                    extra();
                }
            },
            kName));
    }

    // Eight slots, so n must be 0 to 7.
    int m_targets[8] = {};
    std::vector<int> m_heard;
};

TEST_F(NotificationCenterTest, DeliversInSubscriptionOrderWithTheObject)
{
    std::vector<std::string> received;
    int a = 0, b = 0, other = 0;
    // b subscribes before a, so the expected b, a follows the order of subscribing and not that of
    // the declarations.
    center()->addObserver(
        &b, [&](Ref* object) { received.push_back("b:" + dynamicCast<String>(object)->getString()); }, kName);
    center()->addObserver(
        &a, [&](Ref* object) { received.push_back("a:" + dynamicCast<String>(object)->getString()); }, kName);
    center()->addObserver(
        &other, [&](Ref*) { received.push_back("other"); }, "something_else");

    auto text = String::create("x");
    center()->postNotification(kName, text);
    EXPECT_EQ(received, (std::vector<std::string>{"b:x", "a:x"}));

    received.clear();
    std::vector<Ref*> objects;
    // The vector serves as the observer's address and also collects the objects, showing that a
    // post without an object delivers null.
    center()->addObserver(
        &objects, [&](Ref* object) { objects.push_back(object); }, "no_object");
    center()->postNotification("no_object");
    EXPECT_EQ(objects, std::vector<Ref*>{nullptr});
    EXPECT_TRUE(received.empty());
}

TEST_F(NotificationCenterTest, PostingWithNoSubscriberIsHarmless)
{
    auto object = String::create("y");
    center()->postNotification(kName);
    center()->postNotification("nobody", object);
    EXPECT_EQ(center()->getObserverCount(kName), 0u);
    // A post without listeners must keep no reference: the local holder's 1 is what remains.
    EXPECT_EQ(object->getReferenceCount(), 1u);
}

TEST_F(NotificationCenterTest, RefusesDuplicateAndEmptySubscriptions)
{
    int target = 0;
    int calls = 0;
    EXPECT_TRUE(center()->addObserver(
        &target, [&](Ref*) { ++calls; }, kName));
    // The refused callbacks would add 100, so a final 1 proves that the first subscription stayed
    // and was not replaced.
    EXPECT_FALSE(center()->addObserver(
        &target, [&](Ref*) { calls += 100; }, kName));
    EXPECT_FALSE(center()->addObserver(
        nullptr, [&](Ref*) { calls += 100; }, kName));
    // Uses a target that has no subscription yet, so the refusal comes from the empty callback and
    // not from the rule on duplicates.
    EXPECT_FALSE(center()->addObserver(&calls, {}, kName));
    center()->postNotification(kName);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center()->getObserverCount(kName), 1u);
}

TEST_F(NotificationCenterTest, RemovalByNameAndByTarget)
{
    int target = 0;
    int calls = 0;
    center()->addObserver(
        &target, [&](Ref*) { ++calls; }, "one");
    center()->addObserver(
        &target, [&](Ref*) { ++calls; }, "two");
    EXPECT_FALSE(center()->removeObserver(&target, "three"));
    EXPECT_TRUE(center()->removeObserver(&target, "one"));
    center()->postNotification("one");
    center()->postNotification("two");
    EXPECT_EQ(calls, 1);
    // The subscription to "two" is what is left, so the first call removes one and the second
    // finds none. The post after them must leave calls at 1.
    EXPECT_EQ(center()->removeAllObservers(&target), 1u);
    EXPECT_EQ(center()->removeAllObservers(&target), 0u);
    center()->postNotification("two");
    EXPECT_EQ(calls, 1);
}

// Each case changes the subscriptions from inside observer 1's callback; observers 0, 1 and 2 are
// subscribed in that order. Checked: who hears the post that makes the change, then the next post.
TEST_F(NotificationCenterTest, CallbacksMayChangeSubscriptionsDuringAPost)
{
    struct Case {
        const char* what;
        // Gets the fixture as an argument, because the lambdas in the table capture nothing.
        std::function<void(NotificationCenterTest&)> change;
        std::vector<int> firstPost;
        std::vector<int> secondPost;
    };
    const std::vector<Case> cases = {
        {"removes itself",
         [](NotificationCenterTest& t) { center()->removeObserver(&t.m_targets[1], kName); },
         {0, 1, 2},
         {0, 2}},
        {"removes all of itself",
         [](NotificationCenterTest& t) { center()->removeAllObservers(&t.m_targets[1]); },
         {0, 1, 2},
         {0, 2}},
        {"removes a later one",
         [](NotificationCenterTest& t) { center()->removeObserver(&t.m_targets[2], kName); },
         {0, 1},
         {0, 1}},
        {"removes an earlier one",
         [](NotificationCenterTest& t) { center()->removeObserver(&t.m_targets[0], kName); },
         {0, 1, 2},
         {1, 2}},
        {"adds a new one", [](NotificationCenterTest& t) { t.subscribe(3); }, {0, 1, 2}, {0, 1, 2, 3}},
        {"resets the centre", [](NotificationCenterTest&) { center()->reset(); }, {0, 1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the observers of the previous case. Their callbacks refer to locals of that round,
        // and their addresses would make the new subscriptions duplicates.
        center()->reset();
        m_heard.clear();
        bool changed = false;
        subscribe(0);
        subscribe(1, [&] {
            // Limits the change to the first post. In the case that adds observer 3, a second run
            // would try to subscribe it again, and the helper's assertion would fail.
            if (!changed) {
                changed = true;
                c.change(*this);
            }
        });
        subscribe(2);
        center()->postNotification(kName);
        EXPECT_EQ(m_heard, c.firstPost);
        m_heard.clear();
        center()->postNotification(kName);
        EXPECT_EQ(m_heard, c.secondPost);
    }
}

TEST_F(NotificationCenterTest, NestedPostAndReSubscriptionDuringAPost)
{
    // Observer 0 posts again from inside the post (once): everyone hears the inner post, then the
    // outer one continues. Observer 1 then unsubscribes and subscribes again: a fresh subscription
    // goes to the end and first hears the next post.
    bool nested = false;
    subscribe(0, [&] {
        if (!nested) {
            // Set before posting, because the inner post calls this observer again; set
            // afterwards, the posts would nest without end.
            nested = true;
            center()->postNotification(kName);
        }
    });
    bool resubscribed = false;
    subscribe(1, [&] {
        if (!resubscribed) {
            resubscribed = true;
            // The old entry has to go first, or subscribing the same address and name again would
            // be refused as a duplicate.
            center()->removeObserver(&m_targets[1], kName);
            subscribe(1);
        }
    });
    subscribe(2);
    center()->postNotification(kName);
    // Outer: 0 → inner post (0, 1 re-subscribes, 2) → outer continues: 1 is the removed entry,
    // skipped; 2; the new subscription of 1 was made during the post and is not in it.
    EXPECT_EQ(m_heard, (std::vector<int>{0, 0, 1, 2, 2}));
    m_heard.clear();
    center()->postNotification(kName);
    // The new subscription of 1 now stands behind 2.
    EXPECT_EQ(m_heard, (std::vector<int>{0, 2, 1}));
}

TEST_F(NotificationCenterTest, ObjectStaysAliveForTheWholePost)
{
    RefPtr<String> held = String::create("monster");
    std::vector<std::string> seen;
    int a = 0, b = 0;
    center()->addObserver(
        &a,
        [&](Ref* object) {
            // Reads the string before letting go of held; the second observer then reads it with
            // held already empty.
            seen.push_back(dynamicCast<String>(object)->getString());
            held.reset(); // The poster's only reference goes away mid-post.
        },
        kName);
    center()->addObserver(
        &b, [&](Ref* object) { seen.push_back(dynamicCast<String>(object)->getString()); }, kName);
    // A plain pointer owns nothing. Once the first callback resets held, the string lives on
    // through a reference the centre takes for the post, so raw must not be used after the post.
    String* raw = held.get();
    center()->postNotification(kName, raw);
    EXPECT_EQ(seen, (std::vector<std::string>{"monster", "monster"}));
}

} // namespace
