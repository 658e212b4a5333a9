// What the game costs while it is kept open in a real window: the CPU of the whole process (every
// thread: the game's own, the rasteriser's) per second of wall time, read from /proc over a fixed
// wall time, on an Xvfb display of the bench's own with Mesa's software rasteriser, as a player
// leaves it open on the battlefield, on the gold tab and with the fellow list open, at 60 and at 30
// frames a second. Beside them, in the same run, the floors: a window paced exactly as the host
// paces that only clears and presents, and one that draws a single textured quad over the game's
// area. Three rounds, each measuring every case once in turn; the medians are printed as
// `name: value` lines, with each case's ratio to the one-quad floor at 60 fps and the share of a
// core the game's own thread took.
//
// The figures are void (exit 1) unless every case's window showed what it should when its
// measurement ended: the floor's picture, the battlefield's grass, a gold tab and an open list
// that each differ from the battlefield (a window that never presented would cost nothing).
//
// A smoke run measures one floor and the battlefield for a second each.
// QUILL_KEPT_OPEN_SECONDS sets the measured wall time per case (15 s by default).
#include "BenchSmoke.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "engine/draw/Image.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWindowWidth = 512;
constexpr int kWindowHeight = 768;

// Seconds of CPU a process (or one of its threads) has used: user + system time of its stat file.
std::optional<double> cpuSeconds(const std::string& statPath)
{
    std::ifstream in(statPath);
    std::string line;
    if (!std::getline(in, line)) {
        return std::nullopt;
    }
    // The command name in parentheses may hold spaces: fields are counted after its ')'.
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(line.substr(close + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;) {
        values.push_back(value);
    }
    // Fields 14 and 15 of the file (utime, stime) are the 12th and 13th after the name.
    if (values.size() < 13) {
        return std::nullopt;
    }
    const double ticks = static_cast<double>(std::stoll(values[11]) + std::stoll(values[12]));
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct Sample {
    double process = 0;
    double mainThread = 0;
};

std::optional<Sample> sample(pid_t pid)
{
    const std::string base = "/proc/" + std::to_string(pid);
    std::optional<double> process = cpuSeconds(base + "/stat");
    std::optional<double> main = cpuSeconds(base + "/task/" + std::to_string(pid) + "/stat");
    if (!process || !main) {
        return std::nullopt;
    }
    return Sample{*process, *main};
}

// The game's 320 × 480 design box in the middle of the window (2 wide to 3 high).
struct GameBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int screenX(float point) const { return x + static_cast<int>(point * static_cast<float>(width) / 320); }
    int screenY(float point) const
    {
        return y + static_cast<int>((480 - point) * static_cast<float>(height) / 480);
    }
};

GameBox boxInWindow(const std::vector<int>& geometry)
{
    const int units = std::min(geometry[2] / 2, geometry[3] / 3);
    GameBox box;
    box.width = units * 2;
    box.height = units * 3;
    box.x = geometry[0] + (geometry[2] - box.width) / 2;
    box.y = geometry[1] + (geometry[3] - box.height) / 2;
    return box;
}

// The share of the game box's pixels that differ clearly between two screens.
double differingShare(const engine::Image& a, const engine::Image& b, const GameBox& box)
{
    int differ = 0;
    int total = 0;
    for (int y = box.y; y < box.y + box.height; y += 4) {
        for (int x = box.x; x < box.x + box.width; x += 4) {
            engine::Color4B p = a.getPixel(x, y);
            engine::Color4B q = b.getPixel(x, y);
            int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            differ += d > 24 ? 1 : 0;
            ++total;
        }
    }
    return total > 0 ? static_cast<double>(differ) / total : 0;
}

enum class Kind { FloorClear, FloorQuad, Battlefield, GoldTab, FellowList };

struct Case {
    const char* name;
    Kind kind;
    int fps;
};

const Case kCases[] = {
    {"floor_clear_60", Kind::FloorClear, 60},  {"floor_quad_60", Kind::FloorQuad, 60},
    {"battlefield_60", Kind::Battlefield, 60}, {"gold_tab_60", Kind::GoldTab, 60},
    {"fellow_list_60", Kind::FellowList, 60},  {"floor_quad_30", Kind::FloorQuad, 30},
    {"battlefield_30", Kind::Battlefield, 30}, {"gold_tab_30", Kind::GoldTab, 30},
    {"fellow_list_30", Kind::FellowList, 30},
};

struct Result {
    double processShare = 0;
    double mainShare = 0;
    bool shown = false;
};

// A player past the story whose settings draw `fps` frames a second.
void writePlayer(const std::string& folder, int fps)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    quilltest::writeFile(folder + "/UserDefault.xml",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaults version=\"1\">\n"
                         "  <entry key=\"Quillstone77_SceneIndex\" type=\"int\" value=\"1\"/>\n"
                         "  <entry key=\"Quillstone77_FrameRate\" type=\"int\" value=\"" +
                             std::to_string(fps) + "\"/>\n</userDefaults>\n");
}

