// quillstone77 in a web browser: the game on a WebGL 1 canvas through the engine's GL renderer,
// a frame on each of the browser's animation frames, touches (several fingers) and the mouse as
// the engine's touches, the page's visibility as the app's background and foreground, and the
// writable folder in the browser's persistent storage (web/shell/pre.js loads it before main and
// writes it back after every save). The page's URL may carry the desktop program's options
// (?script=NAME&seed=1 is `--script scripts/NAME --seed 1`), the script mode running in the page.
#include "Host.h"
#include "HostOptions.h"
#include "Platform/DesktopNativeInterface.h"
#include "Platform/GameApplication.h"
#include "Platform/PhoneOnlyNote.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "Storage/SavedGameStore.h"
#include "WindowFit.h"
#include "engine/audio/web/WebAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/draw/GLContext.h"
#include "engine/draw/GLRenderer.h"
#include "engine/files/FileUtils.h"
#include "engine/input/CloseButtons.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/AppLifecycle.h"
#include "engine/scene/Director.h"
#include "engine/scene/ScrollView.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace host {

std::unique_ptr<engine::AudioBackend> makeHostAudioBackend()
{
    return engine::WebAudioBackend::createOrFallback();
}

} // namespace host

// The page's half (web/shell/pre.js): the options from the URL, the canvas's place, the save
// folder's write-back and the test hook.
// clang-format off
EM_JS(char*, quill_page_arguments, (), {
    var text = (Module.quillArguments || []).join("\n");
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(double, quill_canvas_left, (), { return Module.canvas.getBoundingClientRect().left; });
EM_JS(double, quill_canvas_top, (), { return Module.canvas.getBoundingClientRect().top; });
EM_JS(double, quill_canvas_css_width, (), { return Module.canvas.getBoundingClientRect().width || 1; });
EM_JS(void, quill_saves_changed, (), { Module.quillSaves.changed(); });
EM_JS(void, quill_page_ready, (), { Module.quillReady(); });
EM_JS(void, quill_script_finished, (int status), { Module.quillScriptFinished(status); });
// The moment the first frame was drawn, in the page's own clock (from the start of its loading).
EM_JS(void, quill_first_frame_drawn, (), { window.quillFirstFrameAt = performance.now(); });
EM_JS(void, quill_open_url, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
// clang-format on

namespace {

constexpr const char* kCanvas = "#canvas";
// The folder pre.js mounts on the browser's storage and loads before main.
constexpr const char* kDataFolder = "/data/";
// The mouse is one finger; the touch screen's fingers get identifiers above it.
constexpr int kMouseFinger = 0;
// A frame longer than this (a tab that stalled) counts as this long, as on the other hosts.
constexpr float kLongestFrameSeconds = 0.25f;
// Design points a list moves for one notch of the mouse wheel, as on the desktop.
constexpr float kWheelPoints = 36;

struct Page {
    GameApplication app;
    std::unique_ptr<engine::AppLifecycle> lifecycle;
    engine::GLRenderer renderer;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    host::HostOptions options;
    int pixelsWide = 0;
    int pixelsHigh = 0;
    std::int64_t lastFrameMicros = 0;
    bool mouseDown = false;
    bool launched = false;
    bool firstFrameDrawn = false;
};

Page& page()
{
    // Lives as long as the page: the browser ends it without a destructor call.
    static Page* state = new Page();
    return *state;
}

// The canvas's backing store, which pre.js sizes to the page's 2 : 3 box at the device's pixel ratio.
bool readCanvasSize(int& wide, int& high)
{
    if (emscripten_get_canvas_element_size(kCanvas, &wide, &high) != EMSCRIPTEN_RESULT_SUCCESS || wide <= 0 ||
        high <= 0) {
        return false;
    }
    return true;
}

// Follows the canvas when the page changed its size (turned, resized, zoomed).
void followCanvasSize(Page& state)
{
    int wide = 0;
    int high = 0;
    if (!readCanvasSize(wide, high) || (wide == state.pixelsWide && high == state.pixelsHigh)) {
        return;
    }
    state.pixelsWide = wide;
    state.pixelsHigh = high;
    engine::Director::getInstance()->setFrameSize(
        engine::Size(static_cast<float>(wide), static_cast<float>(high)));
    if (state.launched) {
        state.app.applicationScreenSizeChanged(wide, high);
    }
}

// A point of the page (CSS pixels from the viewport's corner) in the frame's pixels, y down.
host::FramePoint framePoint(const Page& state, double clientX, double clientY)
{
    double scale = static_cast<double>(state.pixelsWide) / quill_canvas_css_width();
    return {static_cast<float>((clientX - quill_canvas_left()) * scale),
            static_cast<float>((clientY - quill_canvas_top()) * scale)};
}

bool insideFrame(const Page& state, const host::FramePoint& point)
{
    return point.x >= 0 && point.y >= 0 && point.x < static_cast<float>(state.pixelsWide) &&
           point.y < static_cast<float>(state.pixelsHigh);
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* /*data*/)
{
    Page& state = page();
    if (!state.launched || state.lifecycle->isInBackground()) {
        return EM_TRUE;
    }
    std::vector<engine::TouchPoint> points;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) {
            continue;
        }
        host::FramePoint point = framePoint(state, touch.clientX, touch.clientY);
        int id = kMouseFinger + 1 + static_cast<int>(touch.identifier & 0xffff);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && !insideFrame(state, point)) {
            continue;
        }
        points.push_back({id, point.x, point.y});
    }
    if (points.empty()) {
        return EM_TRUE;
    }
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    switch (type) {
    case EMSCRIPTEN_EVENT_TOUCHSTART: touches->handleTouchesBegan(points); break;
    case EMSCRIPTEN_EVENT_TOUCHMOVE: touches->handleTouchesMoved(points); break;
    case EMSCRIPTEN_EVENT_TOUCHEND: touches->handleTouchesEnded(points); break;
    default: touches->handleTouchesCancelled(points); break;
    }
    // Handled: the browser makes no mouse events of these touches, which would double them.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* /*data*/)
{
    Page& state = page();
    if (!state.launched || state.lifecycle->isInBackground() || event->button != 0) {
        return EM_FALSE;
    }
    host::FramePoint point = framePoint(state, event->clientX, event->clientY);
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (!insideFrame(state, point)) {
            return EM_FALSE;
        }
        state.mouseDown = true;
        touches->handleTouchesBegan({{kMouseFinger, point.x, point.y}});
        return EM_TRUE;
    }
    if (!state.mouseDown) {
        return EM_FALSE;
    }
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        touches->handleTouchesMoved({{kMouseFinger, point.x, point.y}});
    } else {
        state.mouseDown = false;
        touches->handleTouchesEnded({{kMouseFinger, point.x, point.y}});
    }
    return EM_TRUE;
}

