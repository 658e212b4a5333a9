// The menus' texts are printf-style formats as the game shows them ("%s を\n\nてにいれる？");
// this fills them with texts already made (grouped numbers, names).
#pragma once

#include <initializer_list>
#include <string>

namespace MenuTexts {

// `format` with each %s replaced by the next of `values` (an empty text once they run out) and
// each %% by a percent sign; everything else is kept as it is.
inline std::string fill(const char* format, std::initializer_list<std::string> values)
{
    std::string text;
    const std::string* next = values.begin();
    for (const char* c = format; *c; ++c) {
        if (c[0] == '%' && c[1] == 's') {
            if (next != values.end()) {
                text += *next++;
            }
            ++c;
        } else if (c[0] == '%' && c[1] == '%') {
            text += '%';
            ++c;
        } else {
            text += *c;
        }
    }
    return text;
}

inline std::string fill(const char* format, const std::string& value)
{
    return fill(format, {value});
}

} // namespace MenuTexts
