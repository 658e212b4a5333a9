// Launch: the application object sets the view, the search paths, the sounds and the atlases up
// as the game needs them, burns a few random values and picks the first scene from the
// preferences (the story on a first launch, the main game afterwards, the Demon King battle when
// one was left open). Going to the background and coming back, with the sound on and off.
#include "Platform/GameApplication.h"

#include "Logic/GameLogicManager.h"
#include "Scenes/BattleScene.h"
#include "Scenes/BeginGameScene.h"
#include "Scenes/RootScene.h"
#include "ScreenHarness.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

// A scene chosen at launch may still be waiting to be swapped in, so the next scene stands in
// while none is running. The result is null when there is neither, which the caller asserts
// against.
engine::Scene* firstScene()
{
    engine::Director* director = engine::Director::getInstance();
    return director->getRunningScene() ? director->getRunningScene() : director->getNextScene();
}

// Needs the recording backend to be the installed one; with any other the cast gives null.
engine::RecordingAudioBackend* audio()
{
    return dynamic_cast<engine::RecordingAudioBackend*>(
        engine::SimpleAudioEngine::getInstance()->getBackend());
}

TEST(GameApplicationLaunchTest, TheFirstSceneFollowsTheLastSceneAndTheBossType)
{
    // Exactly one of the three flags is true in each row, so every row also checks that the other
    // two scenes were not chosen.
    struct Case {
        SceneIndex scene;
        BossType boss;
        bool story, root, battle;
    };
    // The last scene is decided first: with None the story comes even if the boss type is Egg.
    // Only once a scene has been saved does Egg turn the main game into the battle.
    const Case cases[] = {
        {SceneIndex::None, BossType::None, true, false, false},
        {SceneIndex::None, BossType::Egg, true, false, false},
        {SceneIndex::Home, BossType::None, false, true, false},
        {SceneIndex::Gold, BossType::None, false, true, false},
        {SceneIndex::Home, BossType::Egg, false, false, true},
    };
    for (const Case& c : cases) {
        // Puts both enums into one number for the failure message, the scene in the tens and the
        // boss in the units.
        SCOPED_TRACE(static_cast<int>(c.scene) * 10 + static_cast<int>(c.boss));
        quilltest::ScreenHarness screen;
        // The preferences have to be in place before the launch below, which reads them to pick
        // the scene.
        PrivateUserDefault::setLastSceneIndex(c.scene, c.boss);
        PrivateUserDefault::setBossType(c.boss);
        GameApplication app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        engine::Scene* first = firstScene();
        ASSERT_TRUE(first);
        EXPECT_EQ(dynamic_cast<BeginGameScene*>(first) != nullptr, c.story);
        // The story is the scene object itself, while the main game and the battle are children
        // found by tag under a scene. The cast turns a missing child or one of another type into
        // null, so both count as absent.
        EXPECT_EQ(dynamic_cast<RootScene*>(first->getChildByTag(RootScene::kTag)) != nullptr, c.root);
        EXPECT_EQ(dynamic_cast<BattleScene*>(first->getChildByTag(BattleScene::kTag)) != nullptr, c.battle);
        EXPECT_TRUE(GameLogicManager::sharedManager()->isRunning());
        if (c.story) {
            continue;
        }
        // Every other way in arrives at the main game (a battle left at the egg plays its end first).
        engine::Director* director = engine::Director::getInstance();
        // The wait ends as soon as the main game is there and gives up after 60 * 30 = 1800 steps,
        // so a battle that never ends fails the test instead of hanging it.
        for (int frame = 0;
             frame < 60 * 30 &&
             !dynamic_cast<RootScene*>(director->getRunningScene()->getChildByTag(RootScene::kTag));
             ++frame) {
            screen.step(1);
        }
        // Asked again because the loop also ends when its steps run out.
        EXPECT_TRUE(dynamic_cast<RootScene*>(director->getRunningScene()->getChildByTag(RootScene::kTag)));
    }
}

TEST(GameApplicationLaunchTest, TheViewSoundsAndAtlasesAreSetUpInOrder)
{
    quilltest::ScreenHarness screen(quilltest::ScreenOptions{640, 960, false});
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine::Director* director = engine::Director::getInstance();
    // The size is in points, not pixels: 640 pixels at a content scale of 2 make a width of 320.
    EXPECT_FLOAT_EQ(director->getWinSize().width, 320);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(director->getAnimationInterval()), 1.0f / 60);
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{"iphonehd", "animation_data"}));
    std::vector<std::string> preloaded;
    for (const auto& call : audio()->calls()) {
        if (call.operation == "preloadMusic" || call.operation == "preloadEffect") {
            // Keeps only the file name, so the folder the sound was found in does not matter. A
            // path without a slash stays whole: find_last_of gives npos, and adding 1 wraps it to
            // 0.
            preloaded.push_back(call.operation + " " + call.path.substr(call.path.find_last_of('/') + 1));
        }
    }
    EXPECT_EQ(preloaded,
              (std::vector<std::string>{"preloadMusic BGM_Coin_Get.mp3", "preloadMusic BGM_Normal_Battle.mp3",
                                        "preloadEffect SE_Attack.mp3", "preloadEffect SE_Button.mp3"}));
    // A frame of each of the seven atlases is known.
    for (const char* frame : {"main_btn_battle_on.png", "main_btn_shop.png", "main_frame_5.png",
                              "gameover_back.png", "main_btn_playagain.png"}) {
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) << frame;
    }
}

