// The nested records of the previous save, kept so that the next save reuses every one whose value
// has not changed: from one 10-second save to the next most soldiers, coins and enemies stay the
// same, even when others come, go or move up the list. Equal values share one record, which is
// fine for records that are only turned into text. Main thread only; the kept records are shared
// between saves and are never to be changed.
#pragma once

#include "engine/base/Dictionary.h"

#include <cstddef>
#include <utility>
#include <vector>

template <typename Value> class SavedRecordCache {
public:
    // The record for the `position`-th value of this save: the kept one for an equal value, else a
    // fresh one from `build()`.
    template <typename Build>
    engine::RefPtr<engine::Dictionary> recordFor(std::size_t position, const Value& value, Build&& build)
    {
        engine::RefPtr<engine::Dictionary> record = find(position, value);
        if (!record) {
            record = build();
        }
        m_current.emplace_back(value, record);
        return record;
    }
    // Ends a save: what it used is what the next one may reuse.
    void finishSave()
    {
        m_previous.swap(m_current);
        m_current.clear();
    }

private:
    engine::RefPtr<engine::Dictionary> find(std::size_t position, const Value& value) const
    {
        // Usually the value stands where it stood last time, or a place or two earlier.
        for (std::size_t back = 0; back <= 2 && back <= position; ++back) {
            std::size_t at = position - back;
            if (at < m_previous.size() && m_previous[at].first == value) {
                return m_previous[at].second;
            }
        }
        for (const auto& entry : m_previous) {
            if (entry.first == value) {
                return entry.second;
            }
        }
        return nullptr;
    }

    std::vector<std::pair<Value, engine::RefPtr<engine::Dictionary>>> m_previous;
    std::vector<std::pair<Value, engine::RefPtr<engine::Dictionary>>> m_current;
};
