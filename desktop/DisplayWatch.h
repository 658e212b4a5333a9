// What the window host does about the X server beneath it: a connection that breaks (the server
// stopped, the window's client killed) saves the game before the program exits, and the raw
// protocol errors of a failed GL set-up stay off the terminal while the host says what is missing.
// Xlib lives behind this file alone: its macros (None, Bool, Status) would clash with the engine's
// names.
#pragma once

namespace host {

// The exit status after the display was lost and the game saved.
constexpr int kDisplayLostExitCode = 1;

// From now on a lost connection to the X server calls `save` (once), logs one line and ends the
// process with kDisplayLostExitCode: Xlib cannot go on after such an error. Null stops it.
void saveWhenTheDisplayIsLost(void (*save)());

// While one lives, X protocol errors are counted rather than printed (a GL driver that cannot
// start makes several); the previous handler comes back after.
class QuietDisplayErrors {
public:
    QuietDisplayErrors();
    ~QuietDisplayErrors();
    QuietDisplayErrors(const QuietDisplayErrors&) = delete;
    QuietDisplayErrors& operator=(const QuietDisplayErrors&) = delete;
    int count() const;
};

} // namespace host
