/*
 * Turns the command line into a HostOptions, or into one error message and no options.
 * parseHostOptions walks the arguments once, checking each value as it is read and stopping at the
 * first fault; numbers go through parseCount or parseInteger. An option given twice keeps its last
 * value. Rules that involve several options, and defaults that depend on others, wait until the
 * loop has ended, so the order of the arguments does not matter to them. The usage and help texts
 * are fixed strings kept beside the parser.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cstdlib>

namespace host {
namespace {

// Reads a whole number from 1 to maximum, and writes `out` only on success.
bool parseCount(const std::string& text, long maximum, long& out)
{
    // strtol would take a sign itself, so "+5" has to be turned away by hand.
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return false;
    }
    // strtol sets errno on overflow but does not clear it on success, so an old error would look
    // like a new one.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The end pointer must have reached the terminator: "60x" stops at the x and is refused rather
    // than read as 60.
    if (errno != 0 || *end != '\0' || value < 1 || value > maximum) {
        return false;
    }
    out = value;
    return true;
}

// Like parseCount but with a lower bound of the caller's choosing, so 0 can be a valid value. It
// uses long long because the largest clock start, 100000000000, does not fit a 32-bit long.
bool parseInteger(const std::string& text, long long minimum, long long maximum, long long& out)
{
    // A minus sign is let through to the range check: with a minimum of 0, "-5" is read as -5 and
    // refused there.
    if (text.empty() || text[0] == '+') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < minimum || value > maximum) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

const char* hostUsage()
{
    return "usage: quillstone77 [--size WxH] [--assets DIR] [--data-dir DIR] [--frames N] "
           "[--screenshot FILE.png] [--script FILE] [--clock-speed X] [--clock-start SECONDS] [--seed N] "
           "[--headless] [--store accept|cancel|ask] [--draw-every N] [--layout] [--verbose] [--help]\n";
}

// The limits and defaults are written out by hand here, and some again in the error messages
// below. A change to a limit in parseHostOptions or to a default in HostOptions has to be made in
// this text too.
const char* hostHelp()
{
    return "usage: quillstone77 [OPTIONS]\n"
           "The game on the desktop: in a window playing the phone, or headless for pictures and scripts.\n"
           "\n"
           "  --size WxH           frame size in pixels (1 to 8192 each); headless 640x960 by default,\n"
           "                       a window the largest 2:3 size the screen holds. The window can be\n"
           "                       resized; the game keeps its shape between black bars\n"
           "  --assets DIR         the folder of the game's built assets\n"
           "  --data-dir DIR       where the saved game and the preferences live; a script run\n"
           "                       without it uses a fresh temporary folder, removed at the end\n"
           "  --frames N           stop after N frames; headless: 60 by default\n"
           "  --screenshot FILE    write the last frame as a PNG\n"
           "  --script FILE        run the script FILE (one command a line), then stop:\n"
           "                         wait SECONDS, tap X Y, hold X Y SECONDS,\n"
           "                         drag X1 Y1 X2 Y2 SECONDS, clock +SECONDS, clock-jump +-SECONDS,\n"
           "                         background, foreground, screenshot FILE.png, expect-text TEXT, quit,\n"
           "                         repeat COUNT ... end\n"
           "                       (design points, origin bottom-left; frames of exactly 1/60 s)\n"
           "  --clock-speed X      every frame moves the game's clocks on by X/60 s (1 by default)\n"
           "  --clock-start S      the wall clock at launch, seconds since 1970 (1700000000 by default)\n"
           "  --seed N             the seed of the random generators (1 by default)\n"
           "  --headless           no window: EGL on Mesa's surfaceless platform, offscreen\n"
           "  --store ANSWER       how the simulated store answers a purchase: accept, cancel or\n"
           "                       ask (in the game's own box; the default with a window, headless\n"
           "                       runs accept)\n"
           "  --draw-every N       a headless script run draws only every Nth frame and the frames\n"
           "                       it takes pictures of (the game still runs every frame); 1 by default\n"
           "  --layout             a headless script run writes beside every screenshot FILE.png\n"
           "                       FILE.layout.json (the labels, buttons and frames with the rectangles\n"
           "                       they are drawn in) and FILE.behind.png (the same frame without its\n"
           "                       labels), for the layout check\n"
           "  --verbose            also the log's debug lines (each call of the phone bridge)\n"
           "  --help               print this and exit\n"
           "\n"
           "In the window the mouse is the finger (press, drag, release), the wheel scrolls the list\n"
           "under it and Escape closes the list or box on top, as its close or cancel button would.\n"
           "The saved game is user-data.dat.bin in the data folder: --data-dir, else\n"
           "$QUILL_WRITABLE_PATH, else $XDG_DATA_HOME/quillstone77/ or ~/.local/share/quillstone77/.\n"
           "\n"
           "A script run, or one given --clock-speed, --clock-start or --seed, reads the host's own\n"
           "clock, which only frames and the script move, and repeats exactly from run to run.\n"
           "Exit status: 0 done, 1 a failed expect-text or a run that could not go on (no display,\n"
           "no OpenGL ES, a data folder that cannot be used, the display lost after saving), 2 a bad\n"
           "command line or script (FILE:LINE: message on standard error).\n";
}

std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& arguments, std::string& error)
{
    HostOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Takes the argument after the current one as its value and moves the loop's index past
        // it, so that the value is not then read as an option. Whatever follows is taken as it
        // stands, even if it begins with dashes. When nothing follows, it sets the error and the
        // caller only has to return.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = argument + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            // Help ends the parse at once: later arguments are not read and the checks after the
            // loop are skipped. A fault in an earlier argument has already been reported instead.
            return options;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--size") {
            if (!value(text)) {
                return std::nullopt;
            }
            std::size_t x = text.find('x');
            long w = 0;
            long h = 0;
            // "640x960" has its x at 3 and splits into "640" and "960". "640x" leaves an empty
            // height and "640x960x2" a height of "960x2"; parseCount refuses both.
            if (x == std::string::npos || !parseCount(text.substr(0, x), 8192, w) ||
                !parseCount(text.substr(x + 1), 8192, h)) {
                error = "--size wants WIDTHxHEIGHT in pixels (1 to 8192), not \"" + text + "\"";
                return std::nullopt;
            }
            options.width = static_cast<int>(w);
            options.height = static_cast<int>(h);
            // Tells a size that was asked for from the default one, even when the two are equal.
            options.sizeGiven = true;
        } else if (argument == "--frames") {
            if (!value(text)) {
                return std::nullopt;
            }
            // Since 0 is refused here, a frame count of 0 is free to mean "not given" in the
            // checks after the loop.
            if (!parseCount(text, 100'000'000, options.frames)) {
                error = "--frames wants a whole number of at least 1, not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (argument == "--draw-every") {
            if (!value(text)) {
                return std::nullopt;
            }
            // An explicit 1 equals the default, so it passes the later check in a run of any kind.
            if (!parseCount(text, 1000, options.drawEvery)) {
                error = "--draw-every wants a whole number from 1 to 1000, not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (argument == "--layout") {
            options.layout = true;
        } else if (argument == "--screenshot") {
            if (!value(options.screenshot)) {
                return std::nullopt;
            }
            if (options.screenshot.empty()) {
                error = "--screenshot wants a file name";
                return std::nullopt;
            }
        } else if (argument == "--store") {
            if (!value(options.store)) {
                return std::nullopt;
            }
            // An empty value is refused as well, so an empty store after the loop can only mean
            // that the option was absent.
            if (options.store != "accept" && options.store != "cancel" && options.store != "ask") {
                error = "--store wants accept, cancel or ask, not \"" + options.store + "\"";
                return std::nullopt;
            }
        } else if (argument == "--assets") {
            // An empty value is not refused here: prepareEngine treats it as no folder given and
            // uses the default assets.
            if (!value(options.assetsDir)) {
                return std::nullopt;
            }
        } else if (argument == "--data-dir") {
            if (!value(options.dataDir)) {
                return std::nullopt;
            }
            // Empty means "not given" to claimDataFolder and prepareEngine, so accepting it would
            // silently choose another folder.
            if (options.dataDir.empty()) {
                error = "--data-dir wants a folder";
                return std::nullopt;
            }
        } else if (argument == "--script") {
            if (!value(options.script)) {
                return std::nullopt;
            }
            // An empty name would look like a run without a script to every later check.
            if (options.script.empty()) {
                error = "--script wants a file name";
                return std::nullopt;
            }
        } else if (argument == "--clock-speed") {
            if (!value(text)) {
                return std::nullopt;
            }
            errno = 0;
            char* end = nullptr;
            double speed = std::strtod(text.c_str(), &end);
            // Written as a negated range so that "nan", which strtod accepts, is refused: its
            // comparisons are both false. "inf" fails the upper bound.
            if (text.empty() || errno != 0 || *end != '\0' || !(speed > 0 && speed <= 1e7)) {
                error = "--clock-speed wants a number above 0 (up to 10000000), not \"" + text + "\"";
                return std::nullopt;
            }
            options.clockSpeed = speed;
        } else if (argument == "--clock-start") {
            long long seconds = 0;
            if (!value(text)) {
                return std::nullopt;
            }
            if (!parseInteger(text, 0, 100'000'000'000LL, seconds)) {
                error =
                    "--clock-start wants whole seconds since 1970 (0 to 100000000000), not \"" + text + "\"";
                return std::nullopt;
            }
            // Held as an optional because 0 is a valid start, which a plain number could not tell
            // from an absent option.
            options.clockStart = seconds;
        } else if (argument == "--seed") {
            long long seed = 0;
            if (!value(text)) {
                return std::nullopt;
            }
            // The upper bound is the largest 32-bit signed value, so the cast to long below loses
            // nothing even where long has 32 bits.
            if (!parseInteger(text, 0, 2'147'483'647LL, seed)) {
                error = "--seed wants a whole number from 0 to 2147483647, not \"" + text + "\"";
                return std::nullopt;
            }
            options.seed = static_cast<long>(seed);
        } else {
            // Reached by stray words too, as there are no positional arguments.
            error = "unknown argument \"" + argument + "\"";
            return std::nullopt;
        }
    }
    // Checked after the loop so that the pair is refused whichever option came first.
    if (!options.script.empty() && (options.frames != 0 || !options.screenshot.empty())) {
        error = "--script runs until its end or quit and takes its own pictures: no --frames or --screenshot";
        return std::nullopt;
    }
    // Drawing fewer frames is allowed only where a script runs without a window.
    if (options.drawEvery != 1 && (options.script.empty() || !options.headless)) {
        error = "--draw-every is for headless script runs (--headless --script FILE)";
        return std::nullopt;
    }
    if (options.layout && (options.script.empty() || !options.headless)) {
        error = "--layout is for headless script runs (--headless --script FILE)";
        return std::nullopt;
    }
    if (options.store.empty()) {
        // The choice depends on --headless, which may come after any other option, so it is made
        // here. A headless run has nobody to answer a question, so it accepts.
        options.store = options.headless ? "accept" : "ask";
    }
    // A script run keeps 0 because the script decides when it ends, and a windowed run keeps it
    // too.
    if (options.headless && options.frames == 0 && options.script.empty()) {
        options.frames = HostOptions::kDefaultHeadlessFrames;
    }
    return options;
}

} // namespace host
