// Moves, fades, tints, blinks, composites and progress actions: start values, exact ends, and
// the shapes the game's effects are built from.
#include "ActionTestSupport.h"
#include "TestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace engine;
using actionstest::ActionTest;
using actionstest::kFrame;

namespace {

// Runs interval actions on entered nodes and compares the nodes with worked-out values part-way
// and at the end. Most tests are tables whose rows hold a factory instead of a finished action, so
// that each run gets a fresh one. Updates of 1/60 s turn durations into counts: 0.5 s is 30
// updates, and the end value must stand exactly on the last of them. Intermediate values are
// mostly compared with a tolerance, end values mostly without. Later tests cover cloning, running
// a kept chain again with new values, refused arguments and the lifetime of call-back objects.
class IntervalActionsTest : public ActionTest {};

// Moves away and back by the same amount, so the sum is zero and one pair lasts twice `seconds`.
// The return type lets the pair be nested in Repeat and Sequence.
RefPtr<FiniteTimeAction> shakePair(float seconds, Vec2 delta)
{
    return Sequence::create({MoveBy::create(seconds, -delta), MoveBy::create(seconds, delta)});
}

TEST_F(IntervalActionsTest, ShakesComeBackExactlyToTheirStart)
{
    struct Case {
        const char* name;
        std::function<RefPtr<Action>()> make;
        // The node rests at its start at `firstRest` s and again every `cycle` s after that.
        float firstRest;
        float cycle;
        int cycles;
    };
    // Each first rest lies well inside a pause. The egg shakes for 10 × 0.1 s = 1 s and rests
    // until 1.3 s, so 1.15 s is the middle. The battle layer is finished after 0.1 + 18 × 0.1 =
    // 1.9 s, before 2.4 s. The hop ends at 3.2 s and the next starts at 6.2 s, so 4.7 s is
    // half-way between.
    const Case cases[] = {
        // Shakes for 1 s, rests 0.3 s.
        {"egg shake",
         [] {
             return RepeatForever::create(Sequence::create(
                 {Repeat::create(shakePair(0.05f, Vec2(2, 0)), 10), DelayTime::create(0.3f)}));
         },
         1.15f, 1.3f, 4},
        {"battle layer",
         [] {
             return Sequence::create({MoveBy::create(0.05f, Vec2(0, -10)), MoveBy::create(0.05f, Vec2(0, 10)),
                                      Repeat::create(shakePair(0.05f, Vec2(0, 5)), 18)});
         },
         2.4f, 1, 1},
        // Rests 3 s, hops for 0.2 s.
        {"hero hop",
         [] {
             return RepeatForever::create(
                 Sequence::create({DelayTime::create(3), MoveBy::create(0.1f, Vec2(0, 5)),
                                   MoveBy::create(0.1f, Vec2(0, -5))}));
         },
         4.7f, 3.2f, 3},
    };
    struct Start {
        Vec2 position;
        // Whether start − d + d rounds back to the start in float (the game's layout points do);
        // otherwise the shake may land one rounding step away, but never drifts further.
        bool exact;
    };
    const Start starts[] = {{Vec2(160, 240), true},
                            {Vec2(33.5f, 100.25f), true},
                            {Vec2(0, 0), true},
                            {Vec2(-12.75f, 431), true},
                            {Vec2(0.7f, 0.3f), false}};
    // At 0.016 s the frames do not line up with the moves; at 0.1 s one frame covers two of them.
    const float frameTimes[] = {kFrame, 0.016f, 0.025f, 0.05f, 0.1f};
    for (const Case& c : cases) {
        for (const Start& s : starts) {
            for (float dt : frameTimes) {
                Vec2 start = s.position;
                SCOPED_TRACE(testing::Message() << c.name << " from (" << start.x << ", " << start.y
                                                << ") at " << dt << " s frames");
                RefPtr<Node> node = runningNode();
                node->setPosition(start);
                // The factory is called for every combination, so no action carries its state from
                // one start point or frame length into the next.
                node->runAction(c.make());
                double time = 0;
                Vec2 firstRest;
                for (int cycle = 0; cycle < c.cycles; ++cycle) {
                    bool moved = false;
                    // Time is summed in double so that rounding does not shift the check over many
                    // cycles. The loop can overshoot by up to one frame, at most 0.1 s, which
                    // still falls inside the egg's rest: 1.15 + 0.1 is less than 1.3.
                    while (time < static_cast<double>(c.firstRest) + cycle * static_cast<double>(c.cycle)) {
                        manager()->update(dt);
                        time += static_cast<double>(dt);
                        // Records that the node left its start at some point; without it, an
                        // action that did nothing would pass the rest checks.
                        moved = moved || node->getPosition().distance(start) > 0.5f;
                    }
                    // A 0.1 s frame can swallow a whole pair of 0.05 s moves, so the node may
                    // never be seen away from its start.
                    if (dt < 0.1f) {
                        EXPECT_TRUE(moved) << "cycle " << cycle;
                    }
                    Vec2 rest = node->getPosition();
                    if (cycle == 0) {
                        firstRest = rest;
                    }
                    // Later rests must equal the first one bit for bit, even from an inexact
                    // start. This is what rules out an error that grows with each cycle.
                    EXPECT_EQ(rest, firstRest) << "cycle " << cycle;
                    if (s.exact) {
                        EXPECT_EQ(rest, start) << "cycle " << cycle;
                    } else {
                        EXPECT_NEAR(rest.x, start.x, 1e-6);
                        EXPECT_NEAR(rest.y, start.y, 1e-6);
                    }
                }
            }
        }
    }
}

TEST_F(IntervalActionsTest, MoveByAddsUpWithOtherMotion)
{
    RefPtr<Node> node = runningNode();
    node->setPosition(10, 10);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
    // This move runs from 0.25 s to 0.75 s, so at the first check it is half done and has added
    // (−15, −10).
    node->runAction(Sequence::create({DelayTime::create(0.25f), MoveBy::create(0.5f, Vec2(-30, -20))}));
    frames(30);
    // After 0.5 s the long move has given 50 of its 100. The three moves must add to whatever
    // position they find; if each wrote its own start plus progress, the last one would wipe out
    // the others.
    EXPECT_FLOAT_EQ(node->getPositionX(), 10 + 50 - 15);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10 + 50 - 10);
    frames(30);
    // In full: 10 + 100 − 30 = 80 across and 10 + 50 − 20 = 40 up.
    EXPECT_EQ(node->getPosition(), Vec2(80, 40));
}

