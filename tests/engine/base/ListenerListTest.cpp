/*
 * Tests a listener list that can be changed while it is being walked. A walk records the values it
 * hears, and a second walk shows the order once the changes have settled. Removals take effect at
 * once, while additions wait until the outermost walk or hold has ended. Other tests cover
 * ordering by key, duplicates by equality, element destructors that reach back into the list, and
 * allocations, which a counting allocator measures.
 */
#include "engine/base/ListenerList.h"

#define QUILLTEST_COUNTING_ALLOCATOR // this executable counts its allocations
#include "CountingAllocator.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using engine::ListenerList;
using engine::ListenerTies;

namespace {

using IntList = ListenerList<int>;

// Gives the values one walk calls, in order. Run inside another walk or a hold, it skips removed
// elements and leaves out those still waiting.
std::vector<int> walk(IntList& list)
{
    std::vector<int> seen;
    list.forEach([&](int value) { seen.push_back(value); });
    return seen;
}

struct ChangeCase {
    const char* name;
    // Done once, when the walk reaches element `at` (the list holds 1, 2, 3, all with key 0).
    int at;
    // Runs inside the callback and gets the list as an argument, since the loop builds a new list
    // for each case.
    std::function<void(IntList&)> change;
    // What the walk that makes the change hears; secondWalk is a new walk after that one has
    // ended.
    std::vector<int> firstWalk;
    std::vector<int> secondWalk;
    // Read right after the change, with the walk still running: waiting newcomers count, removed
    // elements do not.
    std::size_t sizeAfterChange;
};

TEST(ListenerList, ChangesDuringAWalkFollowTheRules)
{
    const std::vector<ChangeCase> cases = {
        {"a later element removed is not called, even later in the walk",
         1,
         [](IntList& l) { EXPECT_TRUE(l.remove(3)); },
         {1, 2},
         {1, 2},
         2},
        {"an element removing itself finishes its call and is gone",
         2,
         [](IntList& l) { EXPECT_TRUE(l.remove(2)); },
         {1, 2, 3},
         {1, 3},
         2},
        {"an earlier element removed was already called",
         3,
         [](IntList& l) { EXPECT_TRUE(l.remove(1)); },
         {1, 2, 3},
         {2, 3},
         2},
        {"an element added is first heard in the next walk",
         1,
         [](IntList& l) { EXPECT_TRUE(l.add(4)); },
         {1, 2, 3},
         {1, 2, 3, 4},
         4},
        {"an added element with a low key waits too, then goes first",
         3,
         [](IntList& l) { EXPECT_TRUE(l.add(0, -5)); },
         {1, 2, 3},
         {0, 1, 2, 3},
         4},
        {"removed then re-added is a new entry: skipped now, heard last next time",
         1,
         [](IntList& l) {
             // The old entry for 2 is dead for this walk, and the re-added 2 waits as a new entry
             // behind 3. So this walk hears 1, 3 and the next one 1, 3, 2.
             EXPECT_TRUE(l.remove(2));
             EXPECT_TRUE(l.add(2));
         },
         {1, 3},
         {1, 3, 2},
         3},
        {"added then removed in the same walk is never heard",
         1,
         [](IntList& l) {
             // 4 is still waiting when it is removed, so remove has to reach newcomers as well as
             // the elements being walked.
             EXPECT_TRUE(l.add(4));
             EXPECT_TRUE(l.remove(4));
         },
         {1, 2, 3},
         {1, 2, 3},
         3},
        {"a duplicate of a live element is refused during a walk",
         1,
         [](IntList& l) {
             EXPECT_FALSE(l.add(3));
             EXPECT_TRUE(l.add(4));
             EXPECT_FALSE(l.add(4)); // a waiting newcomer counts as registered
         },
         {1, 2, 3},
         {1, 2, 3, 4},
         4},
        {"clear during a walk stops it", 1, [](IntList& l) { l.clear(); }, {1}, {}, 0},
        {"removeIf during a walk",
         1,
         [](IntList& l) { EXPECT_EQ(l.removeIf([](int v) { return v >= 2; }), 2u); },
         {1},
         {1},
         1},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        IntList list;
        for (int v : {1, 2, 3}) {
            ASSERT_TRUE(list.add(v));
        }
        std::vector<int> seen;
        list.forEach([&](int value) {
            seen.push_back(value);
            EXPECT_TRUE(list.isWalking());
            // Each value is heard at most once in this walk, so the change runs a single time. The
            // size is checked before the walk ends, when nothing has settled yet.
            if (value == c.at) {
                c.change(list);
                EXPECT_EQ(list.size(), c.sizeAfterChange);
            }
        });
        EXPECT_FALSE(list.isWalking());
        EXPECT_EQ(seen, c.firstWalk);
        EXPECT_EQ(walk(list), c.secondWalk);
        // After settling, the size must match what a walk visits; a leftover removed entry or a
        // lost newcomer would show here.
        EXPECT_EQ(list.size(), c.secondWalk.size());
    }
}

TEST(ListenerList, NestedWalksSettleOnlyWhenTheOutermostEnds)
{
    IntList list;
    for (int v : {1, 2, 3}) {
        list.add(v);
    }
    std::vector<int> outer;
    std::vector<int> firstInner;
    std::vector<int> secondInner;
    list.forEach([&](int value) {
        outer.push_back(value);
        // The inner walks start from the first outer call alone. Without this return the call for
        // 2 would nest again and append to firstInner.
        if (value != 1) {
            return;
        }
        list.forEach([&](int inner) {
            firstInner.push_back(inner);
            if (inner == 2) {
                // Removing 3 here silences it for the inner and the outer walk alike, though
                // neither has reached it yet.
                list.remove(3);
                list.add(4);
            }
        });
        // The inner walk has ended but the outer one still runs: 3 stays a tombstone, 4 waits.
        EXPECT_TRUE(list.isWalking());
        // Even a walk started after the change hears just 1 and 2. The size is already 3, for 1, 2
        // and the waiting 4, so size and visits may differ until the outer walk ends.
        secondInner = walk(list);
        EXPECT_TRUE(list.contains(4));
        EXPECT_FALSE(list.contains(3));
        EXPECT_EQ(list.size(), 3u);
    });
    EXPECT_EQ(firstInner, (std::vector<int>{1, 2}));
    EXPECT_EQ(secondInner, (std::vector<int>{1, 2}));
    EXPECT_EQ(outer, (std::vector<int>{1, 2}));
    EXPECT_EQ(walk(list), (std::vector<int>{1, 2, 4}));
}

TEST(ListenerList, HoldDefersChangesLikeAWalk)
{
    IntList list;
    list.add(1);
    list.add(2);
    {
        // The hold lasts as long as this object: the list reports a walk while it exists, and
        // leaving the scope lets the waiting additions in.
        auto hold = list.hold();
        EXPECT_TRUE(list.isWalking());
        list.add(3);
        // Takes effect at once even under a hold, unlike the addition above it.
        list.remove(1);
        EXPECT_EQ(walk(list), (std::vector<int>{2})); // a walk inside the hold: 3 still waits
    }
    EXPECT_FALSE(list.isWalking());
    EXPECT_EQ(walk(list), (std::vector<int>{2, 3}));
}

struct TieCase {
    const char* name;
    // Orders elements with equal keys; lower keys come first under either policy.
    ListenerTies ties;
    // (value, key) pairs added in this order; those after `addedDuringWalkFrom` are added while a
    // walk runs.
    std::vector<std::pair<int, int>> adds;
    // Index of the first pair added inside the walk; adds.size() means that none are.
    std::size_t addedDuringWalkFrom;
    std::vector<int> expected;
};

TEST(ListenerList, LowerKeysFirstAndTiesByPolicy)
{
    // The keys form three groups: 2, 5 at -1, then 1, 3, 6, 7 at 0, then 4 at 5. Older first keeps
    // each group in the order of adding. Newer first reverses each group, giving 5 2, 7 6 3 1 and
    // 4, but leaves the groups themselves in place.
    const std::vector<std::pair<int, int>> adds = {{1, 0}, {2, -1}, {3, 0}, {4, 5}, {5, -1}, {6, 0}, {7, 0}};
    const std::vector<TieCase> cases = {
        {"older first", ListenerTies::OlderFirst, adds, adds.size(), {2, 5, 1, 3, 6, 7, 4}},
        {"newer first", ListenerTies::NewerFirst, adds, adds.size(), {5, 2, 7, 6, 3, 1, 4}},
        {"older first, the last two added during a walk",
         ListenerTies::OlderFirst,
         adds,
         5,
         {2, 5, 1, 3, 6, 7, 4}},
        {"newer first, the last two added during a walk",
         ListenerTies::NewerFirst,
         adds,
         5,
         {5, 2, 7, 6, 3, 1, 4}},
    };
    for (const TieCase& c : cases) {
        SCOPED_TRACE(c.name);
        IntList list(c.ties);
        for (std::size_t i = 0; i < c.addedDuringWalkFrom && i < c.adds.size(); ++i) {
            ASSERT_TRUE(list.add(c.adds[i].first, c.adds[i].second));
        }
        bool added = false;
        list.forEach([&](int) {
            // The callback runs for each element, but the late pairs may go in just once: a second
            // add of 6 would be refused as a duplicate and fail the assertion.
            if (added) {
                return;
            }
            added = true;
            for (std::size_t i = c.addedDuringWalkFrom; i < c.adds.size(); ++i) {
                ASSERT_TRUE(list.add(c.adds[i].first, c.adds[i].second));
            }
        });
        // Late additions must end up where early ones would. 6 and 7 join the key 0 group ahead of
        // 4, so the expected order is the same with and without a walk.
        EXPECT_EQ(walk(list), c.expected);
    }
}

// An element whose equality ignores a field, so the label tells which of two equal elements the
// list kept.
struct Subscription {
    int target;
    std::string label;
    // What identifies a subscription: its target, not its label.
    bool operator==(const Subscription& other) const { return target == other.target; }
};

TEST(ListenerList, DuplicatesAreRefusedByEquality)
{
    ListenerList<Subscription> list;
    EXPECT_TRUE(list.add({1, "first"}));
    // Target 1 is already registered. The refusal must also leave the stored element alone, which
    // the label "first" confirms below.
    EXPECT_FALSE(list.add({1, "second"}));
    EXPECT_TRUE(list.add({2, "other"}));
    EXPECT_EQ(list.size(), 2u);
    const Subscription* found = list.find([](const Subscription& s) { return s.target == 1; });
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->label, "first");
    EXPECT_TRUE(list.contains({1, "any label"}));
    EXPECT_FALSE(list.remove({3, ""}));
    EXPECT_TRUE(list.remove({1, ""}));
    // Once removed, target 1 is accepted again, and countIf must find one entry for it, not an old
    // one beside the new.
    EXPECT_TRUE(list.add({1, "again"}));
    EXPECT_EQ(list.countIf([](const Subscription& s) { return s.target == 1; }), 1u);
}

