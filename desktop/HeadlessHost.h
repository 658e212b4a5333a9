// Pictures without a display: the same program drawing with EGL on Mesa's surfaceless platform
// into an offscreen framebuffer (software rendering when there is no GPU), for a fixed number of
// frames of exactly 1/60 s, then writing the last frame as a PNG; or running a script.
#pragma once

#include "HostOptions.h"
#include "Script.h"
#include "engine/scene/Application.h"

#include <string>

namespace host {

// Answers the process exit status: 0, or 1 with one log line when no GL context can be made,
// the application does not launch or the screenshot cannot be written. With a script, runs it
// instead of the fixed frames (see runScript for its status).
int runHeadless(const HostOptions& options, engine::Application& app, const std::string& defaultAssetsDir,
                const Script* script = nullptr);

} // namespace host
