// Reference-counted base of every engine object, and the smart pointer that holds one.
//
// Ownership rule of the whole engine and game:
//   * `create...()` factories construct and initialise an object and answer a `RefPtr<T>` holding
//     the only reference, or a null `RefPtr` when initialisation failed (the object is discarded).
//   * Keeping an object means holding a `RefPtr` to it; there is no autorelease pool. A query that
//     answers a raw `T*` lends the object: the answer stays valid while its owner keeps it.
//   * Parents, containers and actions hold `RefPtr`s to what they own; links upwards (parent,
//     observer, delegate, target of a call-back) are plain pointers that their owners register
//     and unregister.
//   * A `RefPtr` converts to `T*` only while it is a named value: `Node* n = Sprite::create();`
//     does not compile, because the temporary would free the sprite at the end of the statement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) : m_referenceCount(1) {}
    Ref& operator=(const Ref&) { return *this; }
    virtual ~Ref() = default;

    void retain() { ++m_referenceCount; }
    void release()
    {
        if (--m_referenceCount == 0) {
            delete this;
        }
    }
    unsigned getReferenceCount() const { return m_referenceCount; }

private:
    // Starts at 1: the reference that the creating RefPtr adopts.
    unsigned m_referenceCount = 1;
};

template <typename T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Shares a lent object: retains it.
    RefPtr(T* object) : m_object(object)
    {
        if (m_object) {
            m_object->retain();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get())
    {
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(RefPtr<U>&& other) noexcept : m_object(other.leak())
    {
    }
    ~RefPtr()
    {
        if (m_object) {
            m_object->release();
        }
    }

    RefPtr& operator=(RefPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    // Takes over a reference that the caller already owns (a freshly constructed object).
    static RefPtr adopt(T* object)
    {
        RefPtr result;
        result.m_object = object;
        return result;
    }
    // Gives up this pointer's reference without releasing it.
    T* leak() { return std::exchange(m_object, nullptr); }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    operator T*() const& { return m_object; }
    operator T*() const&& = delete;

    void reset() { *this = RefPtr(); }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.m_object == b.m_object; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.m_object == b; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.m_object == nullptr; }

private:
    T* m_object = nullptr;
};

// Constructs a T and adopts its first reference: `auto node = makeRef<Node>();`.
template <typename T, typename... Args> RefPtr<T> makeRef(Args&&... args)
{
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

// The usual body of a `create()` factory: construct, run `init(args...)`, answer null if it fails.
template <typename T, typename... Args> RefPtr<T> createAndInit(Args&&... args)
{
    RefPtr<T> object = RefPtr<T>::adopt(new T());
    if (!object->init(std::forward<Args>(args)...)) {
        return nullptr;
    }
    return object;
}

// Type test of a lent object (`dynamicCast<String>(value)`), null when it is of another kind.
template <typename T, typename U> T* dynamicCast(U* object)
{
    return dynamic_cast<T*>(object);
}
template <typename T, typename U> T* dynamicCast(const RefPtr<U>& object)
{
    return dynamic_cast<T*>(object.get());
}

} // namespace engine
