/*
 * Drives the director frame by frame through mainLoop and checks what it does with geometry, time
 * and scenes. Frame size and design resolution together decide the window size in points, which
 * scenes and coordinate conversion then use. The first scene enters at once, while a replacement
 * is only noted and takes effect at the end of the next or current frame. Within a frame, actions
 * step before node updates. The tests share the one director, so each sets up the geometry or
 * scene it depends on.
 */
#include "engine/scene/Director.h"

#include "SceneTestSupport.h"
#include "TestSupport.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Application.h"
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::Node;
using engine::RefPtr;
using engine::ResolutionPolicy;
using engine::Scene;
using engine::Size;
using engine::Vec2;
using scenetest::EventLog;
using scenetest::RecordingScene;

namespace {

using Runner = scenetest::DirectorTest;

// Fixed width holds the window at 320 points and lets the height follow the frame, so the 480
// passed below does not decide the result. A frame of 640 by 1136 gives 1136 * 320 / 640 = 568,
// and one of 1536 by 2048 gives about 426.7.
TEST_F(Runner, FixedWidthWindowFollowsTheFrameAspect)
{
    struct Case {
        Size frame;
        Size expectedWin;
    };
    const Case cases[] = {
        {{640, 960}, {320, 480}},
        {{640, 1136}, {320, 568}},
        {{1536, 2048}, {320, 2048.0f * 320 / 1536}},
        {{320, 480}, {320, 480}},
        {{1080, 1920}, {320, 1920.0f * 320 / 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << " x " << c.frame.height);
        director()->setFrameSize(c.frame);
        director()->setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
        EXPECT_FLOAT_EQ(director()->getWinSize().width, c.expectedWin.width);
        EXPECT_FLOAT_EQ(director()->getWinSize().height, c.expectedWin.height);
        EXPECT_EQ(director()->getVisibleSize(), director()->getWinSize());
        EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));

        // Window pixels (y down) ↔ design points (y up): the corners swap vertically.
        Vec2 topLeft = director()->convertToGL(Vec2(0, 0));
        EXPECT_FLOAT_EQ(topLeft.x, 0);
        EXPECT_FLOAT_EQ(topLeft.y, c.expectedWin.height);
        Vec2 bottomRight = director()->convertToGL(Vec2(c.frame.width, c.frame.height));
        EXPECT_FLOAT_EQ(bottomRight.x, 320);
        EXPECT_NEAR(bottomRight.y, 0, 1e-3f);
        // A quarter of the way up from the bottom is three quarters of the way down from the top.
        // In the 640 by 960 frame the point (160, 120) becomes pixel (320, 720).
        Vec2 back = director()->convertToUI(Vec2(160, c.expectedWin.height / 4));
        EXPECT_FLOAT_EQ(back.x, c.frame.width / 2);
        EXPECT_NEAR(back.y, c.frame.height * 0.75f, 1e-2f);
    }
    // A scene made now is window sized and placed by its corner.
    RefPtr<Scene> scene = Scene::create();
    EXPECT_EQ(scene->getContentSize(), director()->getWinSize());
    EXPECT_EQ(scene->getBoundingBox().origin, Vec2(0, 0));
}

// Each refused call logs one line and leaves the earlier value standing. The window is 568 high
// because the one valid frame size was applied as soon as it was set.
TEST_F(Runner, NonsenseGeometryIsRefused)
{
    quilltest::LogCapture log;
    director()->setFrameSize(Size(640, 1136));
    director()->setFrameSize(Size(0, 100));
    director()->setDesignResolutionSize(-1, 480, ResolutionPolicy::FixedWidth);
    director()->setContentScaleFactor(0);
    EXPECT_EQ(director()->getFrameSize(), Size(640, 1136));
    EXPECT_EQ(director()->getWinSize(), Size(320, 568));
    EXPECT_EQ(director()->getContentScaleFactor(), 1.0f);
    EXPECT_EQ(log.count(), 3u);
}

// Time spent stopped must not reach the game as one huge step. Of the six frames asked for, two
// are dropped while stopped, and the 3600 seconds passed on the return are delivered as 0.
TEST_F(Runner, StoppedAnimationRunsNoFramesAndTheFirstFrameBackIsZero)
{
    RefPtr<Scene> scene = Scene::create();
    director()->runWithScene(scene);
    std::vector<float> seen;
    scene->schedule([&](float dt) { seen.push_back(dt); }, "every frame");

    director()->mainLoop(0.5f);
    director()->stopAnimation();
    EXPECT_FALSE(director()->isAnimating());
    director()->mainLoop(0.5f);
    director()->mainLoop(0.5f);
    EXPECT_EQ(seen, std::vector<float>{0.5f});
    // Dropped frames are not counted either.
    EXPECT_EQ(director()->getTotalFrames(), 1u);

    director()->startAnimation();
    director()->mainLoop(3600.0f); // the host's clock saw an hour in the background
    director()->mainLoop(0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.0f, 0.25f}));
    // Starting a running animation again does not zero the next frame.
    director()->startAnimation();
    director()->mainLoop(0.25f);
    EXPECT_EQ(seen.back(), 0.25f);
}

