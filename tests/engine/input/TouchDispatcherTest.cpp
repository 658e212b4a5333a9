// Delivery order, claiming, swallowing and changes of the handlers while an event is delivered.
#include "engine/input/TouchDispatcher.h"

#include "TestSupport.h"
#include "engine/base/Ref.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/EngineReset.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Everything the handlers of one test heard, as "name.phase" entries.
std::vector<std::string> g_heard;

// Joins the log with single spaces so a whole delivery sequence can be compared as one string, in
// order; an empty log gives "". It does not clear the log, so a test that checks several stages
// clears g_heard between them.
std::string heard()
{
    std::string all;
    for (const std::string& h : g_heard) {
        all += (all.empty() ? "" : " ") + h;
    }
    return all;
}

// Targeted handler whose claim is fixed at construction. The two hooks let a test change
// registrations or ownership in the middle of a delivery. Entries carry no finger ID, so two
// fingers landing on one handler log two identical entries.
class OneByOne : public Ref, public TargetedTouchDelegate {
public:
    OneByOne(std::string name, bool claims) : m_name(std::move(name)), m_claims(claims) {}
    // Logging destruction lets a test check when a handler is freed relative to the deliveries
    // around it.
    ~OneByOne() override { g_heard.push_back(m_name + ".destroyed"); }

    bool onTouchBegan(Touch* touch) override
    {
        g_heard.push_back(m_name + ".began");
        if (onBegan) {
            // The hook runs before the claim is returned, so a handler removed here is already
            // unregistered when the dispatcher receives its answer. The object must outlive the
            // hook, because m_claims is read afterwards.
            onBegan(touch);
        }
        return m_claims;
    }
    void onTouchMoved(Touch*) override { g_heard.push_back(m_name + ".moved"); }
    void onTouchEnded(Touch* touch) override
    {
        g_heard.push_back(m_name + ".ended");
        if (onEnded) {
            // The hook may drop the last outside reference to this handler. Since the hook is
            // itself a member, the object has to survive until the call returns.
            onEnded(touch);
        }
    }
    void onTouchCancelled(Touch*) override { g_heard.push_back(m_name + ".cancelled"); }

    std::function<void(Touch*)> onBegan;
    std::function<void(Touch*)> onEnded;

private:
    std::string m_name;
    bool m_claims;
};

// Standard handler that logs one entry per call, with the finger IDs in the order received, such
// as "all.began[3,5]". This shows both the grouping and the order of fingers within an event.
class AllAtOnce : public Ref, public StandardTouchDelegate {
public:
    explicit AllAtOnce(std::string name) : m_name(std::move(name)) {}

    void onTouchesBegan(const std::vector<Touch*>& t) override { record("began", t); }
    void onTouchesMoved(const std::vector<Touch*>& t) override { record("moved", t); }
    void onTouchesEnded(const std::vector<Touch*>& t) override { record("ended", t); }
    void onTouchesCancelled(const std::vector<Touch*>& t) override { record("cancelled", t); }

private:
    void record(const char* phase, const std::vector<Touch*>& touches)
    {
        std::string ids;
        for (Touch* t : touches) {
            ids += (ids.empty() ? "" : ",") + std::to_string(t->getID());
        }
        g_heard.push_back(m_name + "." + phase + "[" + ids + "]");
    }
    std::string m_name;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::resetEngine();
        // Cleared after the reset, so whatever handlers log while the engine is being reset stays
        // out of the test.
        g_heard.clear();
    }
    void TearDown() override { engine::resetEngine(); }

    TouchDispatcher* dispatcher() { return TouchDispatcher::getInstance(); }
    // Feeds one finger per event. Tests that need several fingers in the same event call
    // dispatchTouches directly.
    TouchInjector inject;
};

// One handler to register. claims is the answer to onTouchBegan and swallows is passed at
// registration; both are used for targeted handlers and ignored when targeted is false.
struct HandlerSpec {
    std::string name;
    bool targeted;
    int priority;
    bool claims;
    bool swallows;
};

struct OrderCase {
    const char* title;
    std::vector<HandlerSpec> handlers; // in registration order
    const char* expected;              // what one tap of finger 1 is heard as
};

