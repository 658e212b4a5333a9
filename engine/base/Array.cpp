/*
 * Keeps a vector of counted references, so an object lives at least as long as it is an element.
 * Objects are matched by address, not by content. Out-of-range indexes and null objects are
 * tolerated rather than reported: adding null or removing past the end changes nothing.
 */
#include "engine/base/Array.h"

#include <utility>

namespace engine {

RefPtr<Array> Array::createWithCapacity(std::size_t capacity)
{
    auto array = create();
    // Only memory is reserved; count() is still 0.
    array->m_objects.reserve(capacity);
    return array;
}

Ref* Array::objectAtIndex(std::size_t index) const
{
    return index < m_objects.size() ? m_objects[index].get() : nullptr;
}

void Array::addObject(const RefPtr<Ref>& object)
{
    if (object) {
        m_objects.push_back(object);
    }
}

void Array::insertObject(const RefPtr<Ref>& object, std::size_t index)
{
    if (!object) {
        return;
    }
    if (index > m_objects.size()) {
        // Too large an index appends: in an array of 3, index 10 becomes 3.
        index = m_objects.size();
    }
    m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(index), object);
}

bool Array::removeObject(const Ref* object)
{
    std::size_t index = indexOfObject(object);
    if (index == npos) {
        return false;
    }
    // This may drop the last reference, so the caller's pointer can be dangling afterwards.
    removeObjectAtIndex(index);
    return true;
}

void Array::removeObjectAtIndex(std::size_t index)
{
    if (index < m_objects.size()) {
        // Keep the element alive until it is out of the vector: its destructor may look at us.
        RefPtr<Ref> removed = std::move(m_objects[index]);
        m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void Array::removeLastObject()
{
    if (!m_objects.empty()) {
        removeObjectAtIndex(m_objects.size() - 1);
    }
}

void Array::exchangeObjectAtIndex(std::size_t a, std::size_t b)
{
    if (a < m_objects.size() && b < m_objects.size()) {
        std::swap(m_objects[a], m_objects[b]);
    }
}

std::size_t Array::indexOfObject(const Ref* object) const
{
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i].get() == object) {
            return i;
        }
    }
    return npos;
}

RefPtr<Ref> Array::deepCopy() const
{
    auto copy = createWithCapacity(m_objects.size());
    for (const auto& object : m_objects) {
        // Pushed directly instead of through addObject(), which skips nulls, so each copy keeps
        // its original's index.
        copy->m_objects.push_back(deepCopyObject(object.get()));
    }
    return copy;
}

} // namespace engine
