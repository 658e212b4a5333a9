#include "Platform/NumberFormatter.h"

#include "Platform/GameTypeHelper.h"
#include "Storage/PrivateUserDefault.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Units of four digits each: 万 is 10^4, 億 10^8, 兆 10^12, 京 10^16.
const std::array<const char*, 5> kUnits = {"", "万", "億", "兆", "京"};
constexpr std::size_t kUnitDigits = 4;

// Above this even the largest unit needs more than four digits ("10000京"): such a number takes the
// scientific form instead.
constexpr double kLargestForUnits = 1e20;

// Above this the tenths no longer fit a 64-bit count; such values print whole.
constexpr double kLargestWithTenths = 1e17;

// "1.23e6": three significant digits, the exponent without its sign and leading zeros.
std::string scientific(double magnitude)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2e", magnitude);
    std::string printed = text;
    const std::size_t e = printed.find('e');
    if (e == std::string::npos) {
        return printed; // inf or nan
    }
    std::size_t digits = e + 1;
    if (digits < printed.size() && (printed[digits] == '+' || printed[digits] == '-')) {
        ++digits;
    }
    while (digits + 1 < printed.size() && printed[digits] == '0') {
        ++digits;
    }
    std::string result = printed.substr(0, e + 1);
    result += printed.substr(digits);
    return result;
}

// The digit run of a whole non-negative number in Japanese units.
std::string japaneseUnits(const std::string& digits)
{
    const std::size_t unit = (digits.size() - 1) / kUnitDigits;
    const std::size_t leadLength = digits.size() - unit * kUnitDigits;
    std::string text = digits.substr(0, leadLength);
    text += kUnits[unit];
    // The next unit down, its leading zeros dropped; nothing when it is all zeros.
    const std::string next = digits.substr(leadLength, kUnitDigits);
    const std::size_t first = next.find_first_not_of('0');
    if (first != std::string::npos) {
        // A thin gap after the unit, so that its digits do not run into the next group's.
        text += NumberFormatter::kUnitGap;
        text += next.substr(first);
        text += kUnits[unit - 1];
    }
    return text;
}

// A whole magnitude written out in decimal as "%.0f" rounds it.
std::string wholeDigits(double magnitude)
{
    char text[512];
    std::snprintf(text, sizeof text, "%.0f", magnitude);
    return text;
}

std::string shortForm(double magnitude, const std::string& digits, NumberStyle style)
{
    if (style == NumberStyle::JapaneseUnits && magnitude < kLargestForUnits) {
        return japaneseUnits(digits);
    }
    return scientific(magnitude);
}

} // namespace

namespace {
// The style read from the preferences once, then kept: the HUD asks for it every frame, and the
// preference only changes through setStyle. -1: not read yet. Main thread only.
int g_cachedStyle = -1;
} // namespace

NumberStyle NumberFormatter::getStyle()
{
    if (g_cachedStyle < 0) {
        const int stored = PrivateUserDefault::getNumberStyle();
        g_cachedStyle = (stored < 0 || stored >= kStyleCount) ? 0 : stored;
    }
    return static_cast<NumberStyle>(g_cachedStyle);
}

void NumberFormatter::setStyle(NumberStyle style)
{
    PrivateUserDefault::setNumberStyle(static_cast<int>(style));
    g_cachedStyle = static_cast<int>(style);
}

void NumberFormatter::forgetCachedStyle()
{
    g_cachedStyle = -1;
}

NumberStyle NumberFormatter::nextStyle(NumberStyle style)
{
    return static_cast<NumberStyle>((static_cast<int>(style) + 1) % kStyleCount);
}

std::string NumberFormatter::format(double value, char separator, NumberStyle style)
{
    if (style == NumberStyle::Grouped || !std::isfinite(value)) {
        return GameTypeHelper::formatNumber(value, separator);
    }
    const double magnitude = std::fabs(value);
    const std::string digits = wholeDigits(magnitude);
    // "%.0f" rounds: 9999.6 is 10000 and takes the short form like the 10000 it prints as.
    // Appended rather than joined with +: GCC's -O3 misreads a join onto a literal as an overlapping copy.
    std::string text = value < 0 && digits != "0" ? "-" : "";
    text += digits.size() <= kUnitDigits ? digits : shortForm(magnitude, digits, style);
    return text;
}

std::string NumberFormatter::formatWhole(long long value, char separator, NumberStyle style)
{
    if (style == NumberStyle::Grouped) {
        return GameTypeHelper::formatNumber(value, separator);
    }
    // Through unsigned arithmetic so the most negative value has a magnitude too.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const std::string digits = GameTypeHelper::stringFromUsignedLongLong(magnitude);
    std::string text = value < 0 ? "-" : "";
    text += digits.size() <= kUnitDigits ? digits : shortForm(static_cast<double>(magnitude), digits, style);
    return text;
}

std::string NumberFormatter::formatOneDecimal(double value, char separator, NumberStyle style)
{
    if (!std::isfinite(value) || std::fabs(value) >= kLargestWithTenths) {
        return format(value, separator, style);
    }
    const long long tenths = std::llround(std::fabs(value) * 10);
    const long long whole = tenths / 10;
    if (style != NumberStyle::Grouped && static_cast<double>(whole) >= kShortFormFrom) {
        return format(value < 0 ? -whole : whole, separator, style);
    }
    std::string text = value < 0 && tenths != 0 ? "-" : "";
    text += format(whole, separator, style);
    const long long digit = tenths % 10;
    if (digit != 0) {
        text += '.';
        text += std::to_string(digit);
    }
    return text;
}