TEST_F(TouchDispatcherTest, OrderClaimsAndSwallowingFollowPriorityAndKind)
{
    // Take "claimed without swallowing": a (priority 1) claims, but the touch goes on to b
    // (priority 2), which claims and swallows it, so s hears nothing. The lift then goes to both
    // claimers in the same order: a.ended b.ended. A targeted handler that does not claim logs
    // began and no ended.
    const std::vector<OrderCase> cases = {
        {"lower value first, whatever the registration order",
         {{"a", true, 10, false, true}, {"b", true, -5, false, true}, {"c", true, 0, false, true}},
         "b.began c.began a.began"},
        {"equal priorities: the later registered goes first",
         {{"first", true, 0, false, true}, {"second", true, 0, false, true}, {"third", true, 0, false, true}},
         "third.began second.began first.began"},
        {"targeted before standard even at a higher value",
         {{"s", false, -1000, false, false}, {"t", true, 1000, false, true}},
         "t.began s.began[1] s.ended[1]"},
        {"a swallowed touch reaches no later targeted or standard handler",
         {{"low", true, 5, true, true}, {"top", true, 1, true, true}, {"s", false, 0, false, false}},
         "top.began top.ended"},
        {"a touch not claimed reaches the next handler",
         {{"second", true, 2, true, true}, {"first", true, 1, false, true}, {"s", false, 0, false, false}},
         "first.began second.began second.ended"},
        {"claimed without swallowing: later handlers and standard ones still get it",
         {{"b", true, 2, true, true}, {"a", true, 1, true, false}, {"s", false, 0, false, false}},
         "a.began b.began a.ended b.ended"},
        {"claimed without swallowing by all: standard handlers see it",
         {{"a", true, 1, true, false}, {"s2", false, 5, false, false}, {"s1", false, 0, false, false}},
         "a.began s1.began[1] s2.began[1] a.ended s1.ended[1] s2.ended[1]"},
        {"the dialog at the lowest value blocks the layer beneath",
         {{"layer", true, 0, true, true},
          {"menu", true, -128, false, true},
          {"box", true, std::numeric_limits<int>::min() + 1, true, true},
          {"boxMenu", true, std::numeric_limits<int>::min(), false, true}},
         "boxMenu.began box.began box.ended"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.title);
        dispatcher()->reset();
        // Handlers from the previous case are released when its keep vector goes out of scope,
        // after that case's closing clear. Their destroyed entries are still in the log here and
        // would otherwise precede this case's first entry.
        g_heard.clear();
        // Owns the handlers for the length of the case. Registration does not keep them alive, so
        // without this they would be destroyed, and unregistered, before the tap.
        std::vector<RefPtr<Ref>> keep;
        for (const HandlerSpec& h : c.handlers) {
            if (h.targeted) {
                auto d = makeRef<OneByOne>(h.name, h.claims);
                ASSERT_TRUE(dispatcher()->addTargetedDelegate(d.get(), h.priority, h.swallows));
                keep.push_back(d);
            } else {
                auto d = makeRef<AllAtOnce>(h.name);
                ASSERT_TRUE(dispatcher()->addStandardDelegate(d.get(), h.priority));
                keep.push_back(d);
            }
        }
        inject.begin(1, {10, 10});
        inject.end(1, {10, 10});
        EXPECT_EQ(heard(), c.expected);
        dispatcher()->reset();
        g_heard.clear();
    }
}

TEST_F(TouchDispatcherTest, RegistrationRefusesNullAndDuplicates)
{
    auto t = makeRef<OneByOne>("t", true);
    auto s = makeRef<AllAtOnce>("s");
    EXPECT_FALSE(dispatcher()->addTargetedDelegate(nullptr, 0, true));
    EXPECT_FALSE(dispatcher()->addStandardDelegate(nullptr, 0));
    EXPECT_TRUE(dispatcher()->addTargetedDelegate(t.get(), 0, true));
    // The delegate alone decides what counts as a duplicate: a different priority or swallow flag
    // does not make a second registration acceptable.
    EXPECT_FALSE(dispatcher()->addTargetedDelegate(t.get(), -7, false));
    EXPECT_TRUE(dispatcher()->addStandardDelegate(s.get(), 0));
    EXPECT_FALSE(dispatcher()->addStandardDelegate(s.get(), 3));
    EXPECT_TRUE(dispatcher()->removeDelegate(t.get()));
    EXPECT_FALSE(dispatcher()->removeDelegate(t.get()));
    EXPECT_FALSE(dispatcher()->isRegistered(t.get()));
    EXPECT_TRUE(dispatcher()->isRegistered(s.get()));
}

