// Boxed values that live in the engine's containers: text, integer, float, double and boolean.
// They stay distinct kinds (a Float is not a Double), because the JSON writer and the data-table
// readers branch on the kind of each value.
#pragma once

#include "engine/base/Ref.h"

#include <string>
#include <string_view>

namespace engine {

// Deep copy of any container element; boxed values are immutable, so they copy trivially.
class Copyable {
public:
    virtual ~Copyable() = default;
    virtual RefPtr<Ref> deepCopy() const = 0;
};

class String : public Ref, public Copyable {
public:
    static RefPtr<String> create(std::string_view text = {}) { return makeRef<String>(std::string(text)); }
    static RefPtr<String> createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    explicit String(std::string text) : m_text(std::move(text)) {}

    const std::string& getString() const { return m_text; }
    const char* getCString() const { return m_text.c_str(); }
    std::size_t length() const { return m_text.size(); }
    bool isEqual(std::string_view other) const { return m_text == other; }

    // Number parsing in the manner of the C library: leading number, 0 when there is none.
    int intValue() const;
    double doubleValue() const;
    float floatValue() const;
    bool boolValue() const;

    RefPtr<Ref> deepCopy() const override { return create(m_text); }

private:
    std::string m_text;
};

template <typename T> class BoxedValue : public Ref, public Copyable {
public:
    static RefPtr<BoxedValue> create(T value) { return makeRef<BoxedValue>(value); }
    explicit BoxedValue(T value) : m_value(value) {}
    T getValue() const { return m_value; }
    RefPtr<Ref> deepCopy() const override { return create(m_value); }

private:
    T m_value;
};

using Integer = BoxedValue<int>;
using Float = BoxedValue<float>;
using Double = BoxedValue<double>;
using Bool = BoxedValue<bool>;

// Deep copy of a container element: containers and boxed values copy themselves; any other
// object is shared.
RefPtr<Ref> deepCopyObject(Ref* object);

} // namespace engine