EM_BOOL onWheel(int /*type*/, const EmscriptenWheelEvent* event, void* /*data*/)
{
    Page& state = page();
    if (!state.launched || state.mouseDown || event->deltaY == 0) {
        return EM_FALSE;
    }
    host::FramePoint point = framePoint(state, event->mouse.clientX, event->mouse.clientY);
    if (!insideFrame(state, point)) {
        return EM_FALSE;
    }
    engine::Vec2 design = engine::Director::getInstance()->convertToGL(engine::Vec2(point.x, point.y));
    // The page scrolls down for a positive delta, as a notch of the wheel towards the person.
    float notches = event->deltaY > 0 ? -1.0f : 1.0f;
    engine::ScrollView::scrollUnder(design, -notches * kWheelPoints);
    return EM_TRUE;
}

// Escape is the back key, as on the desktop: it presses the close or cancel button on top.
EM_BOOL onKey(int /*type*/, const EmscriptenKeyboardEvent* event, void* /*data*/)
{
    Page& state = page();
    if (!state.launched || state.mouseDown || event->repeat || std::strcmp(event->key, "Escape") != 0) {
        return EM_FALSE;
    }
    engine::pressTopmostCloseButton();
    return EM_TRUE;
}

// Out of sight the game goes to the background: the save (written back to the browser's
// storage once the saving thread is done), the reminders and the stopped loop; back in sight, the
// offline credit and the welcome back.
void goAway(Page& state)
{
    if (!state.launched || state.lifecycle->isInBackground()) {
        return;
    }
    state.mouseDown = false;
    state.lifecycle->background();
    SavedGameStore::waitForSaves(2.0);
    quill_saves_changed();
}

