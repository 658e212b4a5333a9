// The one way the game writes its big numbers (EXP, EXP per second, gold, prices and rewards) in the
// number style the player chose in the settings: digits grouped in threes (the default), Japanese
// units (万 億 兆 京) or scientific. Numbers under 10,000 read the same in the two other styles, only
// without a separator, so small prices and speeds keep their digits and their tenths.
#pragma once

#include <concepts>
#include <string>

// Saved as its number in the "NumberStyle" preference.
enum class NumberStyle : int {
    // "1,234,567": every digit, grouped in threes with the separator the text asks for.
    Grouped = 0,
    // "123万 4567": the largest unit and the next one, each with up to four digits, nothing below;
    // a narrow no-break space (NumberFormatter::kUnitGap) after the first unit.
    JapaneseUnits = 1,
    // "1.23e6": three significant digits.
    Scientific = 2,
};

class NumberFormatter {
public:
    // From this size on a number takes its style's short form.
    static constexpr double kShortFormFrom = 10000;
    static constexpr int kStyleCount = 3;
    // What parts the two units of the Japanese style: U+202F, a thin space no line breaks at.
    static constexpr const char* kUnitGap = "\u202f";

    // The style in the preferences (Grouped when unset or unknown).
    static NumberStyle getStyle();
    static void setStyle(NumberStyle style);
    // Reads the preference again at the next getStyle() (the preferences were reset or replaced).
    static void forgetCachedStyle();
    // The next style in the settings' cycle: grouped, Japanese units, scientific, grouped.
    static NumberStyle nextStyle(NumberStyle style);

    // A whole number: a double is rounded as "%.0f" rounds it. `separator` groups the digits of
    // the grouped style (GameTypeHelper::formatNumber, so that style reads exactly as it always did).
    static std::string format(double value, char separator, NumberStyle style);
    static std::string format(double value, char separator) { return format(value, separator, getStyle()); }
    // Any signed whole number (gold, prices): every size of integer, so none is ambiguous.
    template <std::signed_integral T> static std::string format(T value, char separator, NumberStyle style)
    {
        return formatWhole(static_cast<long long>(value), separator, style);
    }
    template <std::signed_integral T> static std::string format(T value, char separator)
    {
        return formatWhole(static_cast<long long>(value), separator, getStyle());
    }

    // A value with one decimal: rounded to tenths, "12.4", or "13" when the tenths digit is 0; the
    // whole part grouped. In the short forms (10,000 and more) the tenths are dropped with the other
    // low digits.
    static std::string formatOneDecimal(double value, char separator, NumberStyle style);
    static std::string formatOneDecimal(double value, char separator)
    {
        return formatOneDecimal(value, separator, getStyle());
    }

private:
    static std::string formatWhole(long long value, char separator, NumberStyle style);
};
