// An ordered, reference-holding array of engine objects.
#pragma once

#include "engine/base/Value.h"

#include <cstddef>
#include <vector>

namespace engine {

class Array : public Ref, public Copyable {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    static RefPtr<Array> create() { return makeRef<Array>(); }
    static RefPtr<Array> createWithCapacity(std::size_t capacity);

    std::size_t count() const { return m_objects.size(); }
    bool empty() const { return m_objects.empty(); }

    // Lends the element; null when the index is out of range.
    Ref* objectAtIndex(std::size_t index) const;
    template <typename T> T* objectAtIndexAs(std::size_t index) const
    {
        return dynamic_cast<T*>(objectAtIndex(index));
    }
    Ref* lastObject() const { return m_objects.empty() ? nullptr : m_objects.back().get(); }

    void addObject(const RefPtr<Ref>& object);
    void insertObject(const RefPtr<Ref>& object, std::size_t index);
    // Removes the first occurrence; answers whether there was one.
    bool removeObject(const Ref* object);
    void removeObjectAtIndex(std::size_t index);
    void removeLastObject();
    void removeAllObjects() { m_objects.clear(); }
    void exchangeObjectAtIndex(std::size_t a, std::size_t b);

    std::size_t indexOfObject(const Ref* object) const;
    bool containsObject(const Ref* object) const { return indexOfObject(object) != npos; }

    // Elements as held; the vector must not be changed while it is walked.
    const std::vector<RefPtr<Ref>>& getObjects() const { return m_objects; }
    auto begin() const { return m_objects.begin(); }
    auto end() const { return m_objects.end(); }

    RefPtr<Ref> deepCopy() const override;

private:
    std::vector<RefPtr<Ref>> m_objects;
};

} // namespace engine
