// Dictionaries of engine objects keyed by text (`Dictionary`) or by integer (`IntDictionary`).
// Keys are listed in insertion order; setting a key that exists replaces its value in place, so it
// keeps its position. Both can be subclassed (data-table rows add fields) and deep-copied.
#pragma once

#include "engine/base/Value.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <typename Key> class OrderedDictionary : public Ref, public Copyable {
public:
    using Entry = std::pair<Key, RefPtr<Ref>>;
    // Text keys are looked up by view, so a literal key costs no allocation.
    using LookupKey = std::conditional_t<std::is_same_v<Key, std::string>, std::string_view, Key>;

    static RefPtr<OrderedDictionary> create() { return makeRef<OrderedDictionary>(); }

    std::size_t count() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // Lends the value; null when the key is absent.
    Ref* objectForKey(LookupKey key) const
    {
        std::size_t position = find(key);
        return position == npos ? nullptr : m_entries[position].second.get();
    }
    template <typename T> T* objectForKeyAs(LookupKey key) const
    {
        return dynamic_cast<T*>(objectForKey(key));
    }
    // The text of a String value, or `fallback` when absent or of another kind.
    std::string stringForKey(LookupKey key, std::string_view fallback = {}) const
    {
        auto* text = objectForKeyAs<String>(key);
        return text ? text->getString() : std::string(fallback);
    }
    bool containsKey(LookupKey key) const { return find(key) != npos; }

    // A null object removes the key.
    void setObject(const RefPtr<Ref>& object, const Key& key)
    {
        if (!object) {
            removeObjectForKey(key);
            return;
        }
        std::size_t position = find(key);
        if (position != npos) {
            RefPtr<Ref> previous = std::exchange(m_entries[position].second, object);
            return;
        }
        m_entries.emplace_back(key, object);
        if (!m_index.empty()) {
            m_index.emplace(key, m_entries.size() - 1);
        } else if (m_entries.size() > kLinearSearchLimit) {
            rebuildIndex();
        }
    }
    void removeObjectForKey(LookupKey key)
    {
        std::size_t position = find(key);
        if (position == npos) {
            return;
        }
        Entry removed = std::move(m_entries[position]);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
        if (!m_index.empty()) {
            rebuildIndex();
        }
    }
    void removeAllObjects()
    {
        std::vector<Entry> removed = std::move(m_entries);
        m_entries.clear();
        m_index.clear();
    }

    std::vector<Key> allKeys() const
    {
        std::vector<Key> keys;
        keys.reserve(m_entries.size());
        for (const auto& entry : m_entries) {
            keys.push_back(entry.first);
        }
        return keys;
    }
    // Entries in key order; not to be changed while walked (walk `allKeys()` to change).
    const std::vector<Entry>& entries() const { return m_entries; }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    // Copies every entry of `other` into this one (deeply when asked), keeping its order.
    void setEntriesFrom(const OrderedDictionary& other, bool deep)
    {
        for (const auto& entry : other.m_entries) {
            setObject(deep ? deepCopyObject(entry.second.get()) : entry.second, entry.first);
        }
    }

    // A plain dictionary holding deep copies of every value.
    RefPtr<Ref> deepCopy() const override
    {
        auto copy = makeRef<OrderedDictionary>();
        copy->setEntriesFrom(*this, true);
        return copy;
    }

    // Room for `count` entries, so a record built key by key does not reallocate.
    void reserve(std::size_t count) { m_entries.reserve(count); }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // Small dictionaries (nested save records, table rows) are searched in order with no index:
    // cheaper to build and to read than a hash map. Larger ones keep a key → position index.
    static constexpr std::size_t kLinearSearchLimit = 12;

    std::size_t find(LookupKey key) const
    {
        if (!m_index.empty()) {
            auto found = m_index.find(key);
            return found == m_index.end() ? npos : found->second;
        }
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key) {
                return i;
            }
        }
        return npos;
    }
    void rebuildIndex()
    {
        m_index.clear();
        if (m_entries.size() <= kLinearSearchLimit) {
            return;
        }
        m_index.reserve(m_entries.size());
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            m_index.emplace(m_entries[i].first, i);
        }
    }

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(LookupKey key) const { return std::hash<LookupKey>{}(key); }
    };

    std::vector<Entry> m_entries;
    std::unordered_map<Key, std::size_t, KeyHash, std::equal_to<>> m_index;
};

using Dictionary = OrderedDictionary<std::string>;
using IntDictionary = OrderedDictionary<long long>;

} // namespace engine
