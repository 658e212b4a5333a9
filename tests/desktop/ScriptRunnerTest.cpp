// The script runner without GL: a stage that only counts frames and reads the clocks, an app that
// records its trips to the background, and labels in a scene that is never drawn.
#include "ScriptRunner.h"

#include "Host.h"
#include "TestSupport.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/Layer.h"
#include "engine/text/LabelTTF.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Both clocks as they stand at the end of one frame, in microseconds. Comparing two neighbouring
// readings shows what moved each clock between the frames.
struct Reading {
    std::int64_t wall;
    std::int64_t monotonic;
};

// Stands in for the window: it moves the clocks and runs the director, but draws nothing.
class CountingStage : public host::ScriptStage {
public:
    Step frame(float dt) override
    {
        // The clocks move before the main loop, so the scene and the reading both see the new
        // time: the first reading is already one step past the start.
        host::advanceClockForFrame(dt);
        engine::Director::getInstance()->mainLoop(dt);
        frames.push_back({engine::Clock::nowMicroseconds(), engine::Clock::monotonicMicroseconds()});
        // The frame was pushed just before, so the size is at least 1 and a closeAfter of 0 never
        // closes. The equality reports Closed on that one frame only.
        return frames.size() == closeAfter ? Step::Closed : Step::Done;
    }
    // Touches neither the director nor the clocks. The time that passes while the app is away has
    // to come from the runner itself.
    Step idle(float) override
    {
        ++idles;
        return Step::Done;
    }
    engine::Image picture() override { return {}; }

    std::vector<Reading> frames;
    int idles = 0;
    std::size_t closeAfter = 0;
};

// Writes one letter per trip, B for leaving and F for returning, so a single string shows both
// their number and their order.
class RecordingApp : public engine::Application {
public:
    void applicationDidEnterBackground() override { steps += "B"; }
    void applicationWillEnterForeground() override { steps += "F"; }
    std::string steps;
};

// A layer counting the fingers that reach it, by phase.
class FingerLayer : public engine::Layer {
public:
    static engine::RefPtr<FingerLayer> create() { return engine::createAndInit<FingerLayer>(); }
    bool init() override
    {
        if (!Layer::init()) {
            return false;
        }
        setTouchMode(engine::TouchMode::OneByOne);
        setTouchEnabled(true);
        return true;
    }
    // Accepts every finger, since the expected logs need the moves and the end to follow the
    // beginning.
    bool onTouchBegan(engine::Touch* touch) override
    {
        log += "b(" + point(touch) + ")";
        return true;
    }
    void onTouchMoved(engine::Touch* touch) override { log += "m(" + point(touch) + ")"; }
    void onTouchEnded(engine::Touch* touch) override { log += "e(" + point(touch) + ")"; }
    void onTouchCancelled(engine::Touch*) override { log += "c"; }
    std::string log;

private:
    static std::string point(engine::Touch* touch)
    {
        // With %g whole coordinates print without decimals, as "10,20". Two floats take at most 12
        // characters each, so 32 bytes hold them with the comma and the terminator.
        char text[32];
        std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(touch->getLocation().x),
                      static_cast<double>(touch->getLocation().y));
        return text;
    }
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::resetEngine();
        m_options.script = "walk.txt";
        m_options.dataDir = m_data.path().string();
        m_options.width = 320;
        m_options.height = 480;
    }
    // Some tests have shut the engine down themselves by now, so this can be the second call.
    void TearDown() override { host::shutDownEngine(); }

    // Prepares the engine as the host does and runs a scene holding `layer`.
    void launch(engine::RefPtr<engine::Node> layer = nullptr)
    {
        ASSERT_TRUE(host::prepareEngine(m_options, m_data.path().string()));
        // The design size equals the window size of SetUp, so a position in a script is the same
        // position in the scene.
        engine::Director::getInstance()->setDesignResolutionSize(320, 480,
                                                                 engine::ResolutionPolicy::FixedWidth);
        m_scene = engine::Scene::create();
        if (layer) {
            m_scene->addChild(layer);
        }
        engine::Director::getInstance()->runWithScene(m_scene);
        // Enters the scene with no time passing. The call bypasses the stage, so it is not counted
        // among its frames and the clocks still stand at their start.
        engine::Director::getInstance()->mainLoop(0);
    }

    // A script that does not parse records a failure and gives -1, which no test expects as a
    // status. EXPECT is used because a fatal ASSERT cannot stand in a function that returns a
    // value.
    int run(const std::string& text)
    {
        std::string error;
        std::optional<host::Script> script = host::parseScript(text, "walk.txt", error);
        EXPECT_TRUE(script) << error;
        return script ? host::runScript(*script, m_stage, m_app) : -1;
    }

    // Declared first and so destroyed last: the folder is still there while TearDown shuts the
    // engine down.
    quilltest::TempDir m_data;
    host::HostOptions m_options;
    CountingStage m_stage;
    RecordingApp m_app;
    engine::RefPtr<engine::Scene> m_scene;
};