TEST_F(IntervalActionsTest, FellowHopReturnsToWhereItStood)
{
    RefPtr<Node> node = runningNode();
    Vec2 home(57.3f, 81.9f);
    node->setPosition(home);
    float angle = 1.1f;
    // The way back is a MoveTo, so the hop ends on `home` itself, whatever rounding the sine and
    // cosine brought into the way out.
    node->runAction(Sequence::create({MoveBy::create(0.1f, Vec2(10 * std::cos(angle), 10 * std::sin(angle))),
                                      MoveTo::create(0.1f, home)}));
    frames(6);
    // Six updates complete the outward move. Its length is 10 at any angle, because the cosine and
    // sine form a unit vector.
    EXPECT_NEAR(node->getPosition().distance(home), 10, 1e-4);
    frames(6);
    EXPECT_EQ(node->getPosition(), home);
}

TEST_F(IntervalActionsTest, FadesAndTintsRunFromTheCurrentValueToTheExactEnd)
{
    struct Case {
        const char* name;
        std::function<RefPtr<Action>()> make;
        std::uint8_t startOpacity;
        Color3B startColor;
        int frameCount;
        // Expected opacity and colour at half time (±1) and at the end.
        std::uint8_t halfOpacity;
        Color3B halfColor;
        std::uint8_t endOpacity;
        Color3B endColor;
    };
    const Color3B white = Color3B::white();
    const Color3B black = Color3B::black();
    // Half-time values lie midway between start and end: a fade out from 100 passes 50, not 128,
    // because it begins at the node's own opacity. In the clamped tint, blue is at 0 + 150 at half
    // time and would reach 300, so it stops at 255. The limit applies to the result, not to the
    // step, or half time would show about 128.
    const Case cases[] = {
        {"fade out", [] { return FadeOut::create(0.5f); }, 255, white, 30, 128, white, 0, white},
        {"fade out from half", [] { return FadeOut::create(1); }, 100, white, 60, 50, white, 0, white},
        {"fade in", [] { return FadeIn::create(1); }, 0, white, 60, 128, white, 255, white},
        {"fade to", [] { return FadeTo::create(0.3f, 50); }, 200, white, 18, 125, white, 50, white},
        {"tint to white from black", [] { return TintTo::create(3, 255, 255, 255); }, 255, black, 180, 255,
         Color3B(128, 128, 128), 255, white},
        {"tint to grey", [] { return TintTo::create(1, Color3B::disabledGrey()); }, 255, white, 60, 255,
         Color3B(211, 211, 211), 255, Color3B::disabledGrey()},
        {"tint by, clamped", [] { return TintBy::create(1, -100, 50, 300); }, 255, Color3B(200, 100, 0), 60,
         255, Color3B(150, 125, 150), 255, Color3B(100, 150, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> node = runningNode();
        // Start values are set before the action is run, since the action takes its starting point
        // from the node.
        node->setOpacity(c.startOpacity);
        node->setColor(c.startColor);
        node->runAction(c.make());
        frames(c.frameCount / 2);
        EXPECT_NEAR(node->getOpacity(), c.halfOpacity, 1);
        EXPECT_NEAR(node->getColor().r, c.halfColor.r, 1);
        EXPECT_NEAR(node->getColor().g, c.halfColor.g, 1);
        EXPECT_NEAR(node->getColor().b, c.halfColor.b, 1);
        // Taking the remainder instead of a second half keeps the total at `frameCount` even if a
        // row has an odd count.
        frames(c.frameCount - c.frameCount / 2);
        EXPECT_EQ(node->getOpacity(), c.endOpacity);
        EXPECT_EQ(node->getColor(), c.endColor);
        EXPECT_TRUE(node->isVisible()) << "fades and tints leave visibility alone";
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(IntervalActionsTest, BlinkEndsWithTheVisibilityItFound)
{
    struct Case {
        float duration;
        unsigned blinks;
        bool startVisible;
    };
    // The last row starts hidden, which shows that a blink restores the state it found and does
    // not simply end visible.
    const Case cases[] = {
        {1, 50, true}, // blinks shorter than a frame
        {1.5f, 30, true}, {1, 2, true}, {2, 10, true}, {3, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blinks << " blinks in " << c.duration << " s");
        RefPtr<Node> node = runningNode();
        node->setVisible(c.startVisible);
        node->runAction(Blink::create(c.duration, c.blinks));
        int framesInside = static_cast<int>(std::lround(c.duration * 60));
        int hidden = 0;
        int shown = 0;
        // Stops one update short of the end, because the final update restores the visibility and
        // would blur the count of what was seen while blinking.
        for (int i = 0; i < framesInside - 1; ++i) {
            manager()->update(kFrame);
            (node->isVisible() ? shown : hidden) += 1;
        }
        // Both states must have been seen at least once; the exact split depends on how the blinks
        // fall on the updates.
        EXPECT_GT(hidden, 0);
        EXPECT_GT(shown, 0);
        frames(1);
        EXPECT_EQ(node->isVisible(), c.startVisible);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(IntervalActionsTest, BlinkSequencesAndEasedBlinkEndVisible)
{
    // The game-end blinks, then the boss death: an eased blink and a call-back that hides.
    RefPtr<Node> boss = runningNode();
    std::vector<RefPtr<FiniteTimeAction>> blinks;
    for (unsigned n : {2u, 3u, 5u, 10u, 30u, 50u}) {
        blinks.push_back(Blink::create(1, n));
    }
    boss->runAction(Sequence::create(blinks));
    // Six blinks of 1 s each take 360 updates. Each has to hand the node on visible, since the
    // next one ends with the visibility it finds.
    frames(360);
    EXPECT_TRUE(boss->isVisible());
    EXPECT_EQ(boss->numberOfRunningActions(), 0u);

    bool visibleAtCallBack = false;
    boss->runAction(
        Sequence::create({EaseIn::create(Blink::create(2, 10), 2), CallFuncN::create([&](Node* n) {
                              visibleAtCallBack = n->isVisible();
                              n->setVisible(false);
                          })}));
    frames(120);
    // The blink has put the visibility back before the call-back runs, and nothing after it undoes
    // the hiding.
    EXPECT_TRUE(visibleAtCallBack);
    EXPECT_FALSE(boss->isVisible());
}

TEST_F(IntervalActionsTest, ScalesAndTurnsEndExactly)
{
    struct Case {
        const char* name;
        std::function<RefPtr<Action>()> make;
        float startScaleX, startScaleY, startRotation;
        float endScaleX, endScaleY, endRotation;
    };
    // ScaleBy multiplies the starting scale, 0.5 × 2 = 1 and 0.25 × 3 = 0.75. RotateBy adds
    // without wrapping, so 15 + 360 stays 375. RotateTo ends on the angle it was given, 90, and
    // not on the equal angle 450.
    const Case cases[] = {
        {"scale to", [] { return ScaleTo::create(0.3f, 1); }, 0.2f, 0.2f, 0, 1, 1, 0},
        {"scale to x, y", [] { return ScaleTo::create(0.2f, 0.8f, 1.3f); }, 0.1f, 0.1f, 0, 0.8f, 1.3f, 0},
        {"scale by", [] { return ScaleBy::create(0.5f, 2, 3); }, 0.5f, 0.25f, 0, 1, 0.75f, 0},
        {"rotate by", [] { return RotateBy::create(0.5f, 360); }, 1, 1, 15, 1, 1, 375},
        {"rotate to the short way", [] { return RotateTo::create(1, 90); }, 1, 1, 350, 1, 1, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> node = runningNode();
        node->setScaleX(c.startScaleX);
        node->setScaleY(c.startScaleY);
        node->setRotation(c.startRotation);
        node->runAction(c.make());
        // One second covers the longest row; the shorter ones finish early and must then hold
        // their end values.
        frames(60);
        EXPECT_EQ(node->getScaleX(), c.endScaleX);
        EXPECT_EQ(node->getScaleY(), c.endScaleY);
        EXPECT_EQ(node->getRotation(), c.endRotation);
    }

    // The short way from 350 to 90 passes 360, not 180.
    RefPtr<Node> node = runningNode();
    node->setRotation(350);
    node->runAction(RotateTo::create(1, 90));
    frames(30);
    // The turn is 100 degrees upwards, so half-way is 350 + 50 = 400, not wrapped to 40.
    EXPECT_FLOAT_EQ(node->getRotation(), 400);
}

TEST_F(IntervalActionsTest, SpawnRunsSideBySideForTheLongestChild)
{
    // The floating label: fade and rise together, then the call-back.
    RefPtr<Node> label = runningNode();
    label->setPosition(100, 200);
    int calledAtFrame = 0;
    // Declared outside the loops because the call-back reads it by reference to note the update in
    // which it ran.
    int frame = 0;
    label->runAction(Sequence::create(
        {Spawn::create({FadeOut::create(0.5f), MoveBy::create(0.5f, Vec2(0, 10)), ScaleTo::create(0.25f, 2)}),
         CallFunc::create([&] { calledAtFrame = frame; })}));
    // The first 15 updates are 0.25 s: the scaling is complete while the fade and the rise are at
    // their half.
    for (frame = 1; frame <= 15; ++frame) {
        manager()->update(kFrame);
    }
    EXPECT_EQ(label->getScale(), 2) << "the shorter child ends exactly at its own time";
    EXPECT_NEAR(label->getOpacity(), 128, 1);
    // Carries on from 16, where the first loop left `frame`, so the numbering has no gap.
    for (; frame <= 40; ++frame) {
        manager()->update(kFrame);
    }
    // The spawn lasts as long as its longest children, 0.5 s, so the call-back comes at update 30
    // and not at 15, when the scaling ended.
    EXPECT_EQ(calledAtFrame, 30);
    EXPECT_EQ(label->getOpacity(), 0);
    EXPECT_EQ(label->getPosition(), Vec2(100, 210));
}

TEST_F(IntervalActionsTest, CloneRunsTheSameProgramOnAnotherNode)
{
    int calls = 0;
    RefPtr<Sequence> original =
        Sequence::create({MoveBy::create(0.2f, Vec2(5, 0)), Repeat::create(FadeOut::create(0.1f), 2),
                          EaseBackOut::create(ScaleTo::create(0.1f, 3)), CallFunc::create([&] { ++calls; })});
    // The copy is taken before the original runs and must have its own progress and target, since
    // the two overlap below.
    RefPtr<Action> copy = original->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(dynamicCast<Sequence>(copy)->getDuration(), original->getDuration());
    RefPtr<Node> a = runningNode();
    RefPtr<Node> b = runningNode();
    a->runAction(original);
    // The original is ten updates ahead when the copy starts. The whole sequence lasts 0.2 + 2 ×
    // 0.1 + 0.1 = 0.5 s, so 60 more updates finish both.
    frames(10);
    b->runAction(copy);
    frames(60);
    for (Node* node : {a.get(), b.get()}) {
        EXPECT_EQ(node->getPosition(), Vec2(5, 0));
        EXPECT_EQ(node->getOpacity(), 0);
        EXPECT_EQ(node->getScale(), 3);
    }
    // Both call-backs count in the same variable, because cloning keeps what the function
    // captured. Each runs once.
    EXPECT_EQ(calls, 2);
}

// A chain and the parts of it that are given new values between runs.
struct KeptChain {
    RefPtr<Sequence> chain;
    DelayTime* wait = nullptr;
    MoveBy* move = nullptr;
    FadeTo* fade = nullptr;
    MoveBy* eased = nullptr;
};

// Wait, a move, a fade beside a rise, two scale pulses, an eased move, a count.
KeptChain makeKeptChain(float wait, float move, Vec2 delta, int* calls)
{
    KeptChain kept;
    RefPtr<DelayTime> delay = DelayTime::create(wait);
    RefPtr<MoveBy> moveBy = MoveBy::create(move, delta);
    RefPtr<FadeTo> fade = FadeTo::create(move, 40);
    RefPtr<MoveBy> eased = MoveBy::create(move, delta);
    kept.chain = Sequence::create(
        {delay, moveBy, Spawn::create({fade, MoveBy::create(0.1f, Vec2(0, 10))}),
         Repeat::create(Sequence::create({ScaleBy::create(0.05f, 2), ScaleBy::create(0.05f, 0.5f)}), 2),
         EaseIn::create(eased, 2), CallFunc::create([calls] { ++*calls; })});
    // The pointers are taken from the objects that went into the chain, so calling init() on them
    // later changes the chain's own parts.
    kept.wait = delay.get();
    kept.move = moveBy.get();
    kept.fade = fade.get();
    kept.eased = eased.get();
    return kept;
}

TEST_F(IntervalActionsTest, KeptChainRunsAgainLikeANewOne)
{
    // A pooled label or a hopping figure keeps its chain and runs it again, after it ended or
    // after it was stopped half-way, with new lengths and values for some of its parts.
    for (bool stoppedHalfWay : {false, true}) {
        SCOPED_TRACE(stoppedHalfWay ? "stopped half-way" : "ran to its end");
        int keptCalls = 0;
        int freshCalls = 0;
        KeptChain kept = makeKeptChain(0.1f, 0.2f, Vec2(5, 0), &keptCalls);
        RefPtr<Node> node = runningNode();
        node->runAction(kept.chain);
        // The first chain lasts 0.1 + 0.2 + 0.2 + 0.2 + 0.2 = 0.9 s, or 54 updates. Ninety
        // therefore run it out, while 20, about 0.33 s, stop it inside the spawn with several
        // parts still untouched.
        frames(stoppedHalfWay ? 20 : 90);
        if (stoppedHalfWay) {
            node->stopAllActions();
        }
        // The parts get new values only once the chain has let go of its node, so no running
        // action is changed under way.
        ASSERT_EQ(kept.chain->getTarget(), nullptr);
        EXPECT_EQ(keptCalls, stoppedHalfWay ? 0 : 1);

        // New lengths and values, then side by side with a chain built with them.
        ASSERT_TRUE(kept.wait->init(0.35f));
        ASSERT_TRUE(kept.move->init(0.3f, Vec2(-7, 3)));
        ASSERT_TRUE(kept.fade->init(0.3f, 40));
        ASSERT_TRUE(kept.eased->init(0.3f, Vec2(-7, 3)));
        KeptChain fresh = makeKeptChain(0.35f, 0.3f, Vec2(-7, 3), &freshCalls);
        RefPtr<Node> other = runningNode();
        // Both nodes get the same start, as the first run left `node` moved, faded and, if
        // stopped, part-way through the chain.
        for (Node* each : {node.get(), other.get()}) {
            each->setPosition(Vec2(1, 2));
            each->setOpacity(255);
            each->setScale(1);
        }
        keptCalls = 0;
        node->runAction(kept.chain);
        other->runAction(fresh.chain);
        // The kept chain was built for 0.9 s; once started again it must report the 1.45 s that
        // its changed parts add up to, just like the new one.
        EXPECT_FLOAT_EQ(kept.chain->getDuration(), fresh.chain->getDuration());
        // 1.45 s is 87 updates, so 90 reach past the end. Comparing after every update also
        // catches leftovers from the first run that would cancel out by the end.
        for (int frame = 0; frame < 90; ++frame) {
            frames(1);
            ASSERT_EQ(node->getPosition(), other->getPosition()) << "frame " << frame;
            ASSERT_EQ(node->getOpacity(), other->getOpacity()) << "frame " << frame;
            ASSERT_EQ(node->getScale(), other->getScale()) << "frame " << frame;
            ASSERT_EQ(keptCalls, freshCalls) << "frame " << frame;
        }
        EXPECT_EQ(keptCalls, 1);
        // The plain and the eased move each add (−7, 3), and the spawn adds 10 upwards. The scale
        // pulses, doubling and halving, leave no trace.
        EXPECT_EQ(node->getPosition(), Vec2(1 - 14, 2 + 6 + 10));
    }
}

TEST_F(IntervalActionsTest, FactoriesRefuseWhatCannotRun)
{
    struct Case {
        const char* name;
        // Each lambda turns its pointer into a bool, so factories with different return types fit
        // in one table.
        std::function<bool()> makesNull;
    };
    const Case cases[] = {
        {"sequence with a null",
         [] {
             return !Sequence::create({DelayTime::create(1), nullptr});
         }},
        {"spawn with a null", [] { return !Spawn::create({nullptr}); }},
        {"repeat of null", [] { return !Repeat::create(nullptr, 3); }},
        {"forever of null", [] { return !RepeatForever::create(nullptr); }},
        {"blink of no blinks", [] { return !Blink::create(1, 0); }},
        {"empty call-back", [] { return !CallFunc::create(nullptr); }},
        {"empty node call-back", [] { return !CallFuncN::create(nullptr); }},
        {"empty object call-back", [] { return !CallFuncO::create(nullptr, nullptr); }},
        {"ease rate 0", [] { return !EaseIn::create(DelayTime::create(1), 0); }},
        {"ease rate NaN", [] { return !EaseOut::create(DelayTime::create(1), std::nanf("")); }},
        {"ease of null", [] { return !EaseBackOut::create(nullptr); }},
        {"progress to NaN", [] { return !ProgressFromTo::create(1, 0, std::nanf("")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row starts the count at zero, so exactly one entry must come from
        // this factory.
        quilltest::LogCapture log;
        EXPECT_TRUE(c.makesNull());
        EXPECT_EQ(log.count(), 1u);
    }
}

TEST_F(IntervalActionsTest, DurationThatIsNoTimeCountsAsZero)
{
    quilltest::LogCapture log;
    int calls = 0;
    RefPtr<Node> node = runningNode();
    node->runAction(Sequence::create(
        {DelayTime::create(-1), DelayTime::create(std::nanf("")), CallFunc::create([&] { ++calls; })}));
    // Counted before the first update: the entries for the negative and the NaN duration are made
    // while the sequence is built and started, not while it runs.
    EXPECT_EQ(log.count(), 2u);
    // With both waits counted as zero the whole sequence has no length, and a single update
    // reaches the call-back.
    frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(IntervalActionsTest, CallBackKeepsItsObjectAlive)
{
    // The fellow's hop passes its angle as a boxed value that nobody else keeps.
    struct Angle : Ref {
        explicit Angle(float v, int* gone) : value(v), destroyed(gone) {}
        ~Angle() override { ++*destroyed; }
        float value;
        int* destroyed;
    };
    int destroyed = 0;
    float seen = 0;
    Node* seenNode = nullptr;
    RefPtr<Node> node = runningNode();
    // The boxed value and the actions are temporaries, so after this statement the running action
    // holds the only reference. The cast in the call-back is valid because an Angle is what gets
    // passed in.
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFuncO::create(
                                                                   [&](Node* n, Ref* object) {
                                                                       seen =
                                                                           static_cast<Angle*>(object)->value;
                                                                       seenNode = n;
                                                                   },
                                                                   makeRef<Angle>(0.75f, &destroyed))}));
    // The wait of 0.1 s ends at the sixth update, so after five the object has to be there still,
    // unused.
    frames(5);
    EXPECT_EQ(destroyed, 0);
    frames(1);
    // The number was copied out during the call, since the object no longer exists at this point.
    EXPECT_EQ(seen, 0.75f);
    EXPECT_EQ(seenNode, node.get());
    EXPECT_EQ(destroyed, 1) << "released with the finished action";
}

// A node that shows a percentage, like the progress timer of the drawing half.
class PercentNode : public Node, public ProgressTarget {
public:
    float getPercentage() const override { return m_percentage; }
    void setPercentage(float percentage) override { m_percentage = percentage; }

private:
    float m_percentage = 0;
};

TEST_F(IntervalActionsTest, ProgressActionsMoveThePercentage)
{
    struct Case {
        const char* name;
        std::function<RefPtr<Action>()> make;
        float start;
        float half;
        float end;
    };
    // ProgressTo starts at the node's value, so half-way from 100 to 40 is 70. ProgressFromTo
    // ignores it: shown 10, it still runs from 100 to 75 and passes 87.5.
    const Case cases[] = {
        {"to, from the current value", [] { return ProgressTo::create(1, 40); }, 100, 70, 40},
        {"from-to, whatever is shown", [] { return ProgressFromTo::create(1, 100, 75); }, 10, 87.5f, 75},
        {"sweep down to nothing", [] { return ProgressFromTo::create(1, 25, 0); }, 25, 12.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<PercentNode> node = makeRef<PercentNode>();
        // Entered by hand, because runningNode() makes plain nodes only.
        node->onEnter();
        node->setPercentage(c.start);
        node->runAction(c.make());
        frames(30);
        EXPECT_NEAR(node->getPercentage(), c.half, 1e-3);
        frames(30);
        EXPECT_EQ(node->getPercentage(), c.end);
    }

    quilltest::LogCapture log;
    RefPtr<Node> plain = runningNode();
    int after = 0;
    plain->runAction(Sequence::create({ProgressTo::create(0.5f, 0), CallFunc::create([&] { ++after; })}));
    // 30 updates are the full 0.5 s, so the call-back runs on time even though the action has
    // nothing to set.
    frames(30);
    EXPECT_EQ(after, 1) << "on a node without a percentage the action only takes its time";
    EXPECT_TRUE(log.contains("percentage"));
}

} // namespace
