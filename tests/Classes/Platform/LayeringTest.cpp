// What may include what: the rules (Classes/Logic, Classes/Storage) and the engine core build
// with no window, GL, text, sound device or JNI, so none of their files may include a drawing,
// text, SDL, GL, EGL, FreeType or JNI header; and the engine never includes the game.
// Read from the #include lines of the sources.
#include "TestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Include {
    std::string file;
    int line;
    std::string target;
};

std::vector<Include> includesUnder(const fs::path& dir)
{
    static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".c")) {
            continue;
        }
        std::ifstream in(entry.path());
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            std::smatch match;
            if (std::regex_search(text, match, kInclude)) {
                found.push_back(
                    {fs::relative(entry.path(), quilltest::sourceDir()).string(), number, match[1]});
            }
        }
    }
    return found;
}

// Headers of the drawing half, text, windows, GL and JNI. (The phone's log, android/log.h, is
// the engine log's own sink there and is allowed.)
bool isDrawingOrPlatformHeader(const std::string& target)
{
    static const std::regex kForbidden(
        R"(^(engine/(draw|text)/|engine/audio/sdl/|SDL|GLES|GL/|EGL/|KHR/|ft2build|freetype|jni\.h|png\.h))");
    return std::regex_search(target, kForbidden);
}

// The engine core: every folder of engine/ that its library takes.
const char* const kCoreFolders[] = {"engine/base",  "engine/scene", "engine/actions",
                                    "engine/input", "engine/files", "engine/audio"};

TEST(LayeringTest, RulesAndTheEngineCoreIncludeNoDrawingTextSoundDeviceOrJni)
{
    std::vector<fs::path> dirs = {quilltest::sourceDir() / "Classes/Logic",
                                  quilltest::sourceDir() / "Classes/Storage"};
    for (const char* folder : kCoreFolders) {
        dirs.push_back(quilltest::sourceDir() / folder);
    }
    std::size_t scanned = 0;
    for (const fs::path& dir : dirs) {
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const Include& include : includesUnder(dir)) {
            ++scanned;
            // The SDL sound backend is its own library beside the core.
            if (include.file.find("engine/audio/sdl/") == 0) {
                continue;
            }
            EXPECT_FALSE(isDrawingOrPlatformHeader(include.target))
                << include.file << ":" << include.line << " includes " << include.target;
        }
    }
    // The scan saw the tree (a wrong source folder would pass every check above).
    EXPECT_GT(scanned, 100u);
}

TEST(LayeringTest, TheEngineNeverIncludesTheGame)
{
    static const std::regex kGame(R"(^(Classes/|Logic/|Storage/|Platform/|Scenes/|Menus/|InApp/))");
    std::size_t scanned = 0;
    for (const Include& include : includesUnder(quilltest::sourceDir() / "engine")) {
        ++scanned;
        EXPECT_FALSE(std::regex_search(include.target, kGame))
            << include.file << ":" << include.line << " includes " << include.target;
    }
    EXPECT_GT(scanned, 100u);
}

// The check itself: it catches the includes it is meant to catch, and lets the core's own through.
TEST(LayeringTest, TheForbiddenHeadersAreRecognised)
{
    for (const char* bad :
         {"engine/draw/GLRenderer.h", "engine/text/LabelTTF.h", "SDL2/SDL.h", "GLES2/gl2.h", "EGL/egl.h",
          "jni.h", "ft2build.h", "png.h", "engine/audio/sdl/SdlMixerAudioBackend.h"}) {
        EXPECT_TRUE(isDrawingOrPlatformHeader(bad)) << bad;
    }
    for (const char* good : {"engine/scene/Sprite.h", "engine/base/Ref.h", "Logic/GameKinds.h", "string",
                             "engine/audio/SimpleAudioEngine.h", "android/log.h"}) {
        EXPECT_FALSE(isDrawingOrPlatformHeader(good)) << good;
    }
}

} // namespace
