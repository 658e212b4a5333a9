/*
 * Checks the random, shuffle, timer-text and angle helpers of CommonFunction. The exact random
 * tests work by replay: seed a generator, draw from it directly to work out the answer, seed it
 * again with the same value, then call the helper, which must use up the same draws. Two
 * generators are involved: arc4random behind the integer, coin and weight helpers, and the 48-bit
 * one behind the shuffle. The spread tests count thousands of results under the fixture's fixed
 * seed, so their tolerances give the same outcome on every run. Timer text and angles are plain
 * tables of input and expected result.
 */
#include "Platform/CommonFunction.h"

#include "engine/base/Random.h"
#include "engine/base/Value.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace Random = engine::Random;

namespace {

class CommonFunctionTest : public ::testing::Test {
protected:
    // A fixed seed makes the counts in the spread tests repeatable. Tests that replay a draw seed
    // again for themselves.
    void SetUp() override { engine::Random::seedArc4random(20130909); }
    // The seed is shared by the whole process, so it is undone here; otherwise later tests would
    // draw from this fixed sequence.
    void TearDown() override { engine::Random::useSystemArc4random(); }
};

TEST_F(CommonFunctionTest, RandIntFollowsTheDrawExactly)
{
    struct Case {
        int a;
        int b;
    };
    // The rows cover a one-value range, a range across zero, the full int range and a range ending
    // at INT_MAX, where arithmetic in plain int would overflow.
    for (const Case& c : {Case{0, 100}, Case{-5, 5}, Case{7, 7}, Case{0, 1}, Case{INT_MIN, INT_MAX},
                          Case{INT_MAX - 3, INT_MAX}}) {
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            engine::Random::seedArc4random(seed);
            std::uint64_t r = Random::arc4random();
            // Widened to 64 bits before subtracting: INT_MIN..INT_MAX spans 4294967296 values,
            // which fits neither int nor a 32-bit unsigned.
            std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(c.b) - c.a) + 1;
            // For -5..5 the span is 11, so a draw of 13 leaves 2 and the expected value is -3.
            auto expected = static_cast<int>(c.a + static_cast<std::int64_t>(r % span));
            // Rewinds the generator, so the helper sees the draw just used for the expected value
            // and not the one after it.
            engine::Random::seedArc4random(seed);
            EXPECT_EQ(CommonFunction::getRandInt(c.a, c.b), expected);
        }
    }
}

TEST_F(CommonFunctionTest, RandIntCoversItsBoundsInclusively)
{
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(CommonFunction::getRandInt(3, 3), 3);
    }
    std::map<int, int> counts;
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i) {
        int value = CommonFunction::getRandInt(0, 9);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 9);
        ++counts[value];
    }
    ASSERT_EQ(counts.size(), 10u) << "0 and 9 both come up";
    for (const auto& [value, count] : counts) {
        // Each of the ten values is expected 1000 times, give or take 200. The standard deviation
        // is about 30, so only a real bias falls outside.
        EXPECT_NEAR(count, kDraws / 10, kDraws / 10 * 0.2) << value;
    }
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 1000; ++i) {
        int value = CommonFunction::getRandInt(-2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 2);
        sawLow |= value == -2;
        sawHigh |= value == 2;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(CommonFunction::getRandInt(5, 1), 5) << "reversed bounds answer the lower call argument";
}

TEST_F(CommonFunctionTest, CoinTossIsTheParityOfTheDraw)
{
    int heads = 0;
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
        engine::Random::seedArc4random(seed);
        bool even = Random::arc4random() % 2 == 0;
        engine::Random::seedArc4random(seed);
        bool toss = CommonFunction::coinToss();
        // An even draw is heads, so the toss must use the lowest bit of exactly one fresh draw.
        ASSERT_EQ(toss, even);
        heads += toss ? 1 : 0;
    }
    // Every toss is the first draw after a new seed, so this measures balance across seeds, not
    // along one sequence.
    EXPECT_NEAR(heads, 1000, 150);
}

TEST_F(CommonFunctionTest, WeightedChoice)
{
    // The treasure weights: the stone the player has fewest of is the likeliest.
    const int stones[] = {10, 5, 2, 1};
    std::vector<int> counts(4, 0);
    constexpr int kDraws = 18000;
    for (int i = 0; i < kDraws; ++i) {
        int index = CommonFunction::getRandomByWeight(stones, 4);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 4);
        ++counts[static_cast<std::size_t>(index)];
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // The weights add up to 18, so 18000 draws should give about 10000, 5000, 2000 and 1000.
        double expected = kDraws * stones[i] / 18.0;
        // The extra 20 loosens the bound most for the rare stones: the last one may be off by 220.
        EXPECT_NEAR(counts[i], expected, expected * 0.2 + 20) << i;
    }

    // A weight of zero must never be picked, neither before nor after the only positive one.
    const int onlyMiddle[] = {0, 5, 0};
    const int even[] = {1, 1};
    int ones = 0;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(CommonFunction::getRandomByWeight(onlyMiddle, 3), 1);
        // The index is 0 or 1 here, so adding it up counts how often the second entry won.
        ones += CommonFunction::getRandomByWeight(even, 2);
    }
    EXPECT_NEAR(ones, 1000, 150);
}

