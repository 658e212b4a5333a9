/*
 * Turns numbers, durations and moments in time into text, and text back into numbers. Both
 * formatNumber overloads first print plain digits and then pass them to groupDigits, which works
 * on text alone. The text parsers all rest on parseWhole, which yields zero on failure, so a
 * caller cannot tell a bad text from a real 0. Limits narrower than those of the strto* functions
 * are checked in the individual parsers afterwards.
 */
#include "Platform/GameTypeHelper.h"

#include "engine/base/Clock.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Puts `separator` between groups of three digits of the digit run that `text` holds after an
// optional sign; anything else (such as "inf") is answered unchanged.
std::string groupDigits(const std::string& text, char separator)
{
    std::size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    std::string digits = text.substr(start);
    // Only bare digits may be grouped; "inf" or "nan" from a non-finite double would otherwise be
    // cut up like a number.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        return text;
    }
    // "-0" from a small negative value is plain zero.
    std::string sign = digits.find_first_not_of('0') == std::string::npos ? "" : text.substr(0, start);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    // The first group takes what is left over from threes: "1234567" has 7 digits, so it leads
    // with "1" and goes on with "234" and "567". A length divisible by three leads with a full
    // group, so "123456" becomes "123,456" and no separator comes first.
    std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    grouped.append(digits, 0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        grouped.push_back(separator);
        grouped.append(digits, i, 3);
    }
    return sign + grouped;
}

// The whole text as one number: strto* consumed all of it and something at all.
template <typename Parse>
auto parseWhole(const std::string& text, Parse parse) -> decltype(parse(text.c_str(), nullptr))
{
    using Result = decltype(parse(text.c_str(), nullptr));
    if (text.empty()) {
        return Result{};
    }
    const char* begin = text.c_str();
    char* end = nullptr;
    // strto* sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    Result value = parse(begin, &end);
    // Comparing with size() also refuses a text with a null character inside, where strto* stops
    // early.
    if (end == begin || end != begin + text.size() || errno == ERANGE) {
        return Result{};
    }
    return value;
}

} // namespace

std::string GameTypeHelper::formatNumber(double value, char separator)
{
    // The largest double prints as 309 digits with "%.0f", so 512 bytes hold any value with its
    // sign.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return groupDigits(buffer, separator);
}

std::string GameTypeHelper::formatNumber(unsigned long long value, char separator)
{
    return groupDigits(stringFromUsignedLongLong(value), separator);
}

std::string GameTypeHelper::formatTimeToSecondAndMinuteAndHour(long long seconds)
{
    if (seconds < 0) {
        seconds = 0;
    }
    // 3725 seconds split into 1 hour, 2 minutes and 5 seconds, shown as "01:02:05".
    long long hours = seconds / 3600;
    int minutes = static_cast<int>(seconds % 3600 / 60);
    int rest = static_cast<int>(seconds % 60);
    char buffer[64];
    if (hours >= 100) {
        std::snprintf(buffer, sizeof buffer, "%03lld:%02d:%02d", hours, minutes, rest);
    } else if (hours >= 1) {
        std::snprintf(buffer, sizeof buffer, "%02lld:%02d:%02d", hours, minutes, rest);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, rest);
    }
    return buffer;
}

std::string GameTypeHelper::stringFromUsignedLongLong(unsigned long long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%llu", value);
    return buffer;
}

int GameTypeHelper::intFromString(const std::string& text)
{
    // Parsed in the wider type first, so "3000000000" is seen to be outside int and gives 0
    // instead of being cut down to some other number.
    long long value = parseWhole(text, [](const char* s, char** end) { return std::strtoll(s, end, 10); });
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(value);
}

long GameTypeHelper::longFromString(const std::string& text)
{
    std::int64_t value = int64FromString(text);
    if (value < std::numeric_limits<long>::min() || value > std::numeric_limits<long>::max()) {
        return 0;
    }
    return static_cast<long>(value);
}

std::int64_t GameTypeHelper::int64FromString(const std::string& text)
{
    static_assert(sizeof(long long) == sizeof(std::int64_t));
    return parseWhole(text, [](const char* s, char** end) { return std::strtoll(s, end, 10); });
}

unsigned long long GameTypeHelper::valueFromString(const std::string& text)
{
    // strtoull would wrap "-3" around to a huge count; a negative text is no unsigned value.
    std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
    // strtoull skips leading white space too, so the sign is looked for at the first character
    // after it; testing text[0] alone would let " -3" through.
    if (first != std::string::npos && text[first] == '-') {
        return 0;
    }
    return parseWhole(text, [](const char* s, char** end) { return std::strtoull(s, end, 10); });
}

double GameTypeHelper::doubleFromString(const std::string& text)
{
    double value = parseWhole(text, [](const char* s, char** end) { return std::strtod(s, end); });
    // "inf" and "nan" parse, but no table value or saved amount may be one.
    return std::isfinite(value) ? value : 0.0;
}

std::string GameTypeHelper::utcDateTimeText(std::int64_t seconds)
{
    // 0000-01-01T00:00:00Z and 9999-12-31T23:59:59Z: four-digit years, and no overflow below.
    constexpr std::int64_t kFirst = -62'167'219'200;
    constexpr std::int64_t kLast = 253'402'300'799;
    if (seconds < kFirst || seconds > kLast) {
        return {};
    }
    using namespace std::chrono;
    const sys_seconds at{std::chrono::seconds{seconds}};
    // floor goes to the earlier day, also before 1970: -1 gives 1969-12-31 with 23:59:59 left
    // over, where cutting toward zero would leave a negative time of day.
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss<std::chrono::seconds> time{at - day};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return buffer;
}

double GameTypeHelper::getTimeMilliSeconds()
{
    return engine::Clock::milliseconds();
}
