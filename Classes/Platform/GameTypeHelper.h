// Conversions between numbers and the texts the game shows or reads from its data tables, and the
// wall clock in milliseconds.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

class GameTypeHelper {
public:
    // Decimal digits grouped in threes from the right with `separator` between the groups:
    // formatNumber(1234567.0, ',') is "1,234,567". A double is first rounded to a whole number as
    // "%.0f" prints it; a negative value keeps its sign in front of the first group.
    static std::string formatNumber(double value, char separator);
    static std::string formatNumber(unsigned long long value, char separator);
    // Any other whole number (so formatNumber(20000, '.') is not ambiguous).
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, unsigned long long>) static std::string
        formatNumber(T value, char separator)
    {
        if constexpr (std::is_signed_v<T>) {
            if (value < 0) {
                // Through unsigned arithmetic so the most negative value has a magnitude too.
                unsigned long long magnitude = 0ULL - static_cast<unsigned long long>(value);
                std::string text = formatNumber(magnitude, separator);
                text.insert(text.begin(), '-');
                return text;
            }
        }
        return formatNumber(static_cast<unsigned long long>(value), separator);
    }

    // A duration in whole seconds as "HH:MM:SS" (three hour digits from 100 hours on) or "MM:SS"
    // under an hour; hours include whole days. A negative duration shows as "00:00".
    static std::string formatTimeToSecondAndMinuteAndHour(long long seconds);

    static std::string stringFromUsignedLongLong(unsigned long long value);
    // Any whole number or enumeration (such as an enemy kind) in decimal.
    template <typename T>
    requires((std::integral<T> && !std::same_as<T, bool>) || std::is_enum_v<T>) static std::string
        stringFrom(T value)
    {
        if constexpr (std::is_enum_v<T>) {
            return std::to_string(static_cast<std::underlying_type_t<T>>(value));
        } else {
            return std::to_string(value);
        }
    }

    // Base-10 parses that answer 0 unless the whole text is one number (leading white space is
    // allowed, trailing text is not) that fits the type. valueFromString refuses a minus sign;
    // doubleFromString refuses infinities and NaN.
    // int64FromString holds the saved clocks (seconds since 1970): 64 bits on every processor,
    // where `long` is 32 bits on 32-bit ARM and would stop at 2038.
    static int intFromString(const std::string& text);
    // A `long`: 32 bits on 32-bit ARM, so never for a clock.
    static long longFromString(const std::string& text);
    static std::int64_t int64FromString(const std::string& text);
    static unsigned long long valueFromString(const std::string& text);
    static double doubleFromString(const std::string& text);

    // "YYYY-MM-DDTHH:MM:SSZ" of whole seconds since 1970, in UTC, worked out in 64 bits on every
    // processor: never through time_t, which is 32 bits on 32-bit Android and ends in January 2038.
    // Empty outside the years 0 to 9999.
    static std::string utcDateTimeText(std::int64_t seconds);

    // The wall clock in milliseconds: seconds × 1000 + whole milliseconds of the microseconds.
    static double getTimeMilliSeconds();
};
