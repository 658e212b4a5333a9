// The game on the phone's own path: a JVM loads the library through the shell's class, the shell
// says where the files are, and the renderer's natives are called through JNI as a GL surface view
// calls them, on the thread where the test made a headless EGL context current (the library is told
// nothing of it but through the natives). Each test is a fresh process (ctest runs them one by one),
// as the game launches once per process; the clock and the random draws are fixed as the desktop's
// script runs fix them, so the pictures can be compared with the desktop host's.
#include "EglSurface.h"
#include "Jvm.h"
#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "ShellNatives.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/draw/GLContext.h"
#include "engine/draw/GLTexture.h"
#include "engine/draw/Image.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextureCache.h"

#include <GLES2/gl2.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using jnitest::EglSurface;
using jnitest::Finger;
using jnitest::TouchPhase;
using Pixels = std::vector<std::uint8_t>;

constexpr float kFrame = 1.0f / 60;
// The desktop's script runs start here, with this seed.
constexpr std::int64_t kClockStart = 1'700'000'000;
constexpr long kSeed = 1;

// The preferences of a player who has seen the story: the launch opens the battlefield.
const char* const kPastTheStory = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaults version=\"1\">\n"
                                  "  <entry key=\"Quillstone77_SceneIndex\" type=\"int\" value=\"1\"/>\n"
                                  "</userDefaults>\n";

// How many pixels differ between two pictures of the same size (all of them when the sizes differ).
std::size_t differingPixels(const Pixels& a, const Pixels& b)
{
    if (a.size() != b.size()) {
        return std::max(a.size(), b.size()) / 4;
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        differing +=
            a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3] ? 1 : 0;
    }
    return differing;
}

// The share of a picture's pixels that are black (the clear colour, all a frame shows when nothing
// was drawn).
double blackShare(const Pixels& rgba)
{
    std::size_t black = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        black += rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0 ? 1 : 0;
    }
    return rgba.empty() ? 1.0 : static_cast<double>(black) / static_cast<double>(rgba.size() / 4);
}

// The GL texture names alive in the current context among the first few thousand (a context hands
// out small names), to see that frames make no new ones.
int liveTextureNames()
{
    int live = 0;
    for (GLuint name = 1; name < 4096; ++name) {
        live += glIsTexture(name) == GL_TRUE ? 1 : 0;
    }
    return live;
}

