// Runs a parsed script (Script.h) on the application the host launched: frames, fingers, clocks,
// the app's trips to the background, pictures and label checks. The host lends its frames
// through a ScriptStage, so the same run plays headless or in a window.
#pragma once

#include "HostOptions.h"
#include "Script.h"
#include "engine/draw/Image.h"
#include "engine/draw/OffscreenContext.h"
#include "engine/scene/Application.h"

#include <csignal>
#include <string>
#include <vector>

namespace host {

// Every frame of a script lasts exactly this long.
inline constexpr float kScriptFrameSeconds = 1.0f / 60;

class ScriptStage {
public:
    enum class Step { Done, Failed, Closed };
    virtual ~ScriptStage() = default;
    // Advances one frame of `dt` seconds (runFrame) and shows it. Failed when drawing failed,
    // Closed when the person closed the window.
    virtual Step frame(float dt) = 0;
    // A frame's time while the app is away: nothing runs or is drawn.
    virtual Step idle(float dt) = 0;
    // The scene as it is now, drawn again without advancing; empty when it cannot be drawn.
    virtual engine::Image picture() = 0;
};

// Answers the exit status: 0 when the script ran to its end or `quit`; 1 when an expect-text
// failed, a picture could not be written or drawing failed ("FILE:LINE: message" on standard
// error); 0 with a log line when the window was closed before the end. Every ending sends the
// app to the background (once), which saves it. With `writeLayout`, every `screenshot FILE.png`
// also writes FILE.layout.json (Platform/ScreenLayout.h: the labels, buttons and frames with the
// rectangles they are drawn in) and FILE.behind.png (the same frame without its labels), which
// the layout check reads.
int runScript(const Script& script, ScriptStage& stage, engine::Application& app, bool writeLayout = false);

// The texts of the labels shown now: every label in the running scene (both scenes of a
// transition) that is visible with all its ancestors, in drawing-tree order.
std::vector<std::string> visibleLabelTexts();

// The headless host's script run, drawing into `context`; it ends after the frame in which
// `*stopRequested` (the host's Ctrl+C and SIGTERM flag, when given) became set.
int runScriptOffscreen(const Script& script, engine::OffscreenContext& context, const HostOptions& options,
                       engine::Application& app, const volatile std::sig_atomic_t* stopRequested = nullptr);

} // namespace host