Result measure(desktoptest::VirtualDisplay& display, const Case& c, const std::string& dir, double seconds,
               std::optional<engine::Image>& battlefieldScreen)
{
    Result result;
    std::vector<std::string> arguments;
    std::string program;
    const bool floor = c.kind == Kind::FloorClear || c.kind == Kind::FloorQuad;
    if (floor) {
        program = FRAME_FLOOR;
        arguments = {c.kind == Kind::FloorQuad ? "quad" : "clear", std::to_string(c.fps),
                     std::to_string(kWindowWidth), std::to_string(kWindowHeight)};
    } else {
        program = QUILLSTONE77;
        const std::string data = dir + "/data_" + c.name;
        writePlayer(data, c.fps);
        arguments = {"--size", std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight),
                     "--data-dir", data};
    }
    desktoptest::GameProcess process(display.name(), program, arguments, dir + "/" + c.name + ".err");
    const char* title = floor ? "Quillstone77 floor" : "Quillstone77";
    std::optional<std::vector<int>> geometry = display.windowGeometry(title);
    if (!geometry) {
        std::fprintf(stderr, "kept-open bench: %s: no window\n", c.name);
        return result;
    }
    const GameBox box = boxInWindow(*geometry);
    // The launch settles (pictures decoded, the first frames) before anything is asked of it.
    std::this_thread::sleep_for(std::chrono::seconds(floor ? 1 : 4));
    auto click = [&](float x, float y) {
        display.xdotool("mousemove " + std::to_string(box.screenX(x)) + " " + std::to_string(box.screenY(y)) +
                        " click 1");
    };
    if (c.kind == Kind::GoldTab) {
        click(120, 75);
    } else if (c.kind == Kind::FellowList) {
        click(35, 140);
    }
    std::this_thread::sleep_for(
        std::chrono::seconds(c.kind == Kind::GoldTab || c.kind == Kind::FellowList ? 2 : 0));

    const pid_t pid = process.pid();
    std::optional<Sample> start = sample(pid);
    const auto wallStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    std::optional<Sample> end = sample(pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::optional<engine::Image> screen = display.screen();
    process.terminate();
    process.exitStatus(10);
    if (!start || !end || !screen) {
        std::fprintf(stderr, "kept-open bench: %s: no figures\n", c.name);
        return result;
    }
    result.processShare = (end->process - start->process) / wall;
    result.mainShare = (end->mainThread - start->mainThread) / wall;

    // What the window showed as the measurement ended.
    switch (c.kind) {
    case Kind::FloorClear: result.shown = true; break;
    case Kind::FloorQuad: {
        // The floor's picture: red grows to the right across the quad.
        engine::Color4B left = screen->getPixel(box.x + box.width / 8, box.y + box.height / 2);
        engine::Color4B right = screen->getPixel(box.x + box.width * 7 / 8, box.y + box.height / 2);
        result.shown = right.r > left.r + 64;
        break;
    }
    case Kind::Battlefield: {
        engine::Color4B grass = screen->getPixel(box.screenX(20), box.screenY(250));
        result.shown = grass.g > 100 && grass.g > grass.r + 20;
        battlefieldScreen = screen;
        break;
    }
    case Kind::GoldTab:
    case Kind::FellowList:
        result.shown = battlefieldScreen && differingShare(*screen, *battlefieldScreen, box) > 0.2;
        break;
    }
    if (!result.shown) {
        std::fprintf(stderr, "kept-open bench: %s: the window did not show it\n", c.name);
    }
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main()
{
    if (!desktoptest::haveProgram("Xvfb") || !desktoptest::haveProgram("xdotool")) {
        std::fprintf(stderr, "kept-open bench: needs Xvfb and xdotool (tools/packages.txt)\n");
        return 1;
    }
    const char* given = std::getenv("QUILL_KEPT_OPEN_SECONDS");
    const double seconds = bench::smokeMode() ? 1.0 : (given ? std::atof(given) : 15.0);
    const int rounds = bench::count(3, 1);
    quilltest::TempDir dir;
    desktoptest::VirtualDisplay display(kWindowWidth + 256, kWindowHeight + 128);
    if (!display.isUp()) {
        std::fprintf(stderr, "kept-open bench: Xvfb did not start\n");
        return 1;
    }
    std::map<std::string, std::vector<double>> shares;
    std::map<std::string, std::vector<double>> mainShares;
    bool valid = true;
    for (int round = 0; round < rounds; ++round) {
        std::optional<engine::Image> battlefield[2];
        for (const Case& c : kCases) {
            // A smoke run shows that the bench runs: one floor and one screen.
            if (bench::smokeMode() && std::string(c.name) != "floor_quad_60" &&
                std::string(c.name) != "battlefield_60") {
                continue;
            }
            Result result =
                measure(display, c, dir.path().string(), seconds, battlefield[c.fps == 30 ? 1 : 0]);
            valid = valid && result.shown;
            shares[c.name].push_back(result.processShare);
            mainShares[c.name].push_back(result.mainShare);
        }
    }
    const double floor = median(shares["floor_quad_60"]);
    std::printf("kept_open_seconds_per_case: %.0f\nkept_open_rounds: %d\n", seconds, rounds);
    for (const Case& c : kCases) {
        if (shares[c.name].empty()) {
            continue;
        }
        const double share = median(shares[c.name]);
        std::printf("cpu_%s_percent_of_a_core: %.1f\n", c.name, share * 100);
        std::printf("cpu_%s_vs_quad_floor_60: %.2f\n", c.name, floor > 0 ? share / floor : 0);
        std::printf("cpu_%s_main_thread_percent: %.1f\n", c.name, median(mainShares[c.name]) * 100);
    }
    if (!valid) {
        std::fprintf(stderr, "kept-open bench: the figures are void\n");
        return 1;
    }
    return 0;
}