void comeBack(Page& state)
{
    if (!state.launched || !state.lifecycle->isInBackground()) {
        return;
    }
    state.lastFrameMicros = engine::Clock::monotonicMicroseconds();
    state.lifecycle->foreground();
}

EM_BOOL onVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* /*data*/)
{
    if (event->hidden) {
        goAway(page());
    } else {
        comeBack(page());
    }
    return EM_FALSE;
}

EM_BOOL onContextLost(int /*type*/, const void* /*reserved*/, void* /*data*/)
{
    engine::GLContext::willDestroy();
    return EM_TRUE;
}

EM_BOOL onContextRestored(int /*type*/, const void* /*reserved*/, void* /*data*/)
{
    // Every texture, shader and buffer goes up again from its source at its next draw.
    engine::GLContext::didCreate();
    return EM_TRUE;
}

void frame()
{
    Page& state = page();
    if (state.lifecycle->isInBackground()) {
        return;
    }
    followCanvasSize(state);
    std::int64_t now = engine::Clock::monotonicMicroseconds();
    float dt = static_cast<float>(static_cast<double>(now - state.lastFrameMicros) / 1e6);
    dt = std::isfinite(dt) ? std::clamp(dt, 0.0f, kLongestFrameSeconds) : 0.0f;
    state.lastFrameMicros = now;
    host::advanceFrame(dt);
    engine::Drawing::drawRunningScene(state.renderer, state.pixelsWide, state.pixelsHigh);
    if (!state.firstFrameDrawn) {
        state.firstFrameDrawn = true;
        quill_first_frame_drawn();
    }
}

bool openContext(Page& state)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    state.context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (state.context <= 0) {
        engine::logError("web: this browser gives the page no WebGL (error %d)",
                         static_cast<int>(state.context));
        return false;
    }
    emscripten_webgl_make_context_current(state.context);
    engine::GLContext::didCreate();
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, onContextRestored);
    return true;
}

void listen()
{
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, onMouse);
    // A press that drags off the canvas still moves and lifts.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onMouse);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_FALSE, onWheel);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onKey);
}

// The script mode's stage: frames drawn into the canvas one after the other, in one go.
class CanvasStage : public host::ScriptStage {
public:
    explicit CanvasStage(Page& state) : m_state(state) {}
    Step frame(float dt) override
    {
        // --draw-every N: the game runs every frame, one in N is drawn (as headless).
        if (++m_frames % std::max(1L, m_state.options.drawEvery) != 0) {
            host::advanceFrame(dt);
            return Step::Done;
        }
        return host::runFrame(m_state.renderer, dt, m_state.pixelsWide, m_state.pixelsHigh) ? Step::Done
                                                                                            : Step::Failed;
    }
    Step idle(float /*dt*/) override { return Step::Done; }
    engine::Image picture() override
    {
        if (!host::drawFrame(m_state.renderer, m_state.pixelsWide, m_state.pixelsHigh)) {
            return {};
        }
        return m_state.renderer.readPixels(0, 0, m_state.pixelsWide, m_state.pixelsHigh);
    }

private:
    Page& m_state;
    long m_frames = 0;
};

std::vector<std::string> pageArguments()
{
    char* text = quill_page_arguments();
    std::vector<std::string> arguments;
    std::string current;
    for (const char* at = text; *at; ++at) {
        if (*at == '\n') {
            arguments.push_back(current);
            current.clear();
        } else {
            current += *at;
        }
    }
    if (!current.empty()) {
        arguments.push_back(current);
    }
    std::free(text);
    return arguments;
}

} // namespace

