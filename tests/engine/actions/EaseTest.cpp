// Ease curves: exact ends, their shapes, and eased actions on nodes.
#include "ActionTestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using actionstest::ActionTest;

namespace {

// Checks the ease functions first as plain maths on 0…1 and then through actions on nodes. Each
// table row pairs a function with whether it must keep rising, and one loop samples every row in a
// thousand steps for exact ends, finite values, direction and jumps; a second test pins single
// values and the size of the overshoot. The node tests wrap real actions and look at them part-way
// and at the end, because a curve that missed 1 would leave a node slightly off its target.
struct Curve {
    const char* name;
    float (*f)(float);
    // Monotone curves never go back; the back curves leave 0…1 on purpose.
    bool monotone;
};

// The lambdas capture nothing, so they convert to plain function pointers while fixing the rate
// that those curves take as a second argument.
const Curve kCurves[] = {
    {"in 2", [](float t) { return ease::in(t, 2); }, true},
    {"in 3", [](float t) { return ease::in(t, 3); }, true},
    {"out 2", [](float t) { return ease::out(t, 2); }, true},
    {"out 3", [](float t) { return ease::out(t, 3); }, true},
    {"in-out 2", [](float t) { return ease::inOut(t, 2); }, true},
    {"in-out 3", [](float t) { return ease::inOut(t, 3); }, true},
    {"back in", ease::backIn, false},
    {"back out", ease::backOut, false},
    {"back in-out", ease::backInOut, false},
    {"sine in", ease::sineIn, true},
    {"sine out", ease::sineOut, true},
    {"sine in-out", ease::sineInOut, true},
};

TEST(EaseCurveTest, EveryCurveStartsAtZeroAndEndsAtOneExactly)
{
    for (const Curve& c : kCurves) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.f(0), 0.0f);
        EXPECT_EQ(c.f(1), 1.0f);
        float previous = 0;
        for (int i = 1; i <= 1000; ++i) {
            float value = c.f(static_cast<float>(i) / 1000);
            ASSERT_TRUE(std::isfinite(value));
            if (c.monotone) {
                ASSERT_GE(value, previous) << "at " << i / 1000.0;
                ASSERT_LE(value, 1.0f);
            }
            // Continuous where the slopes are finite (the in-out halves meet at 0.5).
            if (i > 50 && i < 950) {
                // The ends are left out because a root is too steep there: with rate 3, "out"
                // climbs from 0 to 0.1 in the first step of 0.001. In between, 0.02 a step allows
                // slopes up to 20.
                ASSERT_LT(std::fabs(value - previous), 0.02f) << "at " << i / 1000.0;
            }
            previous = value;
        }
    }
}

TEST(EaseCurveTest, RatesAndOvershootHaveTheirShape)
{
    EXPECT_FLOAT_EQ(ease::in(0.5f, 2), 0.25f);
    // "Out" uses the inverse power, 0.5^(1/3) ≈ 0.794. "In-out" squeezes the curve into each half:
    // 0.5² / 2 = 0.125 at 0.25, mirrored to 1 − 0.125 at 0.75.
    EXPECT_FLOAT_EQ(ease::out(0.5f, 3), std::cbrt(0.5f));
    EXPECT_FLOAT_EQ(ease::inOut(0.25f, 2), 0.125f);
    EXPECT_FLOAT_EQ(ease::inOut(0.75f, 2), 0.875f);
    EXPECT_NEAR(ease::sineOut(0.5f), std::sqrt(0.5f), 1e-6);

    float highest = 0;
    float lowest = 0;
    for (int i = 0; i <= 1000; ++i) {
        float t = static_cast<float>(i) / 1000;
        highest = std::max(highest, ease::backOut(t));
        lowest = std::min(lowest, ease::backIn(t));
    }
    // "Overshooting slightly": about a tenth beyond the end, then back.
    EXPECT_GT(highest, 1.05f);
    EXPECT_LT(highest, 1.15f);
    EXPECT_LT(lowest, -0.05f);
    EXPECT_GT(lowest, -0.15f);
}

class EasedActionTest : public ActionTest {};

TEST_F(EasedActionTest, BackOutScaleOvershootsAndSettlesOnItsEnd)
{
    // The list panels and the purchase shop: BackOut(ScaleTo 0.3 → 1) from the current scale.
    for (float from : {0.0f, 0.1f, 0.2f}) {
        SCOPED_TRACE(from);
        RefPtr<Node> panel = runningNode();
        panel->setScale(from);
        panel->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1)));
        float largest = 0;
        // 0.3 s is 18 updates: 17 are watched for the overshoot and the last must land on the end.
        for (int i = 0; i < 17; ++i) {
            manager()->update(actionstest::kFrame);
            largest = std::max(largest, panel->getScaleX());
        }
        // The overshoot is a share of the distance covered, so from 0.2 the peak is only about 1 +
        // 0.8 × 0.1 = 1.08.
        EXPECT_GT(largest, 1.0f);
        frames(1);
        EXPECT_EQ(panel->getScaleX(), 1.0f);
        EXPECT_EQ(panel->getScaleY(), 1.0f);
        EXPECT_EQ(panel->numberOfRunningActions(), 0u);
    }
}

TEST_F(EasedActionTest, EaseOutFadeInIsAheadOfThePlainOne)
{
    // The white layer of the ending: EaseOut(FadeIn 1, rate 3).
    RefPtr<Node> eased = runningNode();
    RefPtr<Node> plain = runningNode();
    eased->setOpacity(0);
    plain->setOpacity(0);
    eased->runAction(EaseOut::create(FadeIn::create(1), 3));
    plain->runAction(FadeIn::create(1));
    frames(30);
    // At half time the eased layer is at about 0.794 × 255 ≈ 202, the plain one at 127.5.
    EXPECT_NEAR(eased->getOpacity(), 255 * std::cbrt(0.5), 1);
    EXPECT_NEAR(plain->getOpacity(), 128, 1);
    frames(30);
    EXPECT_EQ(eased->getOpacity(), 255);
}

TEST_F(EasedActionTest, EasedSequenceStillRunsEveryChildOnce)
{
    RefPtr<Node> node = runningNode();
    int calls = 0;
    node->runAction(EaseIn::create(
        Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }),
                          MoveBy::create(0.5f, Vec2(0, 10))}),
        2));
    // At 0.5 s the sequence stands at 0.5² = 0.25, half-way through its first move, so x is about
    // 5. The call-back sits at 0.5, which is reached only after √0.5 ≈ 0.71 s.
    frames(30);
    EXPECT_EQ(calls, 0) << "eased in, half the time is a quarter of the way";
    EXPECT_LT(node->getPositionX(), 10);
    frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
}

} // namespace
