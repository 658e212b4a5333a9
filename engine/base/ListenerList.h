// An ordered list of listeners that may be changed while it is being walked: the one mechanism
// behind every "call everybody who registered" loop of the engine and the game (scheduled updates,
// touch handlers, notifications, game-logic observers, the menu host's observers).
//
// Rules, the same for every user:
// - A listener removed during a walk is never called again, not even later in that walk (its
//   entry becomes a tombstone that the walk skips).
// - A listener added during a walk is first heard from the next walk (it waits in a side list).
// - Walks may nest (a listener may trigger another walk of the same list); tombstones are dropped
//   and newcomers merged only when the outermost walk ends.
// - Entries carry an order key (a priority); lower keys are walked first. Among equal keys, older
//   entries go first by default, or newer ones first when the list is built with `NewerFirst`.
//
// A steady list (nothing added or removed) walks without allocating, and a walk over a list whose
// storage has room allocates nothing either, so per-frame walks cost no heap traffic.
//
// Elements that leave the list are destroyed only once the list is consistent again, outside any
// walk and outside its own bookkeeping, so an element whose destructor changes the list (a timer's
// call-back holding the last reference to a node that unschedules itself) is safe.
//
// Duplicates are refused through `operator==` on the element, so a pointer is registered at most
// once and a struct element compares by whatever identifies it (a target, a key). Main thread
// only: the list has no lock.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

enum class ListenerTies { OlderFirst, NewerFirst };