TEST(ListenerList, ForEachUntilStopsAtTheFirstYes)
{
    IntList list;
    for (int v : {1, 2, 3, 4}) {
        list.add(v);
    }
    std::vector<int> seen;
    // A true from the callback ends the walk and becomes the result. The element that says yes has
    // been called by then, so 2 is recorded and 3 is not.
    EXPECT_TRUE(list.forEachUntil([&](int value) {
        seen.push_back(value);
        return value == 2;
    }));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    seen.clear();
    EXPECT_FALSE(list.forEachUntil([&](int value) {
        seen.push_back(value);
        return false;
    }));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    // Stopping early still settles what the walk changed.
    EXPECT_TRUE(list.forEachUntil([&](int value) {
        // The callback says yes at 1, so this runs once: 4 goes, and 5 waits and then joins behind
        // 3.
        list.remove(4);
        list.add(5);
        return value == 1;
    }));
    EXPECT_FALSE(list.isWalking());
    EXPECT_EQ(walk(list), (std::vector<int>{1, 2, 3, 5}));
}

TEST(ListenerList, IsLiveTellsAWalkWhetherItsOwnElementWasRemoved)
{
    IntList list;
    list.add(1);
    list.add(2);
    std::vector<bool> liveAfterCall;
    // The element is taken by reference because isLive asks about this very entry, not its value.
    // A copy would be a stranger, like the local one at the end.
    list.forEach([&](int& value) {
        if (value == 1) {
            list.remove(1);
            list.add(1); // an equal element again: a new entry, not this one
        }
        // False for 1, whose entry was removed even though an equal one is waiting; true for 2,
        // which was left alone.
        liveAfterCall.push_back(list.isLive(value));
    });
    EXPECT_EQ(liveAfterCall, (std::vector<bool>{false, true}));
    EXPECT_TRUE(list.contains(1));
    int stranger = 1;
    EXPECT_FALSE(list.isLive(stranger)); // equal, but not an element of the list
}