// Runs the desktop program with these arguments; its exit status, or -1.
int runDesktop(const std::vector<std::string>& arguments, const std::filesystem::path& logFile)
{
    std::vector<std::string> words = {QUILLSTONE77};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::string audio = "SDL_AUDIODRIVER=dummy";
    std::vector<char*> envp = {audio.data()};
    for (char** entry = environ; *entry; ++entry) {
        envp.push_back(*entry);
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Pixels pngPixels(const std::filesystem::path& path)
{
    std::optional<engine::Image> image = engine::Image::loadPngFile(path.string(), false);
    if (!image) {
        return {};
    }
    return Pixels(image->getData(), image->getData() + image->getDataSize());
}

class RendererNatives : public ::testing::Test {
protected:
    void SetUp() override
    {
        static bool s_ranInThisProcess = false;
        if (s_ranInThisProcess) {
            GTEST_SKIP() << "the game launches once per process: run one test at a time (ctest does)";
        }
        s_ranInThisProcess = true;
        env = jnitest::jvm();
        ASSERT_NE(env, nullptr) << "no JVM: " << jnitest::takeJvmOutput();
        natives = std::make_unique<jnitest::ShellNatives>(env);
        ASSERT_TRUE(natives->isComplete());
        engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            if (level == engine::LogLevel::Warning || level == engine::LogLevel::Error) {
                problems.push_back(line);
            }
            lines.push_back(line);
        });

        root = std::filesystem::temp_directory_path() /
               ("quill-renderer-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        data = root / "data";
        std::filesystem::create_directories(data);
        // The app's files come from where the shell says, not from the working directory.
        std::filesystem::create_directories(root / "elsewhere");
        previousDir = std::filesystem::current_path();
        std::filesystem::current_path(root / "elsewhere");

        // The clock and the random draws as a desktop script run fixes them.
        engine::Clock::setSource(&clock);
        engine::Random::srand48(kSeed);
        engine::Random::seedArc4random(static_cast<std::uint64_t>(kSeed));
    }

    void TearDown() override
    {
        if (!env) {
            return;
        }
        engine::setLogSink(nullptr);
        EXPECT_FALSE(env->ExceptionCheck());
        std::string output = jnitest::takeJvmOutput();
        EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
        EXPECT_EQ(output.find("FATAL"), std::string::npos) << output;
        std::error_code ignored;
        std::filesystem::current_path(previousDir, ignored);
        std::filesystem::remove_all(root, ignored);
    }

    // The shell's start: the file paths, then the first surface (a new context) and its size.
    void start(int width, int height, const std::string& assets = QUILL_ASSETS_DIR)
    {
        bool answer = false;
        ASSERT_TRUE(natives->setFilePaths(nullptr, assets, data.string(), &answer));
        ASSERT_TRUE(answer) << "the assets at " << assets;
        newSurface(width, height);
    }

    void startPastTheStory(int width = 640, int height = 960, const std::string& assets = QUILL_ASSETS_DIR)
    {
        std::ofstream(data / "UserDefault.xml") << kPastTheStory;
        start(width, height, assets);
    }

    // The surface view's renderer thread makes a new EGL context and surface, then tells the
    // renderer: created, then changed to its size.
    void newSurface(int width, int height)
    {
        surface.reset();
        std::string why;
        surface = EglSurface::create(width, height, &why);
        ASSERT_NE(surface, nullptr) << why;
        ASSERT_TRUE(natives->surfaceCreated());
        ASSERT_TRUE(natives->surfaceChanged(width, height));
    }

    // One frame of `seconds`: the clock moves on first, as in the desktop's script runs.
    void frames(int count, float seconds = kFrame)
    {
        for (int i = 0; i < count; ++i) {
            clock.advanceSeconds(seconds);
            ASSERT_TRUE(natives->render(seconds));
            surface->swap();
        }
    }

    // Draws the game as it is now, advancing nothing, and reads the picture back.
    Pixels pictureNow()
    {
        EXPECT_TRUE(natives->render(0));
        Pixels picture = surface->readPixels();
        surface->swap();
        return picture;
    }

    std::string takeShellCalls()
    {
        jclass shell = env->FindClass((jnitest::packagePath() + "/Quillstone77").c_str());
        jmethodID take = shell ? env->GetStaticMethodID(shell, "takeCalls", "()Ljava/lang/String;") : nullptr;
        if (!take) {
            jnitest::clearJavaException(env);
            ADD_FAILURE() << "Quillstone77.takeCalls not found";
            return {};
        }
        auto text = static_cast<jstring>(env->CallStaticObjectMethod(shell, take));
        std::string calls;
        if (jnitest::clearJavaException(env)) {
            ADD_FAILURE() << "Quillstone77.takeCalls threw";
        } else if (text) {
            const char* utf = env->GetStringUTFChars(text, nullptr);
            calls = utf ? utf : "";
            env->ReleaseStringUTFChars(text, utf);
            env->DeleteLocalRef(text);
        }
        env->DeleteLocalRef(shell);
        return calls;
    }

    bool logged(const std::string& fragment)
    {
        std::lock_guard<std::mutex> lock(logMutex);
        for (const std::string& line : lines) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> takeProblems()
    {
        std::lock_guard<std::mutex> lock(logMutex);
        std::vector<std::string> taken;
        taken.swap(problems);
        return taken;
    }

    static GameLogicManager* logic() { return GameLogicManager::sharedManager(); }

    // The upload count of every cached texture.
    static std::map<std::string, unsigned> uploads()
    {
        std::map<std::string, unsigned> counts;
        engine::TextureCache::getInstance()->forEachTexture(
            [&counts](const std::string& key, engine::Texture2D* t) {
                if (auto* texture = dynamic_cast<engine::GLTexture*>(t)) {
                    counts[key] = texture->getUploadCount();
                }
            });
        return counts;
    }

    JNIEnv* env = nullptr;
    std::unique_ptr<jnitest::ShellNatives> natives;
    std::unique_ptr<EglSurface> surface;
    engine::ManualClock clock{kClockStart};
    std::filesystem::path root;
    std::filesystem::path data;
    std::filesystem::path previousDir;
    std::mutex logMutex;
    std::vector<std::string> lines;
    std::vector<std::string> problems;
};

// The story read from the built assets folder and from the app package's archive, each drawn
// through the natives, against the desktop program's pictures of the same frames.
class StoryFrames : public RendererNatives, public ::testing::WithParamInterface<const char*> {};

TEST_P(StoryFrames, AreTheDesktopHostsPicturesPixelForPixel)
{
    start(640, 960, GetParam());
    frames(1);
    const Pixels first = surface->readPixels();
    frames(149);
    const Pixels later = surface->readPixels();
    EXPECT_EQ(takeProblems(), std::vector<std::string>{});
    EXPECT_FALSE(logged("no GL context is current"));
    // The typed text shows: some of the picture is not the black of the story's page.
    EXPECT_LT(blackShare(later), 0.995);

    // The same frames from the desktop program, from its own fresh data folder.
    const std::filesystem::path script = root / "story.txt";
    std::ofstream(script) << "wait " << 1.0 / 60 << "\nscreenshot " << (root / "desktop-1.png").string()
                          << "\nwait " << 149.0 / 60 << "\nscreenshot " << (root / "desktop-150.png").string()
                          << "\n";
    std::filesystem::create_directories(root / "desktop-data");
    ASSERT_EQ(runDesktop({"--headless", "--size", "640x960", "--script", script.string(), "--clock-start",
                          std::to_string(kClockStart), "--seed", std::to_string(kSeed), "--data-dir",
                          (root / "desktop-data").string()},
                         root / "desktop.log"),
              0)
        << "see " << (root / "desktop.log");
    const Pixels desktopFirst = pngPixels(root / "desktop-1.png");
    const Pixels desktopLater = pngPixels(root / "desktop-150.png");
    ASSERT_EQ(desktopFirst.size(), first.size());
    EXPECT_EQ(differingPixels(first, desktopFirst), 0u) << "frame 1";
    EXPECT_EQ(differingPixels(later, desktopLater), 0u) << "frame 150";
    // The two frames differ themselves: more of the line is typed out at the later one.
    EXPECT_GT(differingPixels(first, later), 0u);
}

INSTANTIATE_TEST_SUITE_P(FromTheFolderAndTheArchive, StoryFrames,
                         ::testing::Values(QUILL_ASSETS_DIR, QUILL_ASSET_ARCHIVE));

TEST_F(RendererNatives, FingersThroughTheTouchNativesReachTheBattlefieldSeveralAtOnce)
{
    startPastTheStory(640, 960);
    frames(60);
    ASSERT_TRUE(logic()->getUserData()->getIsAlive());
    const int taps = logic()->getTapCount();
    const double speed = logic()->getUserData()->getExpSpeedOnline();

    // Design points to surface pixels on a 640 x 960 surface: twice as many, y down.
    auto at = [](int id, float x, float y) { return Finger{id, x * 2, 960 - y * 2}; };
    // Two fingers land in the same event and lift in the next one.
    ASSERT_TRUE(natives->touches(TouchPhase::Begin, {at(3, 100, 300), at(7, 220, 300)}));
    frames(1);
    ASSERT_TRUE(natives->touches(TouchPhase::Move, {at(3, 104, 302), at(7, 224, 302)}));
    ASSERT_TRUE(natives->touches(TouchPhase::End, {at(3, 104, 302), at(7, 224, 302)}));
    frames(6);
    EXPECT_EQ(logic()->getTapCount(), taps + 2);
    EXPECT_GT(logic()->getUserData()->getExpSpeedOnline(), speed);

    // A finger taken by the system (a cancel) still counted when it came down; one never seen
    // is ignored, with a line.
    ASSERT_TRUE(natives->touches(TouchPhase::Begin, {at(1, 160, 300)}));
    ASSERT_TRUE(natives->touches(TouchPhase::Cancel, {at(1, 160, 300)}));
    ASSERT_TRUE(natives->touches(TouchPhase::End, {at(9, 160, 300)}));
    frames(1);
    EXPECT_EQ(logic()->getTapCount(), taps + 3);
    EXPECT_EQ(takeProblems().size(), 1u) << "the lift of a finger that never came down";
}

TEST_F(RendererNatives, ALostSurfaceComesBackInANewContextWithTheSamePictureAndTheSameGame)
{
    startPastTheStory();
    frames(60);
    engine::Application* app = engine::Application::getInstance();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(app, nullptr);
    ASSERT_NE(scene, nullptr);
    const std::uint64_t generation = engine::GLContext::currentGeneration();
    const Pixels before = pictureNow();
    ASSERT_LT(blackShare(before), 0.05) << "the battlefield shows its pictures";
    const std::map<std::string, unsigned> uploadsBefore = uploads();
    ASSERT_FALSE(uploadsBefore.empty());

    // The old context and its surface are gone; the view's thread makes new ones.
    newSurface(640, 960);
    EXPECT_EQ(engine::GLContext::currentGeneration(), generation + 1);
    const Pixels after = pictureNow();
    EXPECT_EQ(differingPixels(before, after), 0u);
    EXPECT_EQ(surface->takeGLError(), static_cast<unsigned>(GL_NO_ERROR));
    // The same game: no second launch.
    EXPECT_EQ(engine::Application::getInstance(), app);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
    // Every texture drawn before went up again into the new context, once.
    const std::map<std::string, unsigned> uploadsAfter = uploads();
    int reUploaded = 0;
    for (const auto& [key, count] : uploadsBefore) {
        reUploaded += uploadsAfter.at(key) > count ? 1 : 0;
        EXPECT_LE(uploadsAfter.at(key), count + 1) << key;
    }
    EXPECT_GT(reUploaded, 0);

    // Frames in the new context make no new GL objects and upload nothing more.
    const int live = liveTextureNames();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(differingPixels(before, pictureNow()), 0u) << "frame " << i;
    }
    EXPECT_EQ(liveTextureNames(), live);
    EXPECT_EQ(uploads(), uploadsAfter);
    EXPECT_EQ(takeProblems(), std::vector<std::string>{});
}

TEST_F(RendererNatives, PauseSavesAndRemindsOnceAndAResumeAfterTimeAwayCreditsOfflineExp)
{
    startPastTheStory();
    frames(120);
    takeShellCalls();
    const std::filesystem::path save = data / "user-data.dat.bin";
    std::filesystem::remove(save);

    ASSERT_TRUE(natives->pause());
    EXPECT_TRUE(std::filesystem::exists(save)) << "the game is saved as it goes away";
    const std::string calls = takeShellCalls();
    EXPECT_NE(calls.find("showFelloLocalNotification("), std::string::npos) << calls;
    // A second pause is the same absence: nothing is saved or sent again.
    std::filesystem::remove(save);
    ASSERT_TRUE(natives->pause());
    EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_EQ(takeShellCalls(), "");

    const double exp = logic()->getUserData()->getEXP();
    clock.advanceSeconds(3600);
    ASSERT_TRUE(natives->resume());
    const double credited = logic()->getUserData()->getEXP();
    EXPECT_GT(credited, exp) << "an hour away earns EXP at the offline speed";
    ASSERT_TRUE(natives->resume());
    EXPECT_EQ(logic()->getUserData()->getEXP(), credited) << "one credit per return";
    frames(2);
    EXPECT_EQ(takeProblems(), std::vector<std::string>{});
}

TEST_F(RendererNatives, AnActivityMadeAgainKeepsTheGameOnItsNewSurfaceOfAnotherSize)
{
    startPastTheStory(640, 960);
    frames(30);
    engine::Application* app = engine::Application::getInstance();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const int taps = logic()->getTapCount();

    // The activity goes (pause), a new one comes with a surface of its own, then resumes.
    ASSERT_TRUE(natives->pause());
    newSurface(720, 1280);
    ASSERT_TRUE(natives->resume());
    frames(30);
    EXPECT_EQ(engine::Application::getInstance(), app);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
    // The launch's policy on the new size: the art's scale, 320 points across, the height after it.
    engine::Director* director = engine::Director::getInstance();
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 320.0f);
    EXPECT_FLOAT_EQ(director->getWinSize().height, 1280.0f / 2.25f);
    const Pixels picture = pictureNow();
    EXPECT_EQ(picture.size(), std::size_t{720} * 1280 * 4);
    EXPECT_LT(blackShare(picture), 0.05);

    // Fingers map onto the new size: 2.25 pixels a point.
    ASSERT_TRUE(natives->touches(TouchPhase::Begin, {Finger{2, 160 * 2.25f, 1280 - 300 * 2.25f}}));
    ASSERT_TRUE(natives->touches(TouchPhase::End, {Finger{2, 160 * 2.25f, 1280 - 300 * 2.25f}}));
    frames(1);
    EXPECT_EQ(logic()->getTapCount(), taps + 1);
    EXPECT_EQ(takeProblems(), std::vector<std::string>{});
}