template <typename T> class ListenerList {
public:
    explicit ListenerList(ListenerTies ties = ListenerTies::OlderFirst) : m_ties(ties) {}
    // Empties the list first, so elements whose destructors reach back into it find it empty.
    ~ListenerList() { clear(); }
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    // Adds `value` with order key `order`; false, changing nothing, when an equal live element is
    // already registered.
    bool add(T value, int order = 0)
    {
        if (findLive(value)) {
            return false;
        }
        Entry entry{std::move(value), order, true};
        if (m_walking > 0) {
            ++m_liveCount;
            m_pending.push_back(std::move(entry));
        } else {
            insertSorted(std::move(entry));
        }
        return true;
    }

    // Removes the element equal to `value`; false when there is none.
    bool remove(const T& value)
    {
        return removeIf([&](const T& candidate) { return candidate == value; }) > 0;
    }

    // Removes every live element for which `pred` answers true; answers how many.
    template <typename Pred> std::size_t removeIf(Pred&& pred)
    {
        std::size_t removed = 0;
        for (auto* list : {&m_entries, &m_pending}) {
            for (Entry& entry : *list) {
                if (entry.live && pred(static_cast<const T&>(entry.value))) {
                    entry.live = false;
                    ++removed;
                }
            }
        }
        if (removed > 0) {
            m_liveCount -= removed;
            m_hasTombstones = true;
            if (m_walking == 0) {
                settle();
            }
        }
        return removed;
    }

    void clear()
    {
        removeIf([](const T&) { return true; });
    }

    // Calls `visit(T&)` on every live element in order; elements added meanwhile are not visited.
    template <typename Visit> void forEach(Visit&& visit)
    {
        forEachUntil([&](T& value) {
            visit(value);
            return false;
        });
    }

    // Like `forEach`, but stops at the first element for which `visit` answers true, and answers
    // whether it stopped (a swallowed touch, say).
    template <typename Visit> bool forEachUntil(Visit&& visit)
    {
        Hold walk(*this);
        // m_entries does not grow or shrink during a walk (newcomers wait in m_pending), so
        // indices and references stay valid however the listeners change the list.
        const std::size_t count = m_entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& entry = m_entries[i];
            if (entry.live && visit(entry.value)) {
                return true;
            }
        }
        return false;
    }

    // The live element for which `pred` answers true (newcomers included), or null.
    template <typename Pred> T* find(Pred&& pred)
    {
        for (auto* list : {&m_entries, &m_pending}) {
            for (Entry& entry : *list) {
                if (entry.live && pred(static_cast<const T&>(entry.value))) {
                    return &entry.value;
                }
            }
        }
        return nullptr;
    }
    template <typename Pred> const T* find(Pred&& pred) const
    {
        return const_cast<ListenerList*>(this)->find(std::forward<Pred>(pred));
    }

    // How many live elements (newcomers included) `pred` answers true for.
    template <typename Pred> std::size_t countIf(Pred&& pred) const
    {
        std::size_t count = 0;
        for (const auto* list : {&m_entries, &m_pending}) {
            for (const Entry& entry : *list) {
                if (entry.live && pred(entry.value)) {
                    ++count;
                }
            }
        }
        return count;
    }

    // Whether `element`, a reference a walk or `find` handed out, is still registered: false once
    // it was removed, even when an equal element was added again since (that one is another entry).
    bool isLive(const T& element) const
    {
        for (const auto* list : {&m_entries, &m_pending}) {
            for (const Entry& entry : *list) {
                if (&entry.value == &element) {
                    return entry.live;
                }
            }
        }
        return false;
    }

    // Holds the list as a walk does, without visiting anything: while the returned guard lives,
    // removals leave tombstones and additions wait for its end. For users whose one "event" is
    // several walks (a touch delivered finger by finger, a frame of updates then timers), so that
    // what is added anywhere during the event is first heard from the next event.
    class Hold {
    public:
        explicit Hold(ListenerList& list) : m_list(list) { ++m_list.m_walking; }
        ~Hold()
        {
            if (--m_list.m_walking == 0) {
                m_list.settle();
            }
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        ListenerList& m_list;
    };
    [[nodiscard]] Hold hold() { return Hold(*this); }

    bool contains(const T& value) const { return findLive(value) != nullptr; }
    // Live elements, newcomers of a running walk included.
    std::size_t size() const { return m_liveCount; }
    bool empty() const { return m_liveCount == 0; }
    bool isWalking() const { return m_walking > 0; }

private:
    struct Entry {
        T value;
        int order;
        bool live;
    };

    const T* findLive(const T& value) const
    {
        for (const auto* list : {&m_entries, &m_pending}) {
            for (const Entry& entry : *list) {
                if (entry.live && entry.value == value) {
                    return &entry.value;
                }
            }
        }
        return nullptr;
    }

    void insertSorted(Entry entry)
    {
        ++m_liveCount;
        auto at = m_ties == ListenerTies::OlderFirst
                      ? std::upper_bound(m_entries.begin(), m_entries.end(), entry.order,
                                         [](int order, const Entry& e) { return order < e.order; })
                      : std::lower_bound(m_entries.begin(), m_entries.end(), entry.order,
                                         [](const Entry& e, int order) { return e.order < order; });
        m_entries.insert(at, std::move(entry));
    }

    // Drops tombstones and merges newcomers, once nothing walks the list. The values of dropped
    // entries are moved aside first and destroyed last, when the list is consistent: a destructor
    // may then add or remove elements (even settling the list again) like any other caller.
    void settle()
    {
        if (m_hasTombstones) {
            m_hasTombstones = false;
            for (auto* list : {&m_entries, &m_pending}) {
                for (Entry& entry : *list) {
                    if (!entry.live) {
                        m_dropped.push_back(std::move(entry.value));
                    }
                }
            }
            m_entries.erase(
                std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.live; }),
                m_entries.end());
        }
        if (!m_pending.empty()) {
            for (Entry& entry : m_pending) {
                if (entry.live) {
                    --m_liveCount; // insertSorted counts it again
                    insertSorted(std::move(entry));
                }
            }
            m_pending.clear();
        }
        // One at a time from the back, each out of the vector before it is destroyed, so that a
        // destructor that settles the list again drains the rest without double destruction.
        while (!m_dropped.empty()) {
            [[maybe_unused]] T gone = std::move(m_dropped.back());
            m_dropped.pop_back();
        }
    }

    std::vector<Entry> m_entries;
    // Added during a walk; merged into m_entries when the outermost walk ends.
    std::vector<Entry> m_pending;
    // Values of removed entries waiting to be destroyed at the end of `settle`.
    std::vector<T> m_dropped;
    ListenerTies m_ties;
    std::size_t m_liveCount = 0;
    int m_walking = 0;
    bool m_hasTombstones = false;
};

} // namespace engine