// An element whose destructor reaches back into the list it was in.
struct Reacher {
    // Not owned. The destructor calls through it, so the list must still exist whenever an element
    // with a victim or a newcomer dies.
    ListenerList<std::shared_ptr<Reacher>>* list = nullptr;
    // This share keeps the victim alive through the destructor body, since members are destroyed
    // after it. The holder's id is therefore recorded before the victim's.
    std::shared_ptr<Reacher> victim;
    std::shared_ptr<Reacher> newcomer;
    std::vector<int>* destroyed = nullptr;
    int id = 0;
    ~Reacher()
    {
        destroyed->push_back(id);
        if (victim) {
            list->remove(victim);
        }
        if (newcomer) {
            list->add(newcomer);
        }
    }
};

TEST(ListenerList, DestructorsOfDroppedElementsMayChangeTheList)
{
    for (bool duringWalk : {false, true}) {
        SCOPED_TRACE(duringWalk ? "removed during a walk" : "removed outside a walk");
        // Declared before the list, so it is destroyed after it: the elements still in the list at
        // the end write their ids here as they die.
        std::vector<int> destroyed;
        ListenerList<std::shared_ptr<Reacher>> list;
        auto make = [&](int id) {
            auto r = std::make_shared<Reacher>();
            r->list = &list;
            r->destroyed = &destroyed;
            r->id = id;
            return r;
        };
        auto a = make(1);
        auto b = make(2);
        auto c = make(3);
        a->victim = b;
        a->newcomer = make(4);
        list.add(a);
        list.add(b);
        list.add(c);
        // A plain address identifies the element without a share that would keep it alive past its
        // removal.
        Reacher* first = a.get();
        // After these resets the list is the sole owner of 1 and 3, while 2 is shared between the
        // list and the victim member of 1.
        a.reset();
        b.reset();
        c.reset();
        auto removeFirst = [&] {
            EXPECT_TRUE(list.removeIf([&](const std::shared_ptr<Reacher>& r) { return r.get() == first; }));
        };
        if (duringWalk) {
            list.forEach([&](std::shared_ptr<Reacher>& r) {
                // Waits for the last element, so 1 and 2 have been called before they are removed,
                // and 4 is left for the next walk.
                if (r->id == 3) {
                    removeFirst();
                }
            });
        } else {
            removeFirst();
        }
        // 1 went, taking 2 with it (its last owner) and bringing 4 in.
        EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
        std::vector<int> ids;
        list.forEach([&](std::shared_ptr<Reacher>& r) { ids.push_back(r->id); });
        EXPECT_EQ(ids, (std::vector<int>{3, 4}));
        EXPECT_FALSE(list.isWalking());
    }
}