TEST_F(TouchDispatcherTest, OnlyClaimedTouchesAreFollowedAndStandardHandlersGetTheFreeOnesInOrder)
{
    // Claims only fingers that land on the left half.
    struct LeftHalf : OneByOne {
        // The false passed to the base has no effect on claiming, because the override below
        // returns its own answer and calls the base just for its log entry.
        LeftHalf() : OneByOne("left", false) {}
        bool onTouchBegan(Touch* touch) override
        {
            OneByOne::onTouchBegan(touch);
            // With the fingers used here, x = 20 (finger 4) is claimed, while 200 and 300 (fingers
            // 3 and 5) stay free for the standard handler.
            return touch->getLocation().x < 160;
        }
    };
    auto left = makeRef<LeftHalf>();
    auto all = makeRef<AllAtOnce>("all");
    dispatcher()->addTargetedDelegate(left.get(), 0, true);
    dispatcher()->addStandardDelegate(all.get(), 0);

    dispatcher()->dispatchTouches(TouchPhase::Began, {{3, {200, 50}}, {4, {20, 50}}, {5, {300, 50}}});
    // Fingers are listed in a different order from the landing. The standard handler gets [5,3],
    // so the free fingers follow the order of the current event, not the order in which they came
    // down.
    dispatcher()->dispatchTouches(TouchPhase::Moved, {{4, {25, 55}}, {5, {305, 55}}, {3, {205, 55}}});
    dispatcher()->dispatchTouches(TouchPhase::Ended, {{3, {205, 55}}, {4, {25, 55}}, {5, {305, 55}}});
    EXPECT_EQ(heard(), "left.began left.began left.began all.began[3,5] "
                       "left.moved all.moved[5,3] "
                       "left.ended all.ended[3,5]");
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, TouchKeepsItsStartPreviousLocationAndDelta)
{
    // Holds a reference to the touch so that its location can still be read after the lift, when
    // the dispatcher no longer lists it as active.
    std::vector<RefPtr<Touch>> seen;
    auto h = makeRef<OneByOne>("h", true);
    h->onBegan = [&](Touch* t) { seen.emplace_back(t); };
    dispatcher()->addTargetedDelegate(h.get(), 0, true);

    inject.begin(7, {10, 20});
    ASSERT_EQ(seen.size(), 1u);
    Touch* t = seen[0].get();
    EXPECT_EQ(t->getID(), 7);
    EXPECT_EQ(t->getPreviousLocation(), Vec2(10, 20));
    EXPECT_EQ(t->getDelta(), Vec2(0, 0));
    inject.move(7, {15, 18});
    inject.move(7, {30, 28});
    EXPECT_EQ(t->getLocation(), Vec2(30, 28));
    EXPECT_EQ(t->getPreviousLocation(), Vec2(15, 18));
    EXPECT_EQ(t->getStartLocation(), Vec2(10, 20));
    // The delta is measured from the previous report, not from the start: (30,28) - (15,18) =
    // (15,10), whereas the distance from the start would be (20,8).
    EXPECT_EQ(t->getDelta(), Vec2(15, 10));
    EXPECT_EQ(dispatcher()->getActiveTouch(7), t);
    inject.end(7, {31, 29});
    // The lift carries its own position, which is stored in the touch even though the finger is no
    // longer active.
    EXPECT_EQ(t->getLocation(), Vec2(31, 29));
    EXPECT_EQ(dispatcher()->getActiveTouch(7), nullptr);
}

