/*
 * Checks the text that doubles and signed 64-bit counts get in three styles: grouped digits,
 * Japanese units and a short scientific form. The table tests pass the style explicitly and so do
 * not depend on the saved setting. The preference tests leave it out, which makes the formatter
 * use the stored choice; that choice is shared state, so their fixture resets it around each test
 * and points storage at a temporary directory.
 */
#include "Platform/NumberFormatter.h"

#include "Logic/GameRulesReset.h"
#include "Platform/GameTypeHelper.h"
#include "TestSupport.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr NumberStyle kGrouped = NumberStyle::Grouped;
constexpr NumberStyle kUnits = NumberStyle::JapaneseUnits;
constexpr NumberStyle kScientific = NumberStyle::Scientific;

// The largest EXP the rules hold (EXP is a double and has no cap) and the most gold (a signed
// 64-bit count).
constexpr double kLargestEXP = DBL_MAX;
constexpr long long kMostGold = LLONG_MAX;

// A value and its text in each style.
struct StyleCase {
    double value;
    const char* grouped;
    const char* units;
    const char* scientific;
};

TEST(NumberFormatterTest, EachStyleWritesTheTableOfValues)
{
    // Units show at most two neighbouring groups of four digits and cut the rest: 123456789 splits
    // into 1, 2345 and 6789, and the last is dropped. An empty second group is left out, as in
    // 100000005. Rounding to a whole number comes before the form is chosen, so 9999.6 becomes
    // 10,000 and takes the short forms, and -0.4 loses its sign. At 1e20 the units run out and the
    // scientific form takes over. The grouped text of 12345678901234567 ends in 568 because a
    // double cannot hold that number exactly.
    const std::vector<StyleCase> cases = {
        {0.0, "0", "0", "0"},
        {999.0, "999", "999", "999"},
        {9999.0, "9,999", "9999", "9999"},
        {9999.6, "10,000", "1万", "1.00e4"},
        {10000.0, "10,000", "1万", "1.00e4"},
        {12345.0, "12,345", "1万\u202f2345", "1.23e4"},
        {100000005.0, "100,000,005", "1億", "1.00e8"},
        {123456789.0, "123,456,789", "1億\u202f2345万", "1.23e8"},
        {3e9, "3,000,000,000", "30億", "3.00e9"},
        {1234567890123.0, "1,234,567,890,123", "1兆\u202f2345億", "1.23e12"},
        {2e15, "2,000,000,000,000,000", "2000兆", "2.00e15"},
        {12345678901234567.0, "12,345,678,901,234,568", "1京\u202f2345兆", "1.23e16"},
        {99999999999999999999.0, "100,000,000,000,000,000,000", "1.00e20", "1.00e20"},
        {-5.0, "-5", "-5", "-5"},
        {-123456.0, "-123,456", "-12万\u202f3456", "-1.23e5"},
        {-0.4, "0", "0", "0"},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberFormatter::format(c.value, ',', kGrouped), c.grouped);
        EXPECT_EQ(NumberFormatter::format(c.value, ',', kUnits), c.units);
        EXPECT_EQ(NumberFormatter::format(c.value, ',', kScientific), c.scientific);
    }
}

