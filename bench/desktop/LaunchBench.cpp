// Launch time of the desktop program with the real content: the whole process, from start to the
// first drawn frame of the root scene and out again (`--headless --frames 1`), for a player past
// the story. Ten runs, the median; a fresh first launch (the story) beside it. Prints `name: value`
// lines. The figure is void unless every run ends with status 0, logs no warning or error (a
// picture that could not be read would), and leaves the saved game in its folder; and the first,
// untimed run's frame must show its pictures (under 1 % black, the clear colour that a picture
// not drawn leaves).
#include "engine/draw/Image.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

const char* const kPastTheStory = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaults version=\"1\">\n"
                                  "  <entry key=\"Quillstone77_SceneIndex\" type=\"int\" value=\"1\"/>\n"
                                  "</userDefaults>\n";

// Seconds the program took, or a negative value when it failed or logged a warning or an error.
// With a screenshot path, the run also writes its frame there.
double runOnce(const std::filesystem::path& data, const std::string& screenshot = {})
{
    const std::string writable = "QUILL_WRITABLE_PATH=" + data.string();
    std::vector<std::string> environment = {writable, "SDL_AUDIODRIVER=dummy"};
    for (char** entry = environ; *entry; ++entry) {
        if (std::string(*entry).rfind("QUILL_WRITABLE_PATH=", 0) != 0) {
            environment.emplace_back(*entry);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string program = QUILLSTONE77;
    std::string headless = "--headless";
    std::string frames = "--frames";
    std::string one = "1";
    std::string shot = "--screenshot";
    std::string shotPath = screenshot;
    std::vector<char*> argv = {program.data(), headless.data(), frames.data(), one.data()};
    if (!screenshot.empty()) {
        argv.push_back(shot.data());
        argv.push_back(shotPath.data());
    }
    argv.push_back(nullptr);
    const std::string log = (data.parent_path() / (data.filename().string() + ".log")).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0) {
            std::fprintf(stderr, "launch bench: %s\n", line.c_str());
            return -1;
        }
    }
    return seconds;
}

// Whether a frame shows its pictures: under 1 % of it black (the clear colour, which is also what
// a picture that was not decoded or uploaded leaves).
bool showsItsPictures(const std::string& path)
{
    std::optional<engine::Image> frame = engine::Image::loadPngFile(path, false);
    if (!frame || frame->isEmpty()) {
        return false;
    }
    std::size_t black = 0;
    const std::uint8_t* pixel = frame->getData();
    for (std::size_t i = 0; i < frame->getDataSize(); i += 4) {
        black += pixel[i] == 0 && pixel[i + 1] == 0 && pixel[i + 2] == 0 ? 1 : 0;
    }
    const std::size_t pixels = frame->getDataSize() / 4;
    std::printf("launch_first_frame_black_share: %.4f\n",
                static_cast<double>(black) / static_cast<double>(pixels));
    return black * 100 < pixels;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "quill_launch_bench";
    std::filesystem::remove_all(root);
    const std::filesystem::path past = root / "past_the_story";
    std::filesystem::create_directories(past);
    std::ofstream(past / "UserDefault.xml") << kPastTheStory;
    // The first run makes the saved game; the timed ones load it.
    const std::string shot = (root / "first_frame.png").string();
    if (runOnce(past, shot) < 0 || !std::filesystem::exists(past / "user-data.dat.bin")) {
        std::fprintf(stderr, "launch bench: the program did not reach the root scene\n");
        return 1;
    }
    if (!showsItsPictures(shot)) {
        std::fprintf(stderr, "launch bench: the first frame of the root scene does not show its pictures\n");
        return 1;
    }
    // A smoke run (QUILL_BENCH_SMOKE=1) checks the bench itself with two runs.
    const int runs = std::getenv("QUILL_BENCH_SMOKE") ? 2 : 10;
    std::vector<double> root_scene;
    std::vector<double> story;
    for (int i = 0; i < runs; ++i) {
        // Each run loads the saved game and writes it again as it closes.
        const std::filesystem::path saved = past / "user-data.dat.bin";
        std::error_code missing;
        const auto before = std::filesystem::last_write_time(saved, missing);
        const double seconds = runOnce(past);
        const auto after = std::filesystem::last_write_time(saved, missing);
        root_scene.push_back(!missing && after > before ? seconds : -1);
        const std::filesystem::path fresh = root / ("fresh_" + std::to_string(i));
        // The story saves nothing: its run counts by its exit status and its log alone.
        story.push_back(runOnce(fresh));
    }
    if (*std::min_element(root_scene.begin(), root_scene.end()) < 0 ||
        *std::min_element(story.begin(), story.end()) < 0) {
        std::fprintf(stderr, "launch bench: a run failed\n");
        return 1;
    }
    const double launch = median(root_scene);
    std::printf("launch_root_scene_median_s: %.3f\n", launch);
    std::printf("launch_root_scene_min_s: %.3f\n", *std::min_element(root_scene.begin(), root_scene.end()));
    std::printf("launch_story_median_s: %.3f\n", median(story));
    std::printf("launch_goal_s: 0.300\n");
    std::printf("launch_over_goal: %.2f\n", launch / 0.3);
    std::filesystem::remove_all(root);
    return 0;
}