TEST_F(TouchDispatcherTest, HandlerRemovingItselfInItsOwnHandlerStaysAliveUntilTheEventIsDelivered)
{
    // The extra unique_ptr lets the hook release the last reference from inside the handler. From
    // then on the test has only the raw pointer box.
    auto owner = std::make_unique<RefPtr<OneByOne>>(makeRef<OneByOne>("box", true));
    auto beneath = makeRef<OneByOne>("beneath", true);
    auto all = makeRef<AllAtOnce>("all");
    OneByOne* box = owner->get();
    box->onEnded = [&](Touch*) {
        // The box's button closes the box: it unregisters and its last owner lets go of it.
        dispatcher()->removeDelegate(box);
        // The running lambda is stored inside the box, so freeing the box at this point would
        // destroy the code's own captures. The dispatcher has to hold the box until delivery
        // finishes, which is why "closed" comes before "box.destroyed".
        owner.reset();
        g_heard.push_back("closed");
    };
    dispatcher()->addTargetedDelegate(beneath.get(), 1, true);
    // The box claims without swallowing, so beneath claims the same finger and must still hear the
    // lift after the box has gone. Beneath does swallow, which keeps the standard handler silent.
    dispatcher()->addTargetedDelegate(box, 0, false);
    dispatcher()->addStandardDelegate(all.get(), 0);

    inject.begin(1, {5, 5});
    inject.end(1, {5, 5});
    // The box is freed only after every handler heard the lift.
    EXPECT_EQ(heard(), "box.began beneath.began box.ended closed beneath.ended box.destroyed");
    g_heard.clear();
    inject.tap({5, 5});
    EXPECT_EQ(heard(), "beneath.began beneath.ended");
}

TEST_F(TouchDispatcherTest, ChangesDuringAnEventApplyToLaterHandlersAndLaterEvents)
{
    auto first = makeRef<OneByOne>("first", false);
    auto second = makeRef<OneByOne>("second", true);
    auto added = makeRef<OneByOne>("added", true);
    auto all = makeRef<AllAtOnce>("all");
    first->onBegan = [&](Touch*) {
        // Removing a later handler keeps it out of this very event; an added one waits for the next.
        dispatcher()->removeDelegate(second.get());
        dispatcher()->addTargetedDelegate(added.get(), -1, true);
    };
    dispatcher()->addTargetedDelegate(second.get(), 1, true);
    dispatcher()->addTargetedDelegate(first.get(), 0, true);
    dispatcher()->addStandardDelegate(all.get(), 0);

    inject.begin(1, {5, 5});
    inject.end(1, {5, 5});
    // With second removed and first not claiming, finger 1 stays free and reaches the standard
    // handler. The added handler did not claim it, so it does not hear the lift either.
    EXPECT_EQ(heard(), "first.began all.began[1] all.ended[1]");
    g_heard.clear();
    first->onBegan = nullptr;
    inject.begin(2, {5, 5});
    inject.end(2, {5, 5});
    // At priority -1 the added handler now comes before first at 0. It claims and swallows finger
    // 2, so neither first nor the standard handler hears it.
    EXPECT_EQ(heard(), "added.began added.ended");
}

TEST_F(TouchDispatcherTest, ClaimerThatUnregistersWhileAnsweringIsNotFollowedButStillSwallows)
{
    auto closer = makeRef<OneByOne>("closer", true);
    auto beneath = makeRef<OneByOne>("beneath", true);
    auto all = makeRef<AllAtOnce>("all");
    // A screen that closes as soon as it is touched.
    closer->onBegan = [&](Touch*) { dispatcher()->removeDelegate(closer.get()); };
    dispatcher()->addStandardDelegate(all.get(), 0);
    dispatcher()->addTargetedDelegate(beneath.get(), 1, true);
    dispatcher()->addTargetedDelegate(closer.get(), 0, true);
    inject.begin(1, {0, 0});
    inject.move(1, {1, 1});
    inject.end(1, {1, 1});
    // The answer still counts although the registration has gone: finger 1 stays hidden from
    // beneath and all through its move and lift, and closer hears nothing more.
    EXPECT_EQ(heard(), "closer.began");
}