// Gold is a whole count; a loss (a purchase, a revival) is a negative change.
TEST(NumberFormatterTest, GoldAndItsNegativeChangesKeepTheirSign)
{
    // The value stays a long long so that it never passes through a double, which would turn the
    // largest count's final 807 into 808.
    struct Case {
        long long value;
        const char* grouped;
        const char* units;
        const char* scientific;
    };
    // LLONG_MIN has no positive counterpart in 64 bits, so its row catches any sign handling that
    // simply negates the value.
    const std::vector<Case> cases = {
        {0, "0", "0", "0"},
        {-100, "-100", "-100", "-100"},
        {-9999, "-9,999", "-9999", "-9999"},
        {-250000, "-250,000", "-25万", "-2.50e5"},
        {-1234567890123LL, "-1,234,567,890,123", "-1兆\u202f2345億", "-1.23e12"},
        {kMostGold, "9,223,372,036,854,775,807", "922京\u202f3372兆", "9.22e18"},
        {LLONG_MIN, "-9,223,372,036,854,775,808", "-922京\u202f3372兆", "-9.22e18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberFormatter::format(c.value, ',', kGrouped), c.grouped);
        EXPECT_EQ(NumberFormatter::format(c.value, ',', kUnits), c.units);
        EXPECT_EQ(NumberFormatter::format(c.value, ',', kScientific), c.scientific);
    }
}

TEST(NumberFormatterTest, TheLargestEXPFallsBackToScientificBeyondTheUnits)
{
    // DBL_MAX is about 1.7977e308, which rounds to 1.80 at two decimals.
    EXPECT_EQ(NumberFormatter::format(kLargestEXP, ',', kUnits), "1.80e308");
    EXPECT_EQ(NumberFormatter::format(kLargestEXP, ',', kScientific), "1.80e308");
    // The grouped style writes every digit, as it always has.
    EXPECT_EQ(NumberFormatter::format(kLargestEXP, ',', kGrouped),
              GameTypeHelper::formatNumber(kLargestEXP, ','));
    // Infinity has no digits to split into units, so it must come out as a word.
    EXPECT_EQ(NumberFormatter::format(INFINITY, ',', kUnits), "inf");
}

// The grouped style is GameTypeHelper::formatNumber itself, with either separator.
TEST(NumberFormatterTest, TheGroupedStyleIsTodaysText)
{
    // Compared with the helper's output instead of fixed text, so a change in the helper moves
    // both sides together.
    for (double value : {0.0, 12.5, 999.0, 1234567.0, 20000.0, -1234567.0, 1e20}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(NumberFormatter::format(value, '.', kGrouped), GameTypeHelper::formatNumber(value, '.'));
        EXPECT_EQ(NumberFormatter::format(value, ',', kGrouped), GameTypeHelper::formatNumber(value, ','));
    }
}

TEST(NumberFormatterTest, OneDecimalKeepsItsTenthsOnlyBelowTheShortForms)
{
    // Rounding to tenths comes first: 12.96 becomes 13.0 and drops its zero, while 9999.96 reaches
    // 10000 and switches to the short forms. Above that, 123456.7 keeps its tenth in the grouped
    // style but loses it in the other two.
    const std::vector<StyleCase> cases = {
        {0.1, "0.1", "0.1", "0.1"},
        {12.96, "13", "13", "13"},
        {12.44, "12.4", "12.4", "12.4"},
        {1234.5, "1,234.5", "1234.5", "1234.5"},
        {9999.96, "10,000", "1万", "1.00e4"},
        {123456.7, "123,456.7", "12万\u202f3456", "1.23e5"},
        {2e15, "2,000,000,000,000,000", "2000兆", "2.00e15"},
        {-0.04, "0", "0", "0"},
        {-12.5, "-12.5", "-12.5", "-12.5"},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberFormatter::formatOneDecimal(c.value, ',', kGrouped), c.grouped);
        EXPECT_EQ(NumberFormatter::formatOneDecimal(c.value, ',', kUnits), c.units);
        EXPECT_EQ(NumberFormatter::formatOneDecimal(c.value, ',', kScientific), c.scientific);
    }
}

class NumberStylePreferenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears whatever an earlier test left, since the first test expects the grouped default.
        resetGameRules();
        engine::FileUtils::getInstance()->setWritablePath(m_dir.path().string() + "/");
    }
    void TearDown() override { resetGameRules(); }
    quilltest::TempDir m_dir;
};

TEST_F(NumberStylePreferenceTest, TheChosenStyleIsSavedAndUsed)
{
    EXPECT_EQ(NumberFormatter::getStyle(), kGrouped);
    EXPECT_EQ(NumberFormatter::format(123456789.0, ','), "123,456,789");
    NumberFormatter::setStyle(kUnits);
    // Resetting the store between the write and the reads makes the checks below depend on what
    // was saved, not on a value still in memory.
    engine::UserDefault::reset();
    // The stored number is the style's place in the cycle, here 1 for the units. Renumbering the
    // styles would change the meaning of settings already saved.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("Quillstone77_NumberStyle"), 1);
    EXPECT_EQ(NumberFormatter::getStyle(), kUnits);
    EXPECT_EQ(NumberFormatter::format(123456789.0, ','), "1億\u202f2345万");
    // The double, integer and one-decimal calls must all follow the stored style when none is
    // passed.
    EXPECT_EQ(NumberFormatter::format(123456789LL, ','), "1億\u202f2345万");
    EXPECT_EQ(NumberFormatter::formatOneDecimal(123456789.0, ','), "1億\u202f2345万");
}

TEST_F(NumberStylePreferenceTest, AnUnknownStoredStyleReadsAsGrouped)
{
    // Written straight to the store, bypassing setStyle. -1 and 3 lie just outside the three known
    // values, and 99 lies far outside.
    for (int stored : {-1, 3, 99}) {
        engine::UserDefault::getInstance()->setIntegerForKey("Quillstone77_NumberStyle", stored);
        EXPECT_EQ(NumberFormatter::getStyle(), kGrouped) << stored;
    }
}

// The last style must lead back to the first, or repeated presses of the settings button would get
// stuck.
TEST(NumberFormatterTest, TheSettingsCycleVisitsEachStyle)
{
    EXPECT_EQ(NumberFormatter::nextStyle(kGrouped), kUnits);
    EXPECT_EQ(NumberFormatter::nextStyle(kUnits), kScientific);
    EXPECT_EQ(NumberFormatter::nextStyle(kScientific), kGrouped);
}

} // namespace