// The page's test hook and pagehide: called from JavaScript.
extern "C" {

// The texts of the labels shown now, one a line (as the script mode's expect-text reads them).
EMSCRIPTEN_KEEPALIVE char* quill_visible_labels()
{
    std::string text;
    for (const std::string& label : host::visibleLabelTexts()) {
        text += label;
        text += '\x1e';
    }
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = '\0';
    return out;
}

// The benchmark's frames: `count` frames of 1/60 s one after the other, each advanced and drawn,
// then one pixel read back, which the browser answers only when its GPU side has drawn them all
// (as the desktop's headless run flushes each frame and reads the last back). Answers the
// milliseconds of the whole, or -1 before the launch or when a frame could not be drawn.
EMSCRIPTEN_KEEPALIVE double quill_measure_frames(int count)
{
    Page& state = page();
    if (!state.launched || count <= 0) {
        return -1;
    }
    std::int64_t start = engine::Clock::monotonicMicroseconds();
    for (int i = 0; i < count; ++i) {
        if (!host::runFrame(state.renderer, 1.0f / 60, state.pixelsWide, state.pixelsHigh)) {
            return -1;
        }
        glFlush();
    }
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    state.lastFrameMicros = engine::Clock::monotonicMicroseconds();
    return static_cast<double>(state.lastFrameMicros - start) / 1e3;
}

// The share of the frame shown now that is black (the clear colour, which a picture not decoded
// or uploaded also leaves): the benchmark's check that its frames show the game. -1 before launch.
EMSCRIPTEN_KEEPALIVE double quill_black_share()
{
    Page& state = page();
    if (!state.launched || !host::drawFrame(state.renderer, state.pixelsWide, state.pixelsHigh)) {
        return -1;
    }
    engine::Image frame = state.renderer.readPixels(0, 0, state.pixelsWide, state.pixelsHigh);
    if (frame.isEmpty()) {
        return -1;
    }
    std::size_t black = 0;
    const std::uint8_t* pixel = frame.getData();
    for (std::size_t i = 0; i < frame.getDataSize(); i += 4) {
        black += pixel[i] == 0 && pixel[i + 1] == 0 && pixel[i + 2] == 0 ? 1 : 0;
    }
    return static_cast<double>(black) / static_cast<double>(frame.getDataSize() / 4);
}

// The page is being left (closed, reloaded, put in the back-forward cache): saved as when hidden.
EMSCRIPTEN_KEEPALIVE void quill_page_hide()
{
    goAway(page());
}

// The browser's storage refused to keep the saved game (full, or storage not allowed).
EMSCRIPTEN_KEEPALIVE void quill_storage_refused()
{
    engine::logWarning("web: the browser's storage did not keep the saved game; the game goes on");
}
}

int main()
{
    Page& state = page();
    std::string error;
    std::optional<host::HostOptions> options = host::parseHostOptions(pageArguments(), error);
    if (!options) {
        engine::logError("web: the page's options are not the program's: %s; playing without them",
                         error.c_str());
        options.emplace();
    }
    state.options = *options;
    host::applyLogOptions(state.options);
    engine::logInfo("web: the program's threads see %u cores", std::thread::hardware_concurrency());
    std::optional<host::Script> script;
    if (!state.options.script.empty()) {
        script = host::loadScript(state.options.script, error);
        if (!script) {
            std::fprintf(stderr, "%s\n", error.c_str());
            quill_script_finished(2);
            return 0;
        }
    } else {
        engine::FileUtils::getInstance()->setWritablePath(kDataFolder);
    }
    if (!openContext(state) || !readCanvasSize(state.pixelsWide, state.pixelsHigh)) {
        quill_page_ready();
        return 0;
    }
    state.options.width = state.pixelsWide;
    state.options.height = state.pixelsHigh;
    // Services only the phone has say so in the game; the maker's pages open in a new tab.
    EngineExt::DesktopNativeInterface::setPhoneOnlyNotice(PhoneOnlyNote::show);
    EngineExt::DesktopNativeInterface::setUrlOpener([](const std::string& url) {
        quill_open_url(url.c_str());
        return true;
    });
    if (!host::prepareEngine(state.options, "/assets")) {
        quill_page_ready();
        return 0;
    }
    state.lifecycle = std::make_unique<engine::AppLifecycle>(state.app);
    if (!state.app.applicationDidFinishLaunching()) {
        engine::logError("web: the application did not launch");
        quill_page_ready();
        return 0;
    }
    state.launched = true;
    // The pictures the first frame shows are decoded on helper threads meanwhile, as on the
    // desktop and the phone.
    engine::Drawing::decodeAheadWhatTheSceneShows();
    if (script) {
        CanvasStage stage(state);
        int status = host::runScript(*script, stage, state.app);
        quill_saves_changed();
        quill_script_finished(status);
        return 0;
    }
    listen();
    state.lastFrameMicros = engine::Clock::monotonicMicroseconds();
    quill_page_ready();
    // The browser's animation frames pace the loop (0: as often as it draws, vsync).
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