TEST_F(Runner, RunWithSceneEntersAtOnceAndOnlyOnce)
{
    auto log = std::make_shared<EventLog>();
    auto first = RecordingScene::create("first", log);
    EXPECT_TRUE(director()->runWithScene(first));
    EXPECT_EQ(director()->getRunningScene(), first.get());
    // Both events are in the log before any mainLoop call, so the first scene does not wait for a
    // frame.
    EXPECT_EQ(*log, (EventLog{"enter:first", "enterDone:first"}));

    quilltest::LogCapture capture;
    EXPECT_FALSE(director()->runWithScene(Scene::create()));
    EXPECT_FALSE(director()->runWithScene(nullptr));
    EXPECT_FALSE(director()->replaceScene(nullptr));
    // Replacing the running scene with itself is refused as well; it would have to leave and enter
    // again at once.
    EXPECT_FALSE(director()->replaceScene(first));
    EXPECT_EQ(capture.count(), 4u);
    EXPECT_EQ(director()->getRunningScene(), first.get());
    // None of the refused calls may leave a scene waiting for the next frame.
    EXPECT_EQ(director()->getNextScene(), nullptr);
}

TEST_F(Runner, ReplaceSceneFromACallbackHappensAtTheEndOfTheFrame)
{
    auto log = std::make_shared<EventLog>();
    auto destroyed = std::make_shared<bool>(false);
    auto next = RecordingScene::create("next", log);
    Scene* seenDuringFrame = nullptr;
    {
        // The inner block gives up this reference, so from then on the old scene lives only as
        // long as the engine holds it. Otherwise the destroyed flag could not turn true in this
        // test.
        auto old = RecordingScene::create("old", log, destroyed);
        director()->runWithScene(old);
        // The callback belongs to the scene, so it takes a plain pointer; a counted reference in
        // it would make the scene keep itself alive.
        Scene* raw = old.get();
        old->scheduleOnce(
            [this, raw, next, &seenDuringFrame, log](float) {
                director()->replaceScene(next);
                // Still the old scene for the rest of this frame.
                seenDuringFrame = director()->getRunningScene();
                log->push_back("callback done");
                // Reading the tag touches the old scene after the request to replace it, which is
                // valid only because it lives on until the frame ends.
                EXPECT_EQ(raw->getTag(), Node::kInvalidTag);
            },
            "leave", 0.1f);
    }
    log->clear();
    director()->mainLoop(0.1f);
    // The old scene is gone by now, so its address is only compared, never followed.
    EXPECT_NE(seenDuringFrame, nullptr);
    EXPECT_NE(seenDuringFrame, next.get());
    EXPECT_EQ(director()->getRunningScene(), next.get());
    // The old scene leaves completely, cleanup included, before the next one enters. The two are
    // never running side by side.
    EXPECT_EQ(*log, (EventLog{"callback done", "exitStart:old", "exit:old", "cleanup:old", "enter:next",
                              "enterDone:next"}));
    EXPECT_TRUE(*destroyed);
}

// There is one place for a waiting scene, and a later request overwrites it: b is dropped without
// running. Requests made outside a frame also wait, so a is still running until mainLoop is
// called.
TEST_F(Runner, TheLastRequestOfAFrameWins)
{
    RefPtr<Scene> a = Scene::create();
    RefPtr<Scene> b = Scene::create();
    RefPtr<Scene> c = Scene::create();
    director()->runWithScene(a);
    director()->replaceScene(b);
    director()->replaceScene(c);
    EXPECT_EQ(director()->getRunningScene(), a.get());
    director()->mainLoop(0.1f);
    EXPECT_EQ(director()->getRunningScene(), c.get());
    EXPECT_FALSE(b->isRunning());
    EXPECT_TRUE(c->isRunning());
}

TEST_F(Runner, ActionsStepBeforeNodeUpdates)
{
    class Probe : public Node {
    public:
        // Notes the position at the moment of the update. If updates came before actions, this
        // would be where the node stood before the frame's step, and the comparison below would
        // fail once it moves.
        void update(float) override { seen.push_back(getPositionX()); }
        std::vector<float> seen;
    };
    RefPtr<Scene> scene = Scene::create();
    director()->runWithScene(scene);
    RefPtr<Probe> probe = engine::createAndInit<Probe>();
    scene->addChild(probe);
    probe->scheduleUpdate();
    probe->runAction(engine::MoveBy::create(1.0f, Vec2(100, 0)));
    for (int i = 0; i < 3; ++i) {
        director()->mainLoop(0.25f);
        // The update of this frame already saw where the action put the node this frame.
        ASSERT_EQ(probe->seen.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(probe->seen.back(), probe->getPositionX());
    }
    // Without movement the comparisons above would hold in either order, so this check gives them
    // their meaning.
    EXPECT_GT(probe->getPositionX(), 0);
}

TEST_F(Runner, DesktopBuildReportsTheAndroidPlatform)
{
    // An instance registers itself when constructed and withdraws when destroyed, hence the block
    // around it below.
    class App : public engine::Application {};
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    {
        App app;
        EXPECT_EQ(engine::Application::getInstance(), &app);
        EXPECT_EQ(app.getTargetPlatform(), engine::TargetPlatform::Android);
        app.setAnimationInterval(1.0 / 30);
        // The interval set on the application is passed on to the director.
        EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
    }
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    EXPECT_EQ(director()->getTargetPlatform(), engine::TargetPlatform::Android);
}

} // namespace