TEST_F(RendererNatives, TheBattlefieldDrawsFromTheArchiveAlone)
{
    // The working directory holds nothing of the game, and neither does the resource root.
    startPastTheStory(640, 960, QUILL_ASSET_ARCHIVE);
    frames(30);
    EXPECT_LT(blackShare(pictureNow()), 0.05) << "the battlefield shows its pictures";
    EXPECT_EQ(takeProblems(), std::vector<std::string>{});
}

TEST_F(RendererNatives, FilePathsThatCannotBeOpenedAreRefusedWithALineAndChangeNothing)
{
    const std::string damaged = (root / "damaged.zip").string();
    const std::string missing = (root / "missing.apk").string();
    std::ofstream(damaged) << "PK\x03\x04 this is no archive, only its first four bytes";
    struct Case {
        const char* what;
        std::string assets;
        std::string writable;
        const char* line;
    };
    const Case cases[] = {
        {"no assets", "", data.string(), "jni: no assets given"},
        {"no writable folder", QUILL_ASSETS_DIR, "", "jni: no writable folder given"},
        // The line names the archive.
        {"a missing archive", missing, data.string(), missing.c_str()},
        {"a damaged archive", damaged, data.string(), damaged.c_str()},
    };
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string resources = files->getResourceRoot();
    const std::string writable = files->getWritablePath();
    for (const Case& c : cases) {
        takeProblems();
        bool answer = true;
        ASSERT_TRUE(natives->setFilePaths(nullptr, c.assets, c.writable, &answer)) << c.what;
        EXPECT_FALSE(answer) << c.what;
        const std::vector<std::string> said = takeProblems();
        ASSERT_EQ(said.size(), 1u) << c.what << ": one clear line";
        EXPECT_NE(said[0].find(c.line), std::string::npos) << c.what << ": " << said[0];
        EXPECT_EQ(files->getResourceRoot(), resources) << c.what;
        EXPECT_EQ(files->getWritablePath(), writable) << c.what;
    }
    // Off Android an asset manager means nothing: the assets come from the path given.
    jstring notAManager = env->NewStringUTF("an AssetManager exists only on the phone");
    bool answer = false;
    ASSERT_TRUE(natives->setFilePaths(notAManager, QUILL_ASSETS_DIR, data.string(), &answer));
    env->DeleteLocalRef(notAManager);
    EXPECT_TRUE(answer);
    EXPECT_TRUE(logged("an asset manager is only read on Android"));
    EXPECT_EQ(files->getResourceRoot(), QUILL_ASSETS_DIR);
    // Then the archive: the game launches from it.
    start(640, 960, QUILL_ASSET_ARCHIVE);
    frames(2);
    EXPECT_EQ(files->getWritablePath(), data.string() + "/");
    EXPECT_EQ(takeProblems(), std::vector<std::string>{});
}

} // namespace
