/*
 * Plays a parsed script against the running scene and returns 0 or 1 as the status of the run.
 * `Run` goes through the commands in order and turns them into injected touches, clock changes,
 * lifecycle calls and checks. Frames and pictures it asks of a `ScriptStage`, so the same commands
 * work wherever the drawing goes; `OffscreenStage` is the stage that draws into an offscreen
 * context. Results travel back as a `Step`: `Done` carries on, `Closed` ends the run without an
 * error, and `Failed` ends it with status 1 after a message on stderr.
 */
#include "ScriptRunner.h"

#include "Host.h"
#include "Platform/ScreenLayout.h"
#include "engine/base/Log.h"
#include "engine/draw/GLRenderer.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/AppLifecycle.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/text/LabelTTF.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>

namespace host {
namespace {

// The finger that holds and drags (taps pick their own).
constexpr int kScriptFinger = 1;

// Walks the tree depth first and adds a parent's text before its children's. Hiding a node hides
// its whole subtree, as the walk turns back there. Only the visible flag and a zero scale count: a
// label that is transparent or off the screen is still collected.
void collectLabels(const engine::Node* node, std::vector<std::string>& out)
{
    // A list menu that is closed keeps its rows at scale 0: nothing of it is seen.
    if (!node || !node->isVisible() || node->getScaleX() == 0 || node->getScaleY() == 0) {
        return;
    }
    if (const auto* label = dynamic_cast<const engine::LabelTTF*>(node)) {
        out.push_back(label->getString());
    }
    // While one scene gives way to another, the running scene is the transition, so the labels of
    // both the outgoing and the incoming scene are gathered through it.
    if (const auto* transition = dynamic_cast<const engine::TransitionScene*>(node)) {
        collectLabels(transition->getOutScene(), out);
        collectLabels(transition->getInScene(), out);
    }
    for (const engine::RefPtr<engine::Node>& child : node->getChildren()) {
        collectLabels(child.get(), out);
    }
}

// A label's text on one line, for messages.
std::string shown(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// One playthrough of a script. The script, the stage and the application are held or used by
// reference and must outlive it.
class Run {
public:
    Run(const Script& script, ScriptStage& stage, engine::Application& app, bool writeLayout)
        : m_script(script), m_stage(stage), m_lifecycle(app), m_writeLayout(writeLayout)
    {
    }

    // However the run ends (its end, `quit`, a failure or the window closed), the app leaves as a
    // phone app does: through the background, which saves the game and the settings, once.
    int run()
    {
        int status = runCommands();
        m_lifecycle.background();
        return status;
    }

private:
    int runCommands()
    {
        for (const ScriptCommand& command : m_script.commands) {
            // `fail` takes the line number from here, so it is set before the command is
            // performed.
            m_command = &command;
            // Ends the whole run with status 0, even from within an unrolled repeat block.
            if (command.op == ScriptOp::Quit) {
                break;
            }
            ScriptStage::Step step = perform(command);
            if (step == ScriptStage::Step::Closed) {
                engine::logInfo("script: the run was ended (the window closed, or Ctrl+C or SIGTERM) at "
                                "%s:%d; the rest was not run",
                                m_script.fileName.c_str(), command.line);
                return 0;
            }
            // No message here: whoever returned `Failed` has already printed one.
            if (step == ScriptStage::Step::Failed) {
                return 1;
            }
        }
        return 0;
    }

    using Step = ScriptStage::Step;

    Step perform(const ScriptCommand& command)
    {
        engine::TouchInjector fingers;
        switch (command.op) {
        case ScriptOp::Wait: return frames(scriptFrames(command.seconds));
        // The finger lands and lifts with no frame in between, and no frame is run afterwards.
        // What the tap sets going moves on only with a later command that runs frames.
        case ScriptOp::Tap: fingers.tap(command.from); return Step::Done;
        case ScriptOp::Hold: {
            fingers.begin(kScriptFinger, command.from);
            Step step = frames(scriptFrames(command.seconds));
            // A closed window or a failed frame still lifts the finger.
            fingers.end(kScriptFinger, command.from);
            return step;
        }
        case ScriptOp::Drag: {
            fingers.begin(kScriptFinger, command.from);
            long count = scriptFrames(command.seconds);
            Step step = Step::Done;
            // The finger moves before each frame, so the frame already sees the new place. A drag
            // of 0.05 s lasts 3 frames and puts the finger at 1/3, 2/3 and the whole of the way.
            // If the stage stops early, the loop ends and the finger is still lifted below.
            for (long i = 1; i <= count && step == Step::Done; ++i) {
                float along = static_cast<float>(i) / static_cast<float>(count);
                fingers.move(kScriptFinger, command.from + (command.to - command.from) * along);
                step = frames(1);
            }
            // A drag too short for one frame skips the loop. Without this move, the finger would
            // lift at a place it had never moved to.
            if (count == 0) {
                fingers.move(kScriptFinger, command.to);
            }
            fingers.end(kScriptFinger, command.to);
            return step;
        }
        case ScriptOp::ClockAdvance: passHostTime(command.seconds); return Step::Done;
        case ScriptOp::ClockJump: jumpHostWallClock(command.seconds); return Step::Done;
        case ScriptOp::Background: m_lifecycle.background(); return Step::Done;
        case ScriptOp::Foreground: m_lifecycle.foreground(); return Step::Done;
        case ScriptOp::Screenshot: return screenshot(command.text);
        case ScriptOp::ExpectText: return expectText(command.text);
        case ScriptOp::Quit: return Step::Done;
        }
        return Step::Done;
    }

    Step frames(long count)
    {
        for (long i = 0; i < count; ++i) {
            Step step = Step::Done;
            // In the background the game gets no frame, so the clock is moved on by hand and the
            // stage merely idles. In the foreground, moving time on is left to the stage's frame.
            if (m_lifecycle.isInBackground()) {
                advanceClockForFrame(kScriptFrameSeconds);
                step = m_stage.idle(kScriptFrameSeconds);
            } else {
                step = m_stage.frame(kScriptFrameSeconds);
                if (step == Step::Failed) {
                    fail("drawing failed");
                }
            }
            if (step != Step::Done) {
                return step;
            }
        }
        return Step::Done;
    }

    Step screenshot(const std::string& path)
    {
        engine::Image picture = m_stage.picture();
        // An empty image is how the stage reports that drawing failed.
        if (picture.isEmpty()) {
            fail("screenshot: the scene could not be drawn");
            return Step::Failed;
        }
        if (!writeScreenshot(picture, path)) {
            fail("screenshot: cannot write " + path);
            return Step::Failed;
        }
        return m_writeLayout ? writeLayout(picture, path) : Step::Done;
    }

    // FILE.layout.json and FILE.behind.png beside FILE.png.
    Step writeLayout(const engine::Image& picture, const std::string& path)
    {
        const std::string stem = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0
                                     ? path.substr(0, path.size() - 4)
                                     : path;
        // The order matters: the layout is taken while the labels are still shown, then they are
        // hidden for the second picture. They are shown again before anything is written, so a
        // failed write cannot leave the scene without its text.
        const ScreenLayout layout = ScreenLayout::ofRunningScene(picture.getWidth(), picture.getHeight());
        const std::vector<engine::Node*> labels = ScreenLayout::hideLabels();
        const engine::Image behind = m_stage.picture();
        ScreenLayout::showLabels(labels);
        std::ofstream json(stem + ".layout.json", std::ios::binary | std::ios::trunc);
        json << layout.toJson() << '\n';
        // Closing flushes what is still buffered, so a write that fails at that late point also
        // shows in the `!json` test below.
        json.close();
        if (behind.isEmpty() || !json || !writeScreenshot(behind, stem + ".behind.png")) {
            fail("screenshot: cannot write the layout beside " + path);
            return Step::Failed;
        }
        return Step::Done;
    }

    // The text must lie within a single label, with the same case; it is not matched across two
    // labels. On failure the visible labels are listed, so the log shows what was on screen
    // instead.
    Step expectText(const std::string& text)
    {
        std::vector<std::string> labels = visibleLabelTexts();
        for (const std::string& label : labels) {
            if (label.find(text) != std::string::npos) {
                return Step::Done;
            }
        }
        std::string message = "expect-text: no visible label contains " + shown(text);
        if (labels.empty()) {
            message += " (no label is visible)";
        } else {
            message += "; the visible labels:";
            for (const std::string& label : labels) {
                message += "\n  " + shown(label);
            }
        }
        fail(message);
        return Step::Failed;
    }

    // Uses the same "FILE:LINE: message" form as the parser's errors. It only prints, so the
    // caller must return `Failed` itself.
    void fail(const std::string& message) const
    {
        std::fprintf(stderr, "%s:%d: %s\n", m_script.fileName.c_str(), m_command->line, message.c_str());
    }

    const Script& m_script;
    ScriptStage& m_stage;
    // The phone takes every finger away with the app.
    engine::AppLifecycle m_lifecycle;
    // Points into the script's own list of commands, which does not change during the run.
    const ScriptCommand* m_command = nullptr;
    bool m_writeLayout = false;
};

// Draws into an offscreen context at a fixed size. It never waits for real time: the time step it
// is given goes straight to the game, so a script runs as fast as the machine allows.
class OffscreenStage : public ScriptStage {
public:
    OffscreenStage(engine::OffscreenContext& context, int width, int height, long drawEvery,
                   const volatile std::sig_atomic_t* stopRequested)
        : m_context(context), m_width(width), m_height(height), m_drawEvery(std::max(drawEvery, 1L)),
          m_stopRequested(stopRequested)
    {
    }

    Step frame(float dt) override
    {
        // Ctrl+C or SIGTERM ends the run after the frame drawn, as it ends the headless loop.
        if (stopped()) {
            return Step::Closed;
        }
        m_context.makeCurrent();
        // Frames that are not drawn still run the game, the actions and the touches in full; a
        // picture draws its own frame, so what it shows does not depend on the setting.
        if (++m_framesRun % m_drawEvery != 0) {
            advanceFrame(dt);
            return Step::Done;
        }
        if (!runFrame(m_renderer, dt, m_width, m_height)) {
            return Step::Failed;
        }
        // As in the headless loop: with no swap, only a flush hands the frame's work to the driver,
        // so a long script does not pile up every frame's commands in the software rasteriser.
        glFlush();
        return Step::Done;
    }

    // Nothing to draw and no time to pass, as `Run::frames` has already moved the clock. The stop
    // request is still looked at, so a long wait in the background can be interrupted.
    Step idle(float /*dt*/) override { return stopped() ? Step::Closed : Step::Done; }

    engine::Image picture() override
    {
        m_context.makeCurrent();
        // Draws the scene as it stands, without a time step, so taking a picture does not count as
        // a frame of the script.
        if (!drawFrame(m_renderer, m_width, m_height)) {
            return {};
        }
        return m_context.readPixels();
    }

private:
    engine::OffscreenContext& m_context;
    engine::GLRenderer m_renderer;
    int m_width;
    int m_height;
    long m_drawEvery;
    long m_framesRun = 0;
    const volatile std::sig_atomic_t* m_stopRequested;

    // A null pointer means that no stop can be requested. The flag has the type a signal handler
    // may write, and `volatile` makes each call read it afresh.
    bool stopped() const { return m_stopRequested && *m_stopRequested; }
};

} // namespace

int runScript(const Script& script, ScriptStage& stage, engine::Application& app, bool writeLayout)
{
    return Run(script, stage, app, writeLayout).run();
}

std::vector<std::string> visibleLabelTexts()
{
    std::vector<std::string> texts;
    // With no running scene the walk gets a null pointer and the list stays empty.
    collectLabels(engine::Director::getInstance()->getRunningScene(), texts);
    return texts;
}

int runScriptOffscreen(const Script& script, engine::OffscreenContext& context, const HostOptions& options,
                       engine::Application& app, const volatile std::sig_atomic_t* stopRequested)
{
    // The stage lives on this stack frame, which is long enough because `runScript` returns only
    // when the run is over.
    OffscreenStage stage(context, options.width, options.height, options.drawEvery, stopRequested);
    return runScript(script, stage, app, options.layout);
}

} // namespace host
