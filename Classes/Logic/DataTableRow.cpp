/*
 * Looks a key up as text and then parses that text strictly, so a bad number turns into an empty
 * optional and not into a partial value. The static parsers hold the rules, and the getters by key
 * add the lookup.
 */
#include "Logic/DataTableRow.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

std::optional<long long> DataTableRow::parseWholeNumber(const std::string& text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // Refuses text without digits, trailing characters as in "12abc", and values out of range.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

std::optional<unsigned long long> DataTableRow::parseUnsignedWholeNumber(const std::string& text)
{
    // strtoull accepts a minus sign and wraps, so "-1" would otherwise read as the largest value.
    if (text.empty() || text.find('-') != std::string::npos) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> DataTableRow::parseDecimal(const std::string& text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The finite test also catches overflow, which strtod answers with infinity, and the words
    // "inf" and "nan".
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

const std::string* DataTableRow::textForKey(const std::string& key) const
{
    auto* text = objectForKeyAs<engine::String>(key);
    return text ? &text->getString() : nullptr;
}

std::string DataTableRow::textForKey(const std::string& key, const char* fallback) const
{
    const std::string* text = textForKey(key);
    return text ? *text : std::string(fallback);
}

std::optional<long long> DataTableRow::wholeNumberForKey(const std::string& key) const
{
    const std::string* text = textForKey(key);
    return text ? parseWholeNumber(*text) : std::nullopt;
}

std::optional<double> DataTableRow::decimalForKey(const std::string& key) const
{
    const std::string* text = textForKey(key);
    return text ? parseDecimal(*text) : std::nullopt;
}