TEST_F(TouchDispatcherTest, SwallowedFingerStaysHiddenAfterItsClaimerIsGone)
{
    auto claimer = makeRef<OneByOne>("claimer", true);
    auto all = makeRef<AllAtOnce>("all");
    dispatcher()->addStandardDelegate(all.get(), 0);
    dispatcher()->addTargetedDelegate(claimer.get(), 0, true);
    inject.begin(1, {0, 0});
    // Removal happens between events here, not during an answer. The swallowed state belongs to
    // the finger, so its later reports are not handed to the standard handler.
    dispatcher()->removeDelegate(claimer.get());
    inject.move(1, {1, 1});
    inject.end(1, {1, 1});
    EXPECT_EQ(heard(), "claimer.began");
    // A finger with no handler left is still tracked until it lifts, and then forgotten.
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, BadFingerReportsAreLoggedAndRecoveredFrom)
{
    quilltest::LogCapture log;
    auto h = makeRef<OneByOne>("h", true);
    dispatcher()->addTargetedDelegate(h.get(), 0, true);

    inject.move(9, {1, 1});
    inject.end(9, {1, 1});
    EXPECT_EQ(heard(), "");
    // One message for each report about finger 9, which had not landed; neither report reaches a
    // handler.
    EXPECT_EQ(log.count(), 2u);
    EXPECT_TRUE(log.contains("not down"));

    // A finger that begins again without having lifted ends the earlier one first.
    log.clear();
    inject.begin(1, {1, 1});
    inject.begin(1, {2, 2});
    EXPECT_EQ(heard(), "h.began h.cancelled h.began");
    EXPECT_EQ(log.count(), 1u);
    // The second landing replaces the first, so finger 1 is counted once and remains down for the
    // next step.
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 1u);

    // The same finger twice in one event counts once.
    g_heard.clear();
    dispatcher()->dispatchTouches(TouchPhase::Began, {{4, {0, 0}}, {4, {3, 3}}});
    EXPECT_EQ(heard(), "h.began");
    // The first of the two reports wins: the location stays (0,0) and (3,3) is dropped.
    EXPECT_EQ(dispatcher()->getActiveTouch(4)->getLocation(), Vec2(0, 0));
}

TEST_F(TouchDispatcherTest, PausedDispatchIgnoresNewFingersButFollowsThoseDown)
{
    quilltest::LogCapture log;
    auto h = makeRef<OneByOne>("h", true);
    dispatcher()->addTargetedDelegate(h.get(), 0, true);
    inject.begin(1, {0, 0});
    dispatcher()->setDispatchEvents(false);
    inject.begin(2, {0, 0});
    inject.move(2, {1, 0});
    dispatcher()->setDispatchEvents(true);
    // Finger 2 landed during the pause, so its lift is dropped even though dispatch is on again.
    // Finger 1 was claimed before the pause and still gets its lift.
    inject.end(2, {0, 0});
    inject.end(1, {0, 0});
    EXPECT_EQ(heard(), "h.began h.ended");
    // The ignored finger is not a bad report.
    EXPECT_EQ(log.count(), 0u);
    g_heard.clear();
    inject.tap({0, 0});
    EXPECT_EQ(heard(), "h.began h.ended");
}

TEST_F(TouchDispatcherTest, CancelAllTouchesCancelsEveryFingerDown)
{
    auto left = makeRef<OneByOne>("left", true);
    auto all = makeRef<AllAtOnce>("all");
    dispatcher()->addStandardDelegate(all.get(), 0);
    // Registered without swallowing, so each finger is held by the targeted handler and also seen
    // by the standard one, and both have to be told of the cancellation.
    dispatcher()->addTargetedDelegate(left.get(), 0, false);
    inject.begin(1, {0, 0});
    inject.begin(2, {9, 9});
    g_heard.clear();
    dispatcher()->cancelAllTouches();
    // The targeted handler gets one call per finger, and then the standard handler gets a single
    // call with both.
    EXPECT_EQ(heard(), "left.cancelled left.cancelled all.cancelled[1,2]");
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, DestroyedHandlerUnregistersItself)
{
    {
        auto h = makeRef<OneByOne>("gone", true);
        dispatcher()->addTargetedDelegate(h.get(), 0, true);
    }
    // Drops the "gone.destroyed" entry logged at the end of the scope above. The tap must then
    // find no handler: an entry here would mean the dispatcher had kept the registration or the
    // object.
    g_heard.clear();
    inject.tap({0, 0});
    EXPECT_EQ(heard(), "");
}

} // namespace