TEST(ListenerList, SteadyWalksAllocateNothing)
{
    IntList list;
    for (int v = 0; v < 50; ++v) {
        // Keys 0, 1 and 2 take turns, so a newcomer with key 0 belongs in the middle of the list,
        // not at its end.
        list.add(v, v % 3);
    }
    long long visits = 0;
    // Churn during the walk (one newcomer, one removal) sizes the side storage once.
    auto churnWalk = [&] {
        // Element 0 is called once per walk, so the churn happens once. 100 comes and goes
        // unheard, and 101 waits until the walk ends and is removed below. Each round thus makes
        // 50 visits and leaves 50 elements.
        list.forEach([&](int value) {
            ++visits;
            if (value == 0) {
                list.add(100);
                list.remove(100);
                list.add(101);
            }
        });
        list.remove(101);
    };
    // A warm-up round, run before the counter is read, so that growth of the storage is not
    // charged to the measured walks.
    churnWalk();

    visits = 0;
    long long before = quilltest::heapAllocations();
    for (int i = 0; i < 100; ++i) {
        // All values are 0 or more, so each call adds 1 and the total must be 100 * 50 = 5000.
        list.forEach([&](int value) { visits += value >= 0 ? 1 : 0; });
    }
    long long steady = quilltest::heapAllocations() - before;
    EXPECT_EQ(visits, 100 * 50);
    EXPECT_EQ(steady, 0);

    // With room in its storage, a walk with changes allocates nothing either.
    visits = 0;
    before = quilltest::heapAllocations();
    for (int i = 0; i < 100; ++i) {
        churnWalk();
    }
    EXPECT_EQ(quilltest::heapAllocations() - before, 0);
    EXPECT_EQ(visits, 100 * 50);
    EXPECT_EQ(list.size(), 50u);

    // The counter does count: one growing vector allocates.
    before = quilltest::heapAllocations();
    std::vector<int> grown(64, 1);
    EXPECT_GT(quilltest::heapAllocations() - before, 0);
    EXPECT_EQ(grown.size(), 64u);
}

} // namespace
