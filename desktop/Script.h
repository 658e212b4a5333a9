// The host's scripts: a text file of one command a line that drives the running scene frame by
// frame, moves the clocks, sends the app away and back, takes pictures and checks the labels
// shown. The whole file is read and checked before anything runs, so a mistake on any line stops
// the run before its first frame.
//
//   wait SECONDS                  frames of exactly 1/60 s (rounded to the nearest frame)
//   tap X Y                       a finger lands and lifts at design point (X, Y), y up
//   hold X Y SECONDS              a finger stays down that long
//   drag X1 Y1 X2 Y2 SECONDS      a finger moves in a straight line, one step a frame
//   clock +SECONDS                time passes with no frame drawn: every clock moves on
//   clock-jump ±SECONDS           only the wall clock changes, as when a person sets it
//   background / foreground       the app leaves the screen / comes back
//   screenshot FILE.png           the picture of the scene as it is now
//   expect-text TEXT              some visible label's text contains TEXT (else the run fails)
//   quit                          the run ends here
//   repeat COUNT ... end          the lines between run COUNT times (blocks may nest)
//
// `#` starts a comment (except in expect-text's TEXT, which is the rest of the line after one
// space, verbatim, with `\n` standing for a line break); blank lines are skipped.
#pragma once

#include "engine/base/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class ScriptOp {
    Wait,
    Tap,
    Hold,
    Drag,
    ClockAdvance,
    ClockJump,
    Background,
    Foreground,
    Screenshot,
    ExpectText,
    Quit
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Quit;
    // The line of the file it came from, from 1.
    int line = 0;
    // wait, hold, drag, clock (≥ 0) and clock-jump (either sign).
    double seconds = 0;
    // tap, hold, drag (from); drag (to). Design points.
    engine::Vec2 from;
    engine::Vec2 to;
    // screenshot: the file; expect-text: the text looked for.
    std::string text;
};

struct Script {
    // As given on the command line, for messages.
    std::string fileName;
    std::vector<ScriptCommand> commands;
};

// The script in `source`, or nullopt with "FILE:LINE: message" in `error`.
std::optional<Script> parseScript(std::string_view source, const std::string& fileName, std::string& error);
// The same, read from a file ("FILE: cannot read it (reason)" when it cannot be read).
std::optional<Script> loadScript(const std::string& path, std::string& error);

// The frames of 1/60 s a duration lasts, rounded to the nearest.
long scriptFrames(double seconds);

// Limits on the numbers, so that a typo cannot start a run of years.
inline constexpr double kScriptMaxWaitSeconds = 1'000'000;      // eleven days of frames
inline constexpr double kScriptMaxClockSeconds = 3'200'000'000; // a hundred years
inline constexpr double kScriptMaxCoordinate = 100'000;
inline constexpr double kScriptMaxRepeat = 100'000;
inline constexpr double kScriptMaxCommands = 1'000'000;

} // namespace host
