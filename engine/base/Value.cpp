/*
 * Gives text values their printf-style construction and their readings as numbers or booleans, and
 * copies container elements by asking each object at run time whether it can copy itself.
 */
#include "engine/base/Value.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {

RefPtr<String> String::createWithFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // Measures on a copy because vsnprintf uses up the list it reads; a negative length (a
    // formatting error) leaves the text empty.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    return create(text);
}

int String::intValue() const
{
    return std::atoi(m_text.c_str());
}
double String::doubleValue() const
{
    return std::atof(m_text.c_str());
}
float String::floatValue() const
{
    return static_cast<float>(doubleValue());
}

bool String::boolValue() const
{
    if (m_text.empty()) {
        return false;
    }
    // The comparison is exact, so "0.0" and "False" read as true.
    return !(m_text == "0" || m_text == "false");
}

RefPtr<Ref> deepCopyObject(Ref* object)
{
    if (auto* copyable = dynamic_cast<Copyable*>(object)) {
        return copyable->deepCopy();
    }
    return RefPtr<Ref>(object);
}

} // namespace engine
