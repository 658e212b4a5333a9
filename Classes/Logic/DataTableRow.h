// Base of the data-table rows: a deep copy of one property-list entry whose values are read on
// demand as text, whole numbers or decimals. A value that is missing, not a text, or a text that does
// not parse to its end reads as "not there", and each getter supplies its own default.
#pragma once

#include "engine/base/Dictionary.h"

#include <cstdint>
#include <optional>
#include <string>

class DataTableRow : public engine::Dictionary {
public:
    // The text under key, or null when it is missing or not a text.
    const std::string* textForKey(const std::string& key) const;
    // The text under key, or `fallback`.
    std::string textForKey(const std::string& key, const char* fallback) const;
    // A base-10 whole number filling the whole text.
    std::optional<long long> wholeNumberForKey(const std::string& key) const;
    // A decimal number filling the whole text.
    std::optional<double> decimalForKey(const std::string& key) const;

    // Whole-text parsing shared with the rows' nested values.
    static std::optional<long long> parseWholeNumber(const std::string& text);
    static std::optional<unsigned long long> parseUnsignedWholeNumber(const std::string& text);
    static std::optional<double> parseDecimal(const std::string& text);

protected:
    // Copies every key and value of the entry (deeply).
    void copyEntry(const engine::Dictionary& entry) { setEntriesFrom(entry, true); }
};
