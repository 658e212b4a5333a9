/*
 * Checks the conversions between numbers, times and text, mostly by running tables of inputs
 * against exact expected results. The tables concentrate on the edges: rounding, signs, the limits
 * of the integer types, and text that is only partly a number. Input that cannot be converted
 * gives a plain fallback, 0 from the parsers and an empty string from the date text, so callers
 * get no separate error. The last test replaces the global time source with a manual clock and has
 * to put it back.
 */
#include "Platform/GameTypeHelper.h"

#include "engine/base/Clock.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(GameTypeHelperTest, FormatNumberGroupsDigitsInThrees)
{
    struct Case {
        double value;
        char separator;
        const char* text;
    };
    // The value is rounded before it is grouped, so 999999.6 gains a digit and a separator and
    // becomes 1,000,000. A negative value that rounds to zero loses its sign. The separator stands
    // only between digits, never after the minus, as -999 shows. 1e20 is larger than any 64-bit
    // integer and must still print in full, while infinity is passed through ungrouped.
    const std::vector<Case> cases = {
        {0.0, ',', "0"},
        {999.0, ',', "999"},
        {1000.0, ',', "1,000"},
        {1234567.0, ',', "1,234,567"},
        {1234567.4, ',', "1,234,567"},
        {999999.6, ',', "1,000,000"},
        {20000.0, '.', "20.000"},
        {100000.0, ',', "100,000"},
        {-1234567.0, ',', "-1,234,567"},
        {-999.0, ',', "-999"},
        {-0.4, ',', "0"},
        {1e20, ',', "100,000,000,000,000,000,000"},
        {INFINITY, ',', "inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(GameTypeHelper::formatNumber(c.value, c.separator), c.text);
    }
}

TEST(GameTypeHelperTest, FormatNumberOfWholeNumbers)
{
    EXPECT_EQ(GameTypeHelper::formatNumber(0ULL, ','), "0");
    EXPECT_EQ(GameTypeHelper::formatNumber(999ULL, ','), "999");
    EXPECT_EQ(GameTypeHelper::formatNumber(1000ULL, ','), "1,000");
    EXPECT_EQ(GameTypeHelper::formatNumber(1240000ULL, '.'), "1.240.000");
    // The largest unsigned 64-bit value, which would turn negative if it passed through a signed
    // type.
    EXPECT_EQ(GameTypeHelper::formatNumber(18446744073709551615ULL, ','), "18,446,744,073,709,551,615");
    // Other whole-number types choose no floating-point path.
    EXPECT_EQ(GameTypeHelper::formatNumber(20000, '.'), "20.000");
    EXPECT_EQ(GameTypeHelper::formatNumber(123456789012LL, ','), "123,456,789,012");
    EXPECT_EQ(GameTypeHelper::formatNumber(-1000, ','), "-1,000");
    // The magnitude of the smallest long long does not fit in a long long, so simply negating the
    // value before grouping would overflow.
    EXPECT_EQ(GameTypeHelper::formatNumber(LLONG_MIN, ','), "-9,223,372,036,854,775,808");
    // This is 2^53 + 1, the first whole number a double cannot hold; through a double it would end
    // in 992.
    EXPECT_EQ(GameTypeHelper::formatNumber(9007199254740993ULL, ','), "9,007,199,254,740,993")
        << "64-bit values are not rounded through a double";
}

TEST(GameTypeHelperTest, FormatTimeByHoursMinutesAndSeconds)
{
    struct Case {
        long long seconds;
        const char* text;
    };
    // The hours appear only from 3600 seconds on. They are not folded into days: 2 * 86400 + 61 is
    // 48 hours, 1 minute and 1 second. They are padded to two digits but may grow, so 360000 /
    // 3600 gives 100. A negative time is shown as zero.
    const std::vector<Case> cases = {
        {0, "00:00"},         {59, "00:59"},         {60, "01:00"},         {3599, "59:59"},
        {3600, "01:00:00"},   {3661, "01:01:01"},    {86400, "24:00:00"},   {2 * 86400 + 61, "48:01:01"},
        {359999, "99:59:59"}, {360000, "100:00:00"}, {432000, "120:00:00"}, {3600000, "1000:00:00"},
        {-5, "00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(GameTypeHelper::formatTimeToSecondAndMinuteAndHour(c.seconds), c.text);
    }
}

// A scoped enum does not convert to an integer by itself, so stringFrom has to print its
// underlying value, here 2 for Rare.
enum class Kind { Normal = 1, Rare = 2 };

TEST(GameTypeHelperTest, StringsFromNumbers)
{
    EXPECT_EQ(GameTypeHelper::stringFromUsignedLongLong(18446744073709551615ULL), "18446744073709551615");
    EXPECT_EQ(GameTypeHelper::stringFrom(1), "1");
    // Above INT_MAX, so going through a 32-bit int would print a negative number.
    EXPECT_EQ(GameTypeHelper::stringFrom(4000000000U), "4000000000");
    EXPECT_EQ(GameTypeHelper::stringFrom(-7L), "-7");
    EXPECT_EQ(GameTypeHelper::stringFrom(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(GameTypeHelper::stringFrom(Kind::Rare), "2");
}

TEST(GameTypeHelperTest, ParsersAcceptOnlyAWholeNumber)
{
    struct Case {
        const char* text;
        int asInt;
        std::int64_t asInt64;
        unsigned long long asValue;
        double asDouble;
    };
    // Leading spaces and a plus sign are accepted, but anything left after the number makes the
    // whole text invalid, even one space. A number outside the target type gives 0 and is not
    // clamped: 2147483648 is 0 as an int but intact as 64 bits. The unsigned parser refuses a
    // minus instead of wrapping round. Exponents and fractions count only for the double, which
    // also turns nan, inf and an overflowing 1e999 into 0.
    const std::vector<Case> cases = {
        {"12", 12, 12, 12, 12.0},
        {"12a", 0, 0, 0, 0.0},
        {"", 0, 0, 0, 0.0},
        {" 12", 12, 12, 12, 12.0},
        {"12 ", 0, 0, 0, 0.0},
        {"+7", 7, 7, 7, 7.0},
        {"-3", -3, -3, 0, -3.0},
        {" -3", -3, -3, 0, -3.0},
        {"1e3", 0, 0, 0, 1000.0},
        {"1.5", 0, 0, 0, 1.5},
        {"0.25", 0, 0, 0, 0.25},
        {"abc", 0, 0, 0, 0.0},
        {"-", 0, 0, 0, 0.0},
        {"2147483647", INT_MAX, 2147483647L, 2147483647ULL, 2147483647.0},
        {"2147483648", 0, 2147483648LL, 2147483648ULL, 2147483648.0},
        // 1 January 2040, past where a 32-bit long or time_t ends.
        {"2208988800", 0, 2208988800LL, 2208988800ULL, 2208988800.0},
        {"-2147483649", 0, -2147483649LL, 0, -2147483649.0},
        {"9223372036854775807", 0, INT64_MAX, 9223372036854775807ULL, 9223372036854775807.0},
        {"9223372036854775808", 0, 0, 9223372036854775808ULL, 9223372036854775808.0},
        {"18446744073709551615", 0, 0, 18446744073709551615ULL, 18446744073709551615.0},
        {"18446744073709551616", 0, 0, 0, 18446744073709551616.0},
        {"nan", 0, 0, 0, 0.0},
        {"inf", 0, 0, 0, 0.0},
        {"1e999", 0, 0, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GameTypeHelper::intFromString(c.text), c.asInt);
        EXPECT_EQ(GameTypeHelper::int64FromString(c.text), c.asInt64);
        // A long holds what fits it on this processor (32 bits on 32-bit ARM) and 0 past that.
        const bool fitsLong = c.asInt64 >= LONG_MIN && c.asInt64 <= LONG_MAX;
        // Worked out instead of listed, because it depends on the platform: 2147483648 gives 0
        // where long has 32 bits and itself where it has 64.
        EXPECT_EQ(GameTypeHelper::longFromString(c.text), fitsLong ? static_cast<long>(c.asInt64) : 0L);
        EXPECT_EQ(GameTypeHelper::valueFromString(c.text), c.asValue);
        // Exact equality holds because the expected literals are rounded to a double in the same
        // way, as with 9223372036854775807, which becomes 2^63.
        EXPECT_EQ(GameTypeHelper::doubleFromString(c.text), c.asDouble);
    }
    // Text with a zero byte inside is not consumed whole.
    EXPECT_EQ(GameTypeHelper::intFromString(std::string("12\0"
                                                        "3",
                                                        4)),
              0);
}

// Dates in 64 bits on every processor: past the end of a 32-bit time_t (2038-01-19T03:14:07Z)
// they go on; before 1970 and across leap days they count right; outside four-digit years, none.
TEST(GameTypeHelperTest, UtcDateTimeTextCountsPast2038)
{
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    // One second before 1970 must borrow from the day, month and year. 2000 is a leap year
    // although it divides by 100, because it also divides by 400. 4294967296 is 2^32, one past an
    // unsigned 32-bit count. The first second of year 0000 and the last of 9999 still give text,
    // and one second beyond either gives an empty string, as do both ends of the 64-bit range.
    const std::vector<Case> cases = {
        {0, "1970-01-01T00:00:00Z"},
        {-1, "1969-12-31T23:59:59Z"},
        {951'782'400, "2000-02-29T00:00:00Z"},
        {1'700'000'000, "2023-11-14T22:13:20Z"},
        {2'147'483'647, "2038-01-19T03:14:07Z"},
        {2'147'483'648, "2038-01-19T03:14:08Z"},
        {2'208'988'800, "2040-01-01T00:00:00Z"},
        {4'294'967'296, "2106-02-07T06:28:16Z"},
        {-62'167'219'200, "0000-01-01T00:00:00Z"},
        {253'402'300'799, "9999-12-31T23:59:59Z"},
        {253'402'300'800, ""},
        {-62'167'219'201, ""},
        {INT64_MAX, ""},
        {INT64_MIN, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(GameTypeHelper::utcDateTimeText(c.seconds), c.text);
    }
}

TEST(GameTypeHelperTest, MillisecondsComeFromTheClockSeam)
{
    engine::ManualClock clock;
    engine::Clock::setSource(&clock);
    // The last three digits are microseconds, so 123.999 milliseconds must be cut to 123 and not
    // rounded to 124.
    clock.setMicroseconds(1'700'000'000'123'999);
    EXPECT_EQ(GameTypeHelper::getTimeMilliSeconds(), 1'700'000'000'123.0);
    // The clock keeps the part that was cut: 123,999 + 1,000,500 microseconds are 1,124,499, which
    // reads as 1,124 milliseconds. Counting on from the cut 123 would give only 1,123.
    clock.advanceMilliseconds(1000.5);
    EXPECT_EQ(GameTypeHelper::getTimeMilliSeconds(), 1'700'000'001'124.0);
    // The clock is a local, so the source is reset before it goes out of scope.
    engine::Clock::setSource(nullptr);
}

} // namespace
