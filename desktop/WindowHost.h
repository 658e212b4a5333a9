// The desktop window playing the phone: an SDL2 window with an OpenGL ES 2 context, the mouse
// and touch screen as fingers, minimise / focus loss as the app going to the background, and a
// frame loop paced at the Director's animation interval (1/60 s).
#pragma once

#include "HostOptions.h"
#include "Script.h"
#include "engine/scene/Application.h"

namespace host {

// Opens the window, launches `app` and runs until the window closes (or `options.frames` frames
// have been shown). Answers the process exit status; 1 with one log line when no window or GL
// context can be made. With a script, runs it instead (see runScript for its status) and closes.
int runInWindow(const HostOptions& options, engine::Application& app, const std::string& defaultAssetsDir,
                const Script* script = nullptr);

} // namespace host
