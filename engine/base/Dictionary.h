// Dictionaries of engine objects keyed by text (`Dictionary`) or by integer (`IntDictionary`).
// Keys are listed in insertion order; setting a key that exists replaces its value in place, so it
// keeps its position. Both can be subclassed (data-table rows add fields) and deep-copied.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

template <typename Key>
class OrderedDictionary : public Ref, public Copyable {
public:
    using Entry = std::pair<Key, RefPtr<Ref>>;

    static RefPtr<OrderedDictionary> create() { return makeRef<OrderedDictionary>(); }

    std::size_t count() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // Lends the value; null when the key is absent.
    Ref* objectForKey(const Key& key) const
    {
        auto found = m_index.find(key);
        return found == m_index.end() ? nullptr : m_entries[found->second].second.get();
    }
    template <typename T>
    T* objectForKeyAs(const Key& key) const
    {
        return dynamic_cast<T*>(objectForKey(key));
    }
    // The text of a String value, or `fallback` when absent or of another kind.
    std::string stringForKey(const Key& key, std::string_view fallback = {}) const
    {
        auto* text = objectForKeyAs<String>(key);
        return text ? text->getString() : std::string(fallback);
    }
    bool containsKey(const Key& key) const { return m_index.count(key) != 0; }

    // A null object removes the key.
    void setObject(const RefPtr<Ref>& object, const Key& key)
    {
        if (!object) {
            removeObjectForKey(key);
            return;
        }
        auto found = m_index.find(key);
        if (found != m_index.end()) {
            RefPtr<Ref> previous = std::exchange(m_entries[found->second].second, object);
            return;
        }
        m_index.emplace(key, m_entries.size());
        m_entries.emplace_back(key, object);
    }
    void removeObjectForKey(const Key& key)
    {
        auto found = m_index.find(key);
        if (found == m_index.end()) {
            return;
        }
        std::size_t position = found->second;
        m_index.erase(found);
        Entry removed = std::move(m_entries[position]);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
        for (std::size_t i = position; i < m_entries.size(); ++i) {
            m_index[m_entries[i].first] = i;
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

private:
    std::vector<Entry> m_entries;
    std::unordered_map<Key, std::size_t> m_index;
};

using Dictionary = OrderedDictionary<std::string>;
using IntDictionary = OrderedDictionary<long long>;

}  // namespace engine