// The option counts in seconds, the clock readings in microseconds.
constexpr std::int64_t kStart = host::HostOptions::kDefaultClockStart * 1'000'000;

// At sixty frames a second the waits give 30 and 60 frames, 90 in all; the clock commands run
// none. A step is cut to 16,666 microseconds, so sixty of them make 999,960 and the sums below
// multiply the cut step.
TEST_F(ScriptRunnerTest, FramesAndClockCommandsMoveTheClocksTheyShould)
{
    launch();
    std::int64_t monotonicStart = engine::Clock::monotonicMicroseconds();
    EXPECT_EQ(engine::Clock::nowMicroseconds(), kStart);
    ASSERT_EQ(run("wait 0.5\nclock +10\nclock-jump -100\nwait 1\n"), 0);
    ASSERT_EQ(m_stage.frames.size(), 90u);
    // Each frame moves both clocks on by a sixtieth of a second (to the microsecond).
    EXPECT_EQ(m_stage.frames[0].wall, kStart + 16'666);
    EXPECT_EQ(m_stage.frames[29].monotonic - monotonicStart, 30 * 16'666);
    // clock +10 moved both, clock-jump -100 only the wall clock.
    EXPECT_EQ(m_stage.frames[30].wall - m_stage.frames[29].wall, 16'666 + 10'000'000 - 100'000'000);
    EXPECT_EQ(m_stage.frames[30].monotonic - m_stage.frames[29].monotonic, 16'666 + 10'000'000);
    EXPECT_EQ(engine::Clock::monotonicMicroseconds() - monotonicStart, 90 * 16'666 + 10'000'000);
}

// One second is sixty frames, and at speed 600 each counts for ten seconds, so the clock ends 600
// seconds after its start.
TEST_F(ScriptRunnerTest, TheClockSpeedAndStartAreTheOptionsAndTheSeedIsSet)
{
    m_options.clockSpeed = 600;
    m_options.clockStart = 1'800'000'000;
    m_options.seed = 42;
    launch();
    // Seeding again with 42 must repeat this number. That also requires that nothing during the
    // launch has drawn one before it.
    long first = engine::Random::lrand48();
    engine::Random::srand48(42);
    EXPECT_EQ(engine::Random::lrand48(), first);
    ASSERT_EQ(run("wait 1\n"), 0);
    // Sixty frames at 600 times: ten minutes.
    EXPECT_EQ(engine::Clock::timeSeconds(), 1'800'000'600);
    host::shutDownEngine();
    // Back on the system clock.
    EXPECT_GT(engine::Clock::timeSeconds(), 1'700'000'000);
    // The scripted time would pass the lower bound above as well, so this second check is what
    // tells the two clocks apart.
    EXPECT_NE(engine::Clock::timeSeconds(), 1'800'000'600);
}

// The two short waits give 6 frames each and the half second away gives 30 idle steps. Between
// frames 5 and 6 lie those 30 steps, the step of frame 6 itself and the added hour: 31 steps and
// 3,600 seconds.
TEST_F(ScriptRunnerTest, WhileAwayNoFrameRunsButTheClocksMoveOn)
{
    launch();
    ASSERT_EQ(run("wait 0.1\nbackground\nwait 0.5\nclock +3600\nforeground\nwait 0.1\n"), 0);
    // The end of the run leaves through the background too, which saves.
    EXPECT_EQ(m_app.steps, "BFB");
    EXPECT_EQ(m_stage.frames.size(), 12u);
    EXPECT_EQ(m_stage.idles, 30);
    EXPECT_EQ(m_stage.frames[6].wall - m_stage.frames[5].wall, 31 * 16'666 + 3'600'000'000LL);
}

// The tap and the drag of zero length run no frame; the hold and the other drag take 3 each, 6 in
// all. The drag moves once a frame by a third of the way, and the one of zero length jumps to its
// end in one move.
TEST_F(ScriptRunnerTest, FingersLandWhereAndWhenTheScriptSays)
{
    engine::RefPtr<FingerLayer> layer = FingerLayer::create();
    launch(layer);
    ASSERT_EQ(run("tap 10 20\nhold 30 40 0.05\ndrag 0 0 30 60 0.05\ndrag 5 5 7 7 0\n"), 0);
    EXPECT_EQ(layer->log, "b(10,20)e(10,20)"
                          "b(30,40)e(30,40)"
                          "b(0,0)m(10,20)m(20,40)m(30,60)e(30,60)"
                          "b(5,5)m(7,7)e(7,7)");
    EXPECT_EQ(m_stage.frames.size(), 6u);

    // A finger held when the app goes away is cancelled.
    layer->log.clear();
    // This finger is put down outside the script, so no command of the script is there to lift it.
    engine::TouchInjector fingers;
    fingers.begin(5, {1, 1});
    ASSERT_EQ(run("background\n"), 0);
    EXPECT_EQ(layer->log, "b(1,1)c");
}

// The hold alone would take 60 frames, but the third reports the close. The finger ends normally
// rather than being cancelled, and the wait never starts.
TEST_F(ScriptRunnerTest, AClosedWindowEndsTheRunQuietlyAndLiftsTheFinger)
{
    engine::RefPtr<FingerLayer> layer = FingerLayer::create();
    launch(layer);
    m_stage.closeAfter = 3;
    EXPECT_EQ(run("hold 1 1 1\nwait 10\n"), 0);
    EXPECT_EQ(m_stage.frames.size(), 3u);
    EXPECT_EQ(layer->log, "b(1,1)e(1,1)");
    EXPECT_EQ(m_app.steps, "B") << "a closed window saves as it leaves";
}

TEST_F(ScriptRunnerTest, EveryEndingOfARunGoesToTheBackgroundOnce)
{
    struct Case {
        const char* script;
        int status;
    };
    const Case cases[] = {{"wait 0.1\n", 0},
                          {"quit\nwait 1\n", 0},
                          {"expect-text nothing shows this\n", 1},
                          {"background\nwait 0.1\n", 0}};
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // All cases share one launch and one app, so the letters of the previous run have to go
        // first. The last case is already away when it ends, and must not add a second B.
        m_app.steps.clear();
        EXPECT_EQ(run(c.script), c.status);
        EXPECT_EQ(m_app.steps, "B");
    }
}

TEST_F(ScriptRunnerTest, ExpectTextSeesOnlyLabelsShownWithAllTheirAncestors)
{
    quilltest::LogCapture quiet; // the labels' font is not needed, and missing
    engine::RefPtr<engine::Node> root = engine::Node::create();
    // The returned pointer owns nothing; the parent keeps the label alive.
    auto label = [&](engine::Node* parent, const std::string& text) {
        engine::RefPtr<engine::LabelTTF> made = engine::LabelTTF::create(text, "ttf_fonts/None.ttf", 10);
        parent->addChild(made);
        return made.get();
    };
    label(root.get(), "タップ：　No.01");
    label(root.get(), "まおうの　ちから\nあと");
    engine::Node* hidden = label(root.get(), "hidden label");
    hidden->setVisible(false);
    engine::RefPtr<engine::Node> hiddenParent = engine::Node::create();
    hiddenParent->setVisible(false);
    root->addChild(hiddenParent);
    // This label is itself visible, and only its parent hides it.
    label(hiddenParent.get(), "under a hidden parent");
    engine::RefPtr<engine::Node> detached = engine::Node::create();
    label(detached.get(), "not in the scene");
    launch(root);

    // The comparison is exact, so it also fixes the order of the texts and keeps the line break
    // inside a label.
    EXPECT_EQ(host::visibleLabelTexts(),
              (std::vector<std::string>{"タップ：　No.01", "まおうの　ちから\nあと"}));
    // A part of a label is enough, as "No.0" within "No.01". The doubled backslash puts a
    // backslash and an n into the script, which has to match the label's real line break.
    const std::pair<const char*, int> cases[] = {
        {"expect-text タップ：　No.01", 0},
        {"expect-text No.0", 0},
        {"expect-text ちから\\nあと", 0},
        {"expect-text タップ： No.01", 1}, // an ASCII space is not the ideographic one
        {"expect-text ちから あと", 1},
        {"expect-text hidden", 1},
        {"expect-text under a hidden parent", 1},
        {"expect-text not in the scene", 1},
    };
    for (const auto& [line, status] : cases) {
        SCOPED_TRACE(line);
        // The stage goes on counting over all cases, so only the difference belongs to this run.
        std::size_t before = m_stage.frames.size();
        EXPECT_EQ(run(std::string(line) + "\nwait 1\n"), status);
        // A failed check stops the run there.
        EXPECT_EQ(m_stage.frames.size() - before, status == 0 ? 60u : 0u);
    }
}

TEST_F(ScriptRunnerTest, AScriptRunWithoutADataFolderGetsAFreshOneRemovedAfterwards)
{
    // Has to come before launch, which hands the options to the engine.
    m_options.dataDir.clear();
    launch();
    std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    EXPECT_NE(dir.find("quillstone77-data-"), std::string::npos) << dir;
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    // With a file in it, the folder can only go if its contents are removed too.
    quilltest::writeFile(dir + "user-data.dat.bin", "saved");
    host::shutDownEngine();
    EXPECT_FALSE(std::filesystem::exists(dir));
    EXPECT_EQ(engine::FileUtils::getInstance()->getWritablePath().find("quillstone77-data-"),
              std::string::npos);
}

TEST_F(ScriptRunnerTest, TheDataFolderOptionIsTheWritablePath)
{
    launch();
    // Appending an empty name gives the path a trailing separator. Paths with and without one
    // compare unequal, so this also checks that the writable path ends in one.
    EXPECT_EQ(std::filesystem::path(engine::FileUtils::getInstance()->getWritablePath()), m_data.path() / "");
}

} // namespace
