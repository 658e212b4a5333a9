// The desktop program as a desktop player meets it, each case in a real window on a virtual
// screen of the test's own (Xvfb) or with no display at all: honest start-up and exit, a first
// window that fits the screen, a resized window that keeps the game's shape between bars and maps
// clicks through them, the wheel and Escape on a list, and a display lost with the game saved.
#include "GameProbes.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "engine/draw/Image.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using desktoptest::GameProcess;
using desktoptest::VirtualDisplay;

bool haveDisplayTools()
{
    return desktoptest::haveProgram("Xvfb") && desktoptest::haveProgram("xdotool");
}

#define REQUIRE_DISPLAY_TOOLS()                                                                              \
    if (!haveDisplayTools()) {                                                                               \
        GTEST_SKIP() << "Xvfb or xdotool is not installed";                                                  \
    }

std::size_t lineCount(const std::string& text)
{
    std::size_t lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

TEST(DesktopStartUp, WithoutAUsableDisplayTheProgramSaysSoInOneLineAndExits)
{
    struct Case {
        const char* name;
        std::string display;
        const char* said;
    };
    const Case cases[] = {
        {"no DISPLAY at all", "", "no display to open a window on"},
        {"a DISPLAY nobody serves", ":4077", "cannot reach the display :4077"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quilltest::TempDir dir;
        GameProcess game(c.display, {"--data-dir", dir.file("data")}, dir.file("stderr"));
        std::optional<int> status = game.exitStatus(20);
        ASSERT_TRUE(status) << "still running without a display";
        EXPECT_EQ(*status, 1);
        const std::string said = game.errors();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(lineCount(said), 1u) << said;
        EXPECT_EQ(said.find("ALSA"), std::string::npos) << said;
    }
}

TEST(DesktopStartUp, TheDataFolderMessagesNameTheCause)
{
    quilltest::TempDir dir;
    quilltest::writeFile(dir.file("a-file"), "not a folder");
    std::filesystem::create_directories(dir.file("read-only"));
    std::filesystem::create_directories(dir.file("not-writable"));
    std::filesystem::permissions(dir.file("not-writable"), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_exec |
                                                               std::filesystem::perms::others_read |
                                                               std::filesystem::perms::others_exec);
    const std::string held = dir.file("held");
    std::filesystem::create_directories(held);
    const std::string game = std::string(QUILLSTONE77) + " --headless --frames 1 --data-dir ";
    // Root writes through permissions: the not-writable case runs as nobody there. A read-only
    // mount is made in a mount namespace of the case's own.
    const bool root = ::geteuid() == 0;
    const std::string asSomeoneElse = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    struct Case {
        const char* name;
        std::string command;
        int status;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"a file", game + dir.file("a-file"), 1,
         "the data folder " + dir.file("a-file") + " is not a folder"},
        {"a folder under a file", game + dir.file("a-file") + "/inside", 1, "is not a folder"},
        {"a read-only file system",
         "unshare -rm sh -c 'mount --bind -o ro " + dir.file("read-only") + " " + dir.file("read-only") +
             " && exec " + game + dir.file("read-only") + "'",
         1, "the data folder " + dir.file("read-only") + " is on a read-only file system"},
        {"no permission to write", asSomeoneElse + game + dir.file("not-writable"), 1,
         "the data folder " + dir.file("not-writable") + " is not writable (permission denied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = dir.file("said.txt");
        EXPECT_EQ(desktoptest::run(c.command + " 2>" + said), c.status);
        const std::string text = quilltest::readFile(said);
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_EQ(text.find("cannot lock"), std::string::npos) << text;
    }
    {
        SCOPED_TRACE("held by another instance");
        GameProcess first("", {"--headless", "--frames", "100000000", "--data-dir", held}, dir.file("first"));
        ASSERT_TRUE(desktoptest::waitFor(
            [&] {
                return std::filesystem::exists(held + "/.quillstone77.lock") &&
                       !quilltest::readFile(held + "/.quillstone77.lock").empty();
            },
            30));
        const std::string pid = quilltest::readFile(held + "/.quillstone77.lock");
        const std::string said = dir.file("said.txt");
        EXPECT_EQ(desktoptest::run(game + held + " 2>" + said), 3);
        const std::string text = quilltest::readFile(said);
        EXPECT_NE(text.find("another instance (process " + pid.substr(0, pid.find('\n')) + ")"),
                  std::string::npos)
            << text;
        first.terminate();
        EXPECT_TRUE(first.exitStatus(30));
    }
}

TEST(DesktopStartUp, BridgeLinesShowOnlyWithVerbose)
{
    quilltest::TempDir dir;
    desktoptest::writePlayerPastTheStory(dir.file("quiet"));
    desktoptest::writePlayerPastTheStory(dir.file("verbose"));
    const std::string game = std::string(QUILLSTONE77) + " --headless --frames 30 --data-dir ";
    ASSERT_EQ(desktoptest::run(game + dir.file("quiet") + " 2>" + dir.file("quiet.txt")), 0);
    ASSERT_EQ(desktoptest::run(game + dir.file("verbose") + " --verbose 2>" + dir.file("verbose.txt")), 0);
    const std::string quiet = quilltest::readFile(dir.file("quiet.txt"));
    const std::string verbose = quilltest::readFile(dir.file("verbose.txt"));
    EXPECT_EQ(quiet.find("NativeInterface"), std::string::npos) << quiet;
    EXPECT_NE(verbose.find("[debug] NativeInterface: showAd"), std::string::npos) << verbose;
}

// Where the game's box stands on the screen: the window's place plus the letterbox inside it.
struct GameBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The screen pixel of a design point (y up).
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

// The share of the fellow list's rows (design x 110..270, y 70..320) that look as in `reference`,
// a 640 × 960 picture of the list open.
double likenessToList(const engine::Image& screen, const GameBox& box, const engine::Image& reference)
{
    int alike = 0;
    int total = 0;
    for (float y = 70; y <= 320; y += 5) {
        for (float x = 110; x <= 270; x += 5) {
            engine::Color4B seen = screen.getPixel(box.screenX(x), box.screenY(y));
            engine::Color4B wanted =
                reference.getPixel(static_cast<int>(x * 2), static_cast<int>((480 - y) * 2));
            int difference = std::max(
                {std::abs(seen.r - wanted.r), std::abs(seen.g - wanted.g), std::abs(seen.b - wanted.b)});
            alike += difference <= 40 ? 1 : 0;
            ++total;
        }
    }
    return static_cast<double>(alike) / total;
}

// The fellow list open, drawn headless from the same saved state, for comparison.
engine::Image listReference(const quilltest::TempDir& dir)
{
    const std::string data = dir.file("reference-data");
    desktoptest::writePlayerPastTheStory(data);
    const std::string shot = dir.file("list.png");
    quilltest::writeFile(dir.file("list.txt"),
                         "wait 2\ntap 35 140\nwait 1.5\nexpect-text ねぼすけ戦士\nscreenshot " + shot + "\n");
    EXPECT_EQ(desktoptest::run(std::string(QUILLSTONE77) + " --headless --data-dir " + data + " --script " +
                               dir.file("list.txt") + " 2>/dev/null"),
              0);
    std::optional<engine::Image> picture = engine::Image::loadPngFile(shot, false);
    return picture ? *picture : engine::Image(640, 960);
}

// Waits until the battlefield is up in the window (its grass under the field), then a moment for
// the fade.
bool waitForBattlefield(const VirtualDisplay& display, const GameBox& box)
{
    bool up = desktoptest::waitFor(
        [&] {
            std::optional<engine::Image> screen = display.screen();
            if (!screen) {
                return false;
            }
            engine::Color4B grass = screen->getPixel(box.screenX(20), box.screenY(250));
            return grass.g > 100 && grass.g > grass.r + 20;
        },
        60);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return up;
}

TEST(DesktopWindow, TheFirstWindowFitsA1366x768Screen)
{
    REQUIRE_DISPLAY_TOOLS();
    VirtualDisplay display(1366, 768);
    ASSERT_TRUE(display.isUp());
    quilltest::TempDir dir;
    const std::string shot = dir.file("fit.png");
    GameProcess game(display.name(),
                     {"--data-dir", dir.file("data"), "--frames", "240", "--screenshot", shot},
                     dir.file("stderr"));
    ASSERT_EQ(game.exitStatus(120), 0) << game.errors();
    std::optional<engine::Image> picture = engine::Image::loadPngFile(shot, false);
    ASSERT_TRUE(picture);
    // The largest 2 : 3 window on a screen 768 high, and the story as the phone shows it.
    EXPECT_EQ(picture->getWidth(), 512);
    EXPECT_EQ(picture->getHeight(), 768);
    desktoptest::expectStoryPicture(*picture, 1.6f);
}

TEST(DesktopWindow, AResizedWindowKeepsTheGameBetweenBarsAndClicksMapThroughThem)
{
    REQUIRE_DISPLAY_TOOLS();
    quilltest::TempDir dir;
    const engine::Image reference = listReference(dir);
    VirtualDisplay display(1366, 768);
    ASSERT_TRUE(display.isUp());
    desktoptest::writePlayerPastTheStory(dir.file("data"));
    GameProcess game(display.name(), {"--data-dir", dir.file("data")}, dir.file("stderr"));
    ASSERT_TRUE(display.windowGeometry()) << game.errors();
    // Wider than high: the game stands in the middle, black bars to its left and right.
    ASSERT_EQ(display.xdotool("search --onlyvisible --name Quillstone77 windowsize --sync 900 600"), 0);
    std::optional<std::vector<int>> geometry;
    ASSERT_TRUE(desktoptest::waitFor(
        [&] {
            geometry = display.windowGeometry();
            return geometry && (*geometry)[2] == 900 && (*geometry)[3] == 600;
        },
        20));
    const GameBox box = boxInWindow(*geometry);
    EXPECT_EQ(box.width, 400);
    ASSERT_TRUE(waitForBattlefield(display, box)) << game.errors();
    std::optional<engine::Image> screen = display.screen();
    ASSERT_TRUE(screen);
    for (int y = (*geometry)[1]; y < (*geometry)[1] + 600; y += 50) {
        engine::Color4B leftBar = screen->getPixel((*geometry)[0] + 100, y);
        engine::Color4B rightBar = screen->getPixel((*geometry)[0] + 800, y);
        EXPECT_TRUE(leftBar.r == 0 && leftBar.g == 0 && leftBar.b == 0) << "the left bar at y " << y;
        EXPECT_TRUE(rightBar.r == 0 && rightBar.g == 0 && rightBar.b == 0) << "the right bar at y " << y;
    }
    // The game's own layout, not stretched: the battlefield's grass at the phone's place.
    EXPECT_LT(likenessToList(*screen, box, reference), 0.2);

    // A click on the bar beside the shop button touches nothing.
    const int shopY = box.screenY(140);
    ASSERT_EQ(display.xdotool("mousemove " + std::to_string((*geometry)[0] + 60) + " " +
                              std::to_string(shopY) + " click 1"),
              0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    screen = display.screen();
    ASSERT_TRUE(screen);
    EXPECT_LT(likenessToList(*screen, box, reference), 0.2) << "a click on a bar opened the list";
    // The shop button through the letterbox opens the fellow list.
    ASSERT_EQ(display.xdotool("mousemove " + std::to_string(box.screenX(35)) + " " + std::to_string(shopY) +
                              " click 1"),
              0);
    EXPECT_TRUE(desktoptest::waitFor(
        [&] {
            std::optional<engine::Image> now = display.screen();
            return now && likenessToList(*now, box, reference) > 0.8;
        },
        10))
        << game.errors();
}

// Seconds of CPU the process has used (user + system, from /proc).
double processCpuSeconds(pid_t pid)
{
    std::string stat = quilltest::readFile("/proc/" + std::to_string(pid) + "/stat");
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;) {
        values.push_back(value);
    }
    if (values.size() < 13) {
        return 0;
    }
    return static_cast<double>(std::stoll(values[11]) + std::stoll(values[12])) /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
}

TEST(DesktopWindow, AHiddenWindowDrawsNothingUntilItIsShownAgain)
{
    REQUIRE_DISPLAY_TOOLS();
    quilltest::TempDir dir;
    VirtualDisplay display(1366, 768);
    ASSERT_TRUE(display.isUp());
    desktoptest::writePlayerPastTheStory(dir.file("data"));
    GameProcess game(display.name(), {"--data-dir", dir.file("data")}, dir.file("stderr"));
    std::optional<std::vector<int>> geometry = display.windowGeometry();
    ASSERT_TRUE(geometry) << game.errors();
    const GameBox box = boxInWindow(*geometry);
    ASSERT_TRUE(waitForBattlefield(display, box));

    // Out of sight the loop only waits for the window to come back: drawing the battlefield
    // 60 times a second takes most of a core with the software rasteriser, waiting almost none.
    ASSERT_EQ(display.xdotool("search --onlyvisible --name Quillstone77 windowunmap --sync"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double before = processCpuSeconds(game.pid());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double hidden = processCpuSeconds(game.pid()) - before;
    EXPECT_LT(hidden, 0.3) << "seconds of CPU in three seconds hidden";

    // Shown again, it draws the battlefield as before.
    ASSERT_EQ(display.xdotool("search --name Quillstone77 windowmap --sync"), 0);
    EXPECT_TRUE(waitForBattlefield(display, box));
    EXPECT_FALSE(game.exitStatus(0).has_value()) << game.errors();
}

TEST(DesktopWindow, TheWheelScrollsTheListAndEscapeClosesIt)
{
    REQUIRE_DISPLAY_TOOLS();
    quilltest::TempDir dir;
    const engine::Image reference = listReference(dir);
    VirtualDisplay display(1366, 768);
    ASSERT_TRUE(display.isUp());
    desktoptest::writePlayerPastTheStory(dir.file("data"));
    GameProcess game(display.name(), {"--data-dir", dir.file("data")}, dir.file("stderr"));
    std::optional<std::vector<int>> geometry = display.windowGeometry();
    ASSERT_TRUE(geometry) << game.errors();
    const GameBox box = boxInWindow(*geometry);
    ASSERT_TRUE(waitForBattlefield(display, box)) << game.errors();
    auto likeness = [&] {
        std::optional<engine::Image> now = display.screen();
        return now ? likenessToList(*now, box, reference) : 0.0;
    };
    ASSERT_EQ(display.xdotool("mousemove " + std::to_string(box.screenX(35)) + " " +
                              std::to_string(box.screenY(140)) + " click 1"),
              0);
    ASSERT_TRUE(desktoptest::waitFor([&] { return likeness() > 0.8; }, 10)) << "the list did not open";

    const std::string overTheList =
        "mousemove " + std::to_string(box.screenX(200)) + " " + std::to_string(box.screenY(200)) + " ";
    // Three notches down move the rows; three up bring the top of the list back.
    ASSERT_EQ(display.xdotool(overTheList + "click --repeat 3 --delay 100 5"), 0);
    EXPECT_TRUE(desktoptest::waitFor([&] { return likeness() < 0.75; }, 5)) << "the wheel moved nothing";
    ASSERT_EQ(display.xdotool(overTheList + "click --repeat 3 --delay 100 4"), 0);
    EXPECT_TRUE(desktoptest::waitFor([&] { return likeness() > 0.8; }, 5)) << "the wheel did not come back";

    // Escape closes the list as its close button does: the battlefield again.
    ASSERT_EQ(display.xdotool("key Escape"), 0);
    EXPECT_TRUE(desktoptest::waitFor([&] { return likeness() < 0.2; }, 5)) << "Escape left the list open";
}

TEST(DesktopWindow, ADisplayLostUnderTheWindowSavesTheGameBeforeTheProgramExits)
{
    REQUIRE_DISPLAY_TOOLS();
    VirtualDisplay display(1366, 768);
    ASSERT_TRUE(display.isUp());
    quilltest::TempDir dir;
    const std::string data = dir.file("data");
    desktoptest::writePlayerPastTheStory(data);
    GameProcess game(display.name(), {"--data-dir", data}, dir.file("stderr"));
    std::optional<std::vector<int>> geometry = display.windowGeometry();
    ASSERT_TRUE(geometry) << game.errors();
    ASSERT_TRUE(waitForBattlefield(display, boxInWindow(*geometry)));
    // Well before the first autosave (10 s): only the exit's save can write the file.
    ASSERT_FALSE(std::filesystem::exists(data + "/user-data.dat.bin"));
    display.stop();
    std::optional<int> status = game.exitStatus(30);
    ASSERT_TRUE(status) << "still running without its display";
    EXPECT_EQ(*status, 1);
    EXPECT_NE(game.errors().find("the connection to the display was lost; saving the game"),
              std::string::npos)
        << game.errors();
    EXPECT_TRUE(std::filesystem::exists(data + "/user-data.dat.bin")) << game.errors();
}

} // namespace

namespace {

// The settings tab's ranking button: a service of the phone, which the desktop says in the game's
// box (closed by its button); and the other-apps button, a page, named in the log by a headless run.
TEST(DesktopPhoneServices, TheRankingSaysItIsPhoneOnlyInTheGameAndThePageIsNamed)
{
    quilltest::TempDir dir;
    const std::string data = dir.file("data");
    desktoptest::writePlayerPastTheStory(data);
    const std::string shot = dir.file("phone-only.png");
    quilltest::writeFile(dir.file("ranking.txt"), "wait 2\ntap 280 75\nwait 1.5\ntap 160 232\nwait 1\n"
                                                  "expect-text あそぶときだけ　つかえます\nscreenshot " +
                                                      shot + "\ntap 160 200\nwait 1\ntap 160 192\nwait 1\n");
    const std::string said = dir.file("said.txt");
    ASSERT_EQ(desktoptest::run(std::string(QUILLSTONE77) + " --headless --data-dir " + data + " --script " +
                               dir.file("ranking.txt") + " 2>" + said),
              0)
        << quilltest::readFile(said);
    EXPECT_TRUE(engine::Image::loadPngFile(shot, false));
    const std::string text = quilltest::readFile(said);
    EXPECT_NE(text.find("leaderBoard is a service of the phone"), std::string::npos) << text;
    EXPECT_NE(text.find("no browser opens pages here; the page is https://"), std::string::npos) << text;
}

// In a window the other-apps page goes to xdg-open as one argument, no shell between.
TEST(DesktopWindow, TheOtherAppsPageOpensThroughXdgOpen)
{
    REQUIRE_DISPLAY_TOOLS();
    quilltest::TempDir dir;
    const std::string bin = dir.file("bin");
    std::filesystem::create_directories(bin);
    const std::string opened = dir.file("opened.txt");
    quilltest::writeFile(bin + "/xdg-open",
                         "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + opened + "'\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    VirtualDisplay display(1366, 768);
    ASSERT_TRUE(display.isUp());
    desktoptest::writePlayerPastTheStory(dir.file("data"));
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    GameProcess game(display.name(), {"--data-dir", dir.file("data")}, dir.file("stderr"));
    setenv("PATH", path.c_str(), 1);
    std::optional<std::vector<int>> geometry = display.windowGeometry();
    ASSERT_TRUE(geometry) << game.errors();
    const GameBox box = boxInWindow(*geometry);
    ASSERT_TRUE(waitForBattlefield(display, box)) << game.errors();
    auto click = [&](float x, float y) {
        return display.xdotool("mousemove " + std::to_string(box.screenX(x)) + " " +
                               std::to_string(box.screenY(y)) + " click 1");
    };
    ASSERT_EQ(click(280, 75), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(click(160, 192), 0);
    EXPECT_TRUE(desktoptest::waitFor([&] { return !quilltest::readFile(opened).empty(); }, 10))
        << game.errors();
    const std::string line = quilltest::readFile(opened);
    EXPECT_EQ(line.rfind("1|https://", 0), 0u) << line;
}

} // namespace