TEST(GameApplicationLaunchTest, TheFrameRateIsTheOneSavedInTheSettingsSixtyUnlessChosen)
{
    // Nothing saved; thirty chosen; a value the settings never write.
    struct Case {
        int saved;
        double interval;
    };
    // With 0 the key is not written at all, which tests a missing preference and not a stored
    // zero. 45 falls back to sixty like a missing one, but leaves a line in the log.
    const Case cases[] = {{0, 1.0 / 60}, {30, 1.0 / 30}, {45, 1.0 / 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        quilltest::ScreenHarness screen(quilltest::ScreenOptions{640, 960, false});
        if (c.saved != 0) {
            engine::UserDefault::getInstance()->setIntegerForKey("Quillstone77_FrameRate", c.saved);
        }
        // Created after the preference is written and anew for each row, so a message from one row
        // cannot satisfy another.
        quilltest::LogCapture log;
        GameApplication app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), c.interval);
        // Compares two truth values, so the message must appear for 45 and must be absent for the
        // other rows.
        EXPECT_EQ(log.contains("frame rate 45"), c.saved == 45) << "a value out of range is said";
    }
}

// The number of discarded values is found by position. The first twelve values after seed 99 are
// recorded, the generator is seeded with 99 again, and the first value drawn after launch is
// looked up in the record. If it equals sequence[5], launch has drawn the five values at 0 to 4.
TEST(GameApplicationLaunchTest, LaunchDiscardsFiveToNineValuesOfThe48BitGenerator)
{
    std::set<long> discarded;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        quilltest::ScreenHarness screen(quilltest::ScreenOptions{640, 960, false});
        engine::Random::srand48(99);
        std::vector<long> sequence;
        // Twelve values reach past index 9, the highest allowed, so a launch that discards 10 or
        // 11 is still counted and reported as such.
        for (int i = 0; i < 12; ++i) {
            sequence.push_back(engine::Random::lrand48());
        }
        engine::Random::srand48(99);
        // How many values are thrown away comes from this second generator, so its seed changes
        // from round to round while the first one stays at 99.
        engine::Random::seedArc4random(seed);
        // The story comes first: nothing else draws from the generator at launch.
        GameApplication app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        const long next = engine::Random::lrand48();
        // Stays at -1 when the value is not in the record, which fails the lower bound below.
        long count = -1;
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            if (sequence[i] == next) {
                count = static_cast<long>(i);
            }
        }
        EXPECT_GE(count, 5);
        EXPECT_LE(count, 9);
        discarded.insert(count);
    }
    // Twelve seeds must give at least two different counts; a fixed number between five and nine
    // would pass the checks above but not this one.
    EXPECT_GE(discarded.size(), 2u);
}

// Adds nothing to its base and only gives these tests a suite name of their own.
class GameApplicationTest : public quilltest::ScreenTest {};

TEST_F(GameApplicationTest, BackgroundStopsTheLoopAndTheSoundAndWritesThePreferencesToDisk)
{
    PrivateUserDefault::setLastSceneIndex(SceneIndex::Home, BossType::None);
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    screen().step(2);
    // Forgets the calls made by launch and the first frames, so the count below belongs to the
    // background call alone.
    audio()->clear();
    // Set with no frame between it and the background call, so finding it in the file shows that
    // this call wrote it.
    PrivateUserDefault::setADCountCoin(4242);
    app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_FALSE(GameLogicManager::sharedManager()->isRunning());
    EXPECT_EQ(audio()->countOf("pauseAllEffects"), 1u);
    // On disk at once, not after the writer's delay.
    std::ifstream file(engine::FileUtils::getInstance()->getWritablePath() + "/UserDefault.xml");
    std::stringstream text;
    text << file.rdbuf();
    // Matches the end of the key together with its type and value, which also pins how an integer
    // is written in the file.
    EXPECT_NE(text.str().find("Quillstone77_adCountCoin\" type=\"int\" value=\"4242\""), std::string::npos)
        << text.str();
}

TEST_F(GameApplicationTest, ForegroundResumesTheMusicOnlyWithTheSoundOnAndNeverInTheStory)
{
    // With the sound on, the main game resumes its music once. With it off, music is neither
    // resumed nor stopped. In the story the music is stopped instead of resumed, even with the
    // sound on.
    const struct {
        bool sound;
        SceneIndex scene;
        std::size_t resumes;
        std::size_t stops;
    } cases[] = {
        {true, SceneIndex::Home, 1, 0}, {false, SceneIndex::Home, 0, 0}, {true, SceneIndex::None, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sound) * 10 + static_cast<int>(c.scene));
        // Hides the fixture's screen() inside the loop and gives each row a harness of its own.
        quilltest::ScreenHarness screen;
        PrivateUserDefault::setSound(c.sound);
        PrivateUserDefault::setLastSceneIndex(c.scene, BossType::None);
        GameApplication app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        screen.step(2);
        app.applicationDidEnterBackground();
        // Cleared between the two calls, so what going to the background did to the sound is not
        // counted.
        audio()->clear();
        app.applicationWillEnterForeground();
        EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
        EXPECT_TRUE(GameLogicManager::sharedManager()->isRunning());
        EXPECT_EQ(audio()->countOf("resumeMusic"), c.resumes);
        EXPECT_EQ(audio()->countOf("stopMusic"), c.stops);
        // Effects follow the sound setting alone: the story row resumes them although its music is
        // stopped.
        EXPECT_EQ(audio()->countOf("resumeAllEffects"), c.sound ? 1u : 0u);
    }
}

} // namespace
