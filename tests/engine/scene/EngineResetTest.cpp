// The engine's reset: whatever one test left in the engine's singletons, caches and seams, the
// next one starts from the engine of a fresh process.
#include "engine/scene/EngineReset.h"

#include "SceneTestSupport.h"
#include "TestSupport.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/AnimationCache.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;
using scenetest::EventLog;
using scenetest::RecordingScene;

namespace {

using EngineReset = scenetest::DirectorTest;

TEST_F(EngineReset, DropsTheSceneTimersActionsAndCachesAndRestoresTheDirectorsSettings)
{
    auto log = std::make_shared<EventLog>();
    auto scene = RecordingScene::create("scene", log);
    director()->runWithScene(scene);
    // This node is in no scene, so tearing the scene down cannot reach it. It is entered by hand
    // so that its timer and action are live, and only a reset of the scheduler and the action
    // manager themselves can stop them.
    RefPtr<Node> detached = Node::create();
    detached->onEnter();
    int firings = 0;
    detached->schedule([&](float) { ++firings; }, "t");
    detached->runAction(engine::MoveBy::create(1.0f, Vec2(10, 0)));
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::create(engine::Texture2D::createPlaceholder(4, 4), engine::Rect(0, 0, 4, 4)),
        "f.png");
    director()->setFrameSize(Size(640, 1136));
    director()->stopAnimation();

    // Drops the entering events, leaving only what the reset itself causes.
    log->clear();
    engine::resetEngine();
    // The scene is taken down in the usual order and not just released, so its own exit and
    // cleanup code still runs.
    EXPECT_EQ(*log, (EventLog{"exitStart:scene", "exit:scene", "cleanup:scene"}));
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_FALSE(detached->isScheduled("t"));
    EXPECT_EQ(detached->numberOfRunningActions(), 0u);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("f.png"), nullptr);
    // With the frame size set above the window would be 320 by 568; 480 shows that the starting
    // frame size is back.
    EXPECT_EQ(director()->getWinSize(), Size(320, 480));
    EXPECT_TRUE(director()->isAnimating());
    // The director is animating again by now, so this frame really runs. Had it still been
    // stopped, a count of zero would prove nothing about the timer.
    director()->mainLoop(0.1f);
    EXPECT_EQ(firings, 0);
}

// A finger held on nothing in particular: the dispatcher keeps it as active.
class Holder : public engine::TargetedTouchDelegate {
public:
    bool onTouchBegan(engine::Touch*) override { return true; }
};

TEST_F(EngineReset, ForgetsSubscriptionsTouchesLoadersSoundPathsDefaultsAndSeams)
{
    quilltest::TempDir folder;
    int heard = 0;
    int target = 0;
    engine::NotificationCenter::getInstance()->addObserver(
        &target, [&](engine::Ref*) { ++heard; }, "n");
    Holder holder;
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(&holder, 0, false);
    engine::TouchInjector().begin(1, Vec2(5, 5));
    // A touch must be active beforehand, or the zero expected after the reset would hold without
    // any work by it.
    ASSERT_EQ(engine::TouchDispatcher::getInstance()->getActiveTouchCount(), 1u);
    engine::TextureCache::getInstance()->setLoader(
        [](const std::string&) { return engine::Texture2D::createPlaceholder(2, 2); });
    engine::SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(0.25f);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(folder.path().string());
    files->setSearchPaths({"iphonehd"});
    files->setWritablePath(folder.path().string() + "/");
    engine::UserDefault::getInstance()->setIntegerForKey("kept", 7);
    // A source reading this low cannot be confused with the system clock, which the check after
    // the reset expects to be past a billion seconds.
    engine::ManualClock clock(1'000);
    engine::Clock::setSource(&clock);
    engine::Random::srand48(99);
    engine::Random::seedArc4random(99);
    int steps = 0;
    static int* s_steps = nullptr;
    s_steps = &steps;
    static const bool registered = [] {
        engine::addEngineResetStep([] { ++*s_steps; });
        return true;
    }();
    (void)registered;

    engine::resetEngine();

    engine::NotificationCenter::getInstance()->postNotification("n");
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(engine::TouchDispatcher::getInstance()->getActiveTouchCount(), 0u);
    EXPECT_FALSE(engine::TextureCache::getInstance()->hasLoader());
    EXPECT_EQ(engine::SimpleAudioEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(files->getResourceRoot(), "");
    EXPECT_TRUE(files->getSearchPaths().empty());
    // Compared for difference only, since the default folder depends on the machine.
    EXPECT_NE(files->getWritablePath(), folder.path().string() + "/");
    EXPECT_GT(engine::Clock::timeSeconds(), 1'000'000'000) << "the system clock again";
    EXPECT_EQ(steps, 1);

    // The user defaults were written to their folder before it was forgotten.
    files->setWritablePath(folder.path().string() + "/");
    // Nothing above saved the value explicitly. It can be read back only if the reset wrote it out
    // while the path still pointed at this folder, so flushing must come before the paths are
    // cleared.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("kept"), 7);
    // Puts back the state that the lines above changed, so that the generators are read straight
    // after a reset.
    engine::resetEngine();

    // The 48-bit generator runs as if it had never been seeded, and arc4random is no longer the
    // seeded sequence.
    std::vector<long> afterReset = {engine::Random::lrand48(), engine::Random::lrand48()};
    // The draws after the reset come first and the seeding second, because this call overwrites
    // the generator's state. Seeding with this value gives the unseeded sequence, so the same two
    // numbers must come out again.
    engine::Random::srand48(0x1234ABCD);
    EXPECT_EQ(afterReset, (std::vector<long>{engine::Random::lrand48(), engine::Random::lrand48()}));
    // Seeded anew so that the reset has something to undo. If it left the seed in place, the two
    // numbers drawn next would equal those drawn after seeding with 99 once more.
    engine::Random::seedArc4random(99);
    engine::resetEngine();
    std::vector<std::uint32_t> drawn = {engine::Random::arc4random(), engine::Random::arc4random()};
    engine::Random::seedArc4random(99);
    // Two 32-bit numbers are compared, not one, so an accidental match is about one in 2^64.
    EXPECT_NE(drawn,
              (std::vector<std::uint32_t>{engine::Random::arc4random(), engine::Random::arc4random()}));
}

} // namespace