TEST_F(CommonFunctionTest, WeightedChoiceFollowsTheWalk)
{
    // r = draw mod sum, then the first index whose weight exceeds what is left of r.
    const int weights[] = {3, 0, 4, 1};
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        engine::Random::seedArc4random(seed);
        std::uint32_t r = Random::arc4random() % 8;
        // With a sum of 8, r of 0 to 2 gives index 0, 3 to 6 gives 2, and 7 gives 3. For r = 5,
        // taking off the 3 leaves 2; the zero weight does not exceed that, but the 4 does, so
        // index 2 is chosen.
        int expected = r < 3 ? 0 : (r < 7 ? 2 : 3);
        engine::Random::seedArc4random(seed);
        ASSERT_EQ(CommonFunction::getRandomByWeight(weights, 4), expected) << "r = " << r;
    }
}

TEST_F(CommonFunctionTest, WeightedChoiceWithNothingToChooseDrawsNothing)
{
    const int zeros[] = {0, 0, 0};
    // Only the 2 counts towards the sum. If -4 were added in, the sum would be -2 and nothing
    // could be chosen.
    const int negative[] = {-4, 0, 2};
    struct Case {
        const char* what;
        const int* weights;
        int n;
        int expected;
        bool draws;
    };
    for (const Case& c :
         {Case{"all zero", zeros, 3, 0, false}, Case{"none", zeros, 0, 0, false},
          Case{"null", nullptr, 3, 0, false}, Case{"negative counts as zero", negative, 3, 2, true}}) {
        SCOPED_TRACE(c.what);
        engine::Random::seedArc4random(99);
        std::uint32_t first = Random::arc4random();
        engine::Random::seedArc4random(99);
        EXPECT_EQ(CommonFunction::getRandomByWeight(c.weights, c.n), c.expected);
        // If the helper drew nothing, the next draw is still the first value after the seed; if it
        // drew, the generator has moved on and the values differ.
        EXPECT_EQ(Random::arc4random() == first, !c.draws);
    }
}

// Reads the numbers out in array order. Each element must be an engine::Integer, because the cast
// result is used at once.
std::vector<int> valuesOf(const engine::Array& array)
{
    std::vector<int> values;
    for (const auto& object : array) {
        values.push_back(engine::dynamicCast<engine::Integer>(object)->getValue());
    }
    return values;
}

TEST_F(CommonFunctionTest, ShuffleIsTheBackwardSwapWalkOverLrand48)
{
    for (std::size_t count : {2u, 3u, 8u, 25u}) {
        SCOPED_TRACE(count);
        auto array = engine::Array::create();
        std::vector<int> expected;
        for (std::size_t i = 0; i < count; ++i) {
            array->addObject(engine::Integer::create(static_cast<int>(i)));
            expected.push_back(static_cast<int>(i));
        }
        engine::Random::srand48(static_cast<long>(count) * 31);
        // Mirrors the helper step by step: the last open slot swaps with one at or below it, then
        // the range shrinks. Three elements take two draws, the first mod 3 and the second mod 2;
        // a different order or number of draws gives another permutation.
        for (std::size_t k = count; k >= 2; --k) {
            std::swap(expected[k - 1], expected[static_cast<std::size_t>(engine::Random::lrand48()) % k]);
        }
        engine::Random::srand48(static_cast<long>(count) * 31);
        CommonFunction::randomizedArray(array);
        EXPECT_EQ(valuesOf(*array), expected);
    }

    // Fewer than two elements: unchanged, and the generator is not touched.
    for (std::size_t count : {0u, 1u}) {
        auto array = engine::Array::create();
        if (count == 1) {
            array->addObject(engine::Integer::create(42));
        }
        // Peeks at the value after the seed and rewinds, so a draw made by either call below would
        // show up as a different next value.
        engine::Random::srand48(5);
        long next = engine::Random::lrand48();
        engine::Random::srand48(5);
        CommonFunction::randomizedArray(array);
        CommonFunction::randomizedArray(nullptr);
        EXPECT_EQ(array->count(), count);
        EXPECT_EQ(engine::Random::lrand48(), next);
    }
}

TEST_F(CommonFunctionTest, TimerTextIsSecondsAndHundredths)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // Hundredths are cut off, not rounded: 12.345 reads 12:34. Seconds are not carried into
    // minutes, so 120.5 reads 120:50, and NaN reads as zero.
    for (const Case& c : {Case{12.345, "12:34"}, Case{0.0, "00:00"}, Case{5.0, "05:00"}, Case{9.07, "09:07"},
                          Case{59.99, "59:99"}, Case{120.5, "120:50"}, Case{NAN, "00:00"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(CommonFunction::getFormatTimerString(c.seconds), c.text);
    }
}

TEST_F(CommonFunctionTest, AngleIsClockwiseFromStraightUp)
{
    struct Case {
        engine::Point from;
        engine::Point to;
        float degrees;
    };
    const engine::Point origin{10, 20};
    // Y grows upwards: a target to the right is 90, to the left -90, and straight down is +180
    // rather than -180. From (10, 20) to (0, 10) both differences are -10, which gives -135. Two
    // equal points have no direction and answer 0.
    for (const Case& c :
         {Case{origin, {10, 50}, 0.0f}, Case{origin, {40, 20}, 90.0f}, Case{origin, {-5, 20}, -90.0f},
          Case{origin, {10, 0}, 180.0f}, Case{origin, {20, 30}, 45.0f}, Case{origin, {0, 10}, -135.0f},
          Case{origin, origin, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.to.x) + "," + std::to_string(c.to.y));
        EXPECT_NEAR(CommonFunction::getAngle(c.from, c.to), c.degrees, 1e-4);
    }
}

} // namespace
