/*
 * Drives scene transitions through the director frame by frame and checks what becomes of the
 * outgoing and the incoming scene: the order of their events, what is drawn, their timers, touch
 * dispatch and the refusal of unsuitable scenes. A transition is created while the scene to be
 * left is running, handed to replaceScene, and enters only at the end of the next frame, so its
 * own time starts to count one frame later. Recording scenes in a test can share one event log,
 * which is cleared between phases so that a comparison covers a single phase.
 */
#include "engine/scene/Transition.h"

#include "SceneTestSupport.h"
#include "TestSupport.h"
#include "engine/input/TouchDispatcher.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::Node;
using engine::RefPtr;
using engine::Scene;
using engine::TransitionFade;
using engine::TransitionScene;
using scenetest::EventLog;
using scenetest::ProbeNode;
using scenetest::RecordingScene;

namespace {

using Transitions = scenetest::DirectorTest;

// A scene whose content is one probe quad with the given id.
RefPtr<RecordingScene> probeScene(const std::string& name, int id, std::shared_ptr<EventLog> log,
                                  std::shared_ptr<bool> destroyed = nullptr)
{
    auto scene = RecordingScene::create(name, std::move(log), std::move(destroyed));
    scene->addChild(ProbeNode::create(id));
    return scene;
}

TEST_F(Transitions, FadeStepsRunInTheOrderScreensRelyOn)
{
    auto log = std::make_shared<EventLog>();
    auto outDestroyed = std::make_shared<bool>(false);
    auto in = RecordingScene::create("in", log);
    {
        // The local reference ends with this block, so the test itself no longer keeps the
        // outgoing scene alive. Otherwise outDestroyed could not become true further down.
        auto out = RecordingScene::create("out", log, outDestroyed);
        director()->runWithScene(out);
    }
    log->clear();

    RefPtr<TransitionFade> fade = TransitionFade::create(1.0f, in, engine::Color3B::white());
    ASSERT_TRUE(fade);
    // The fade has picked up the running scene as its outgoing one at creation, before the
    // director is told to replace anything.
    EXPECT_EQ(fade->getOutScene(), director()->getRunningScene());
    director()->replaceScene(fade);
    director()->mainLoop(0.125f);
    EXPECT_EQ(director()->getRunningScene(), fade.get());
    // On entry the old scene has only begun to leave and the new one has not finished arriving.
    // The matching exit and enterDone come when the fade ends.
    EXPECT_EQ(*log, (EventLog{"exitStart:out", "enter:in"}));

    log->clear();
    // The fade counts from its first frame as the running scene: eight more frames make 1.0 s.
    frames(8, 0.125f);
    EXPECT_EQ(director()->getRunningScene(), in.get());
    EXPECT_EQ(*log, (EventLog{"exit:out", "enterDone:in", "cleanup:out"}));
    EXPECT_TRUE(*outDestroyed) << "the old scene is released once the transition is over";
    // The test still holds the fade here, so the fade must let go of the old scene itself rather
    // than wait for its own destruction.
    EXPECT_EQ(fade->getOutScene(), nullptr);

    // Later frames change nothing more.
    log->clear();
    frames(3, 0.125f);
    EXPECT_TRUE(log->empty());
}

TEST_F(Transitions, FadeCoversTheOldSceneSwapsAtHalfTimeAndUncoversTheNew)
{
    auto out = probeScene("out", 10, nullptr);
    auto in = probeScene("in", 20, nullptr);
    director()->runWithScene(out);
    RefPtr<TransitionFade> fade = TransitionFade::create(1.0f, in, engine::Color3B(255, 255, 255));
    director()->replaceScene(fade);
    director()->mainLoop(0); // the transition enters at the end of this frame

    struct Expect {
        float elapsed;
        int shownScene; // probe id of the scene drawn under the cover
        std::uint8_t cover;
    };
    // The cover rises linearly to 255 at half time and falls again: at 0.125 s it is 255 × 0.125 /
    // 0.5 = 63.75, rounded to 64. At 0.5 s the new scene is already the one drawn, so the swap
    // happens under a fully opaque cover.
    const Expect steps[] = {
        {0.125f, 10, 64},  {0.25f, 10, 128}, {0.375f, 10, 191}, {0.5f, 20, 255},
        {0.625f, 20, 191}, {0.75f, 20, 128}, {0.875f, 20, 64},
    };
    for (const Expect& step : steps) {
        SCOPED_TRACE(testing::Message() << "at " << step.elapsed << " s");
        director()->mainLoop(0.125f);
        EXPECT_EQ(director()->getRunningScene(), fade.get());
        EXPECT_EQ(fade->getCoverOpacity(), step.cover);
        scenetest::RecordingRenderer renderer;
        director()->drawScene(renderer);
        // One probe quad and the cover make two submissions, so only one of the two scenes is
        // drawn in a frame.
        ASSERT_EQ(renderer.submissions.size(), 2u);
        EXPECT_EQ(renderer.drawnIds().front(), step.shownScene);
        // The cover: a full-window flat quad of the colour, drawn last.
        const scenetest::Submission& cover = renderer.submissions.back();
        EXPECT_EQ(cover.texture, nullptr);
        EXPECT_EQ(cover.quads[0].bl.color, engine::Color4B(255, 255, 255, step.cover));
        EXPECT_EQ(cover.quads[0].tr.position, engine::Vec2(320, 480));
    }
    director()->mainLoop(0.125f);
    EXPECT_EQ(director()->getRunningScene(), in.get());
    scenetest::RecordingRenderer renderer;
    director()->drawScene(renderer);
    EXPECT_EQ(renderer.drawnIds(), std::vector<int>{20});
}

TEST_F(Transitions, OutgoingSceneKeepsRunningItsTimersMeanwhile)
{
    RefPtr<Scene> out = Scene::create();
    RefPtr<Scene> in = Scene::create();
    director()->runWithScene(out);
    int outFirings = 0;
    int inFirings = 0;
    out->schedule([&](float) { ++outFirings; }, "thunder");
    in->schedule([&](float) { ++inFirings; }, "boss clock");
    director()->replaceScene(TransitionFade::create(0.5f, in));
    // The first frame only brings the transition in, and the other three take it to 0.3 s of its
    // 0.5 s, so both scenes are still running.
    frames(4, 0.1f);
    EXPECT_TRUE(out->isRunning());
    EXPECT_TRUE(in->isRunning());
    EXPECT_EQ(outFirings, 4);
    EXPECT_EQ(inFirings, 3); // entered at the end of the first frame
    // Two of these frames reach 0.5 s and the third is spare, which keeps the test independent of
    // rounding in sums of 0.1.
    frames(3, 0.1f);
    EXPECT_FALSE(out->isRunning());
    EXPECT_FALSE(out->isScheduled("thunder"));
    EXPECT_EQ(director()->getRunningScene(), in.get());
}

// A transition that ends from several timers of its own, like a wipe made of four pieces.
class FourPieceTransition : public TransitionScene {
public:
    static RefPtr<FourPieceTransition> create(float duration, const RefPtr<Scene>& in)
    {
        auto t = engine::makeRef<FourPieceTransition>();
        return t->initWithDuration(duration, in) ? t : nullptr;
    }
    // Puts the incoming scene underneath, which is why probe 20 is drawn before probe 10.
    void sceneOrder() override { m_isInSceneOnTop = false; }
    void onEnter() override
    {
        TransitionScene::onEnter();
        for (int i = 0; i < 4; ++i) {
            addChild(ProbeNode::create(30 + i), 2, 49153);
            // The index in the key keeps the four timers apart. All have the full duration, so
            // finish() is asked for four times at the same moment.
            scheduleOnce([this](float) { finish(); }, "piece" + std::to_string(i), getDuration());
        }
    }
};

TEST_F(Transitions, RepeatedFinishIsHarmlessAndOwnChildrenGoAtExit)
{
    auto log = std::make_shared<EventLog>();
    auto out = probeScene("out", 10, log);
    auto in = probeScene("in", 20, log);
    director()->runWithScene(out);
    RefPtr<FourPieceTransition> wipe = FourPieceTransition::create(0.5f, in);
    ASSERT_TRUE(wipe);
    director()->replaceScene(wipe);
    director()->mainLoop(0.25f);

    // The incoming scene is drawn below the outgoing one, the pieces over both.
    scenetest::RecordingRenderer renderer;
    director()->drawScene(renderer);
    EXPECT_EQ(renderer.drawnIds(), (std::vector<int>{20, 10, 30, 31, 32, 33}));
    EXPECT_EQ(wipe->getChildrenCount(), 4u);

    log->clear();
    frames(4, 0.25f);
    EXPECT_EQ(director()->getRunningScene(), in.get());
    // Each event appears once although four timers call finish().
    EXPECT_EQ(*log, (EventLog{"exit:out", "enterDone:in", "cleanup:out"}));
    // The wipe is still referenced by the test, so its pieces are gone because the exit removed
    // them, not because their parent died.
    EXPECT_EQ(wipe->getChildrenCount(), 0u);
    EXPECT_TRUE(wipe->isFinished());
}

TEST_F(Transitions, NoTouchesWhileScreensChange)
{
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    ASSERT_TRUE(touches->isDispatchEvents());
    director()->runWithScene(Scene::create());
    director()->replaceScene(TransitionFade::create(0.2f, Scene::create()));
    director()->mainLoop(0);
    EXPECT_FALSE(touches->isDispatchEvents());
    frames(3, 0.1f);
    EXPECT_TRUE(touches->isDispatchEvents());
}

TEST_F(Transitions, ATransitionReplacedBeforeItEndsLeavesNoSceneRunningBehind)
{
    auto log = std::make_shared<EventLog>();
    auto a = RecordingScene::create("a", log);
    auto b = RecordingScene::create("b", log);
    auto c = RecordingScene::create("c", log);
    director()->runWithScene(a);
    director()->replaceScene(TransitionFade::create(1.0f, b));
    director()->mainLoop(0.1f);
    ASSERT_TRUE(b->isRunning());
    log->clear();
    director()->replaceScene(c);
    director()->mainLoop(0.1f);
    EXPECT_EQ(director()->getRunningScene(), c.get());
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
    EXPECT_TRUE(c->isRunning());
    // The interrupted fade is first brought to its proper end: a leaves and b completes its entry,
    // and only then does b go through a normal exit. Each scene therefore sees a full, balanced
    // sequence before c enters.
    EXPECT_EQ(*log, (EventLog{"exit:a", "enterDone:b", "cleanup:a", "exitStart:b", "exit:b", "cleanup:b",
                              "enter:c", "enterDone:c"}));
}

TEST_F(Transitions, BadIncomingScenesAreRefused)
{
    quilltest::LogCapture log;
    RefPtr<Scene> running = Scene::create();
    director()->runWithScene(running);
    EXPECT_FALSE(TransitionFade::create(1.0f, nullptr));
    // The running scene would be both the outgoing and the incoming one. Like the null scene
    // above, it yields no transition and one log entry.
    EXPECT_FALSE(TransitionFade::create(1.0f, running));
    EXPECT_EQ(log.count(), 2u);
}

} // namespace
