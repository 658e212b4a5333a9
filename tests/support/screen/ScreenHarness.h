// A fixture for screen tests: the engine set up as the game sets it up at launch (a 640 × 960
// pixel portrait frame showing 320 design points across, content scale 2, the search paths
// "iphonehd" and "animation_data" under the built resources, the game's atlases and font), with
// frames stepped at 1/60 s, fingers at design points, look-ups of nodes by label text or sprite
// frame name, and a headless picture (EGL on Mesa) when a test needs pixels. The game's
// singletons (logic, data tables) start afresh, preferences and saves go to a temporary folder,
// and calls into the platform shell are recorded.
//
// Usage: derive a test fixture from ScreenTest (or keep a ScreenHarness member), build the screen,
// `show` it, step, tap, look.
#pragma once

#include "LayoutCheck.h"
#include "Platform/RecordingNativeInterface.h"
#include "TestSupport.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/draw/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
class GLRenderer;
} // namespace engine

namespace quilltest {

struct ScreenOptions {
    // The device frame in pixels; the design width stays 320 points (fixed-width policy).
    int pixelsWide = 640;
    int pixelsHigh = 960;
    // Loads the atlases the application loads at launch (character, bg, ui, item, alchemy,
    // back_boss, back2) and the help atlas.
    bool loadAtlases = true;
};

class ScreenHarness {
public:
    // Resets the engine singletons and sets them up as described above.
    explicit ScreenHarness(const ScreenOptions& options = {});
    // Ends every touch, empties the scene runner, the caches and the search paths.
    ~ScreenHarness();
    ScreenHarness(const ScreenHarness&) = delete;
    ScreenHarness& operator=(const ScreenHarness&) = delete;

    // The built resources folder (QUILL_ASSETS_DIR of this build).
    static std::filesystem::path assetsDir();
    // Whether every launch atlas was found and loaded.
    bool isAtlasesLoaded() const { return m_atlasesLoaded; }

    // Runs `scene` (replacing the running one at once, no transition) and steps one frame so it
    // has entered. Answers the scene.
    engine::Scene* show(const engine::RefPtr<engine::Scene>& scene);
    // Puts `node` alone into a fresh scene and shows that scene. Answers the node.
    engine::Node* showInScene(const engine::RefPtr<engine::Node>& node);
    // The running scene (null before `show`).
    engine::Scene* runningScene() const;

    // Frames of 1/60 s through the Director's main loop.
    void step(int frames = 1);
    // As many 1/60 s frames as cover `seconds` (rounded up).
    void stepSeconds(float seconds);

    // A finger landing and lifting at a design point (y up).
    void tap(engine::Vec2 point);
    // A finger landing at `from`, moving in `steps` equal moves to `to` (one frame between moves),
    // and lifting there.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 6);
    // The centre of `node` in design (world) points: where a finger taps it.
    static engine::Vec2 centreOf(const engine::Node* node);
    // Taps the centre of `node`; false (and nothing tapped) for null.
    bool tapNode(const engine::Node* node);

    // Look-ups in the running scene (or under `root`), depth first in drawing order. Hidden nodes
    // are skipped when `visibleOnly`.
    // The first label whose text is exactly `text`.
    engine::Node* findByText(const std::string& text, engine::Node* root = nullptr,
                             bool visibleOnly = true) const;
    // The first label whose text contains `fragment`.
    engine::Node* findByTextPart(const std::string& fragment, engine::Node* root = nullptr,
                                 bool visibleOnly = true) const;
    // The first sprite showing the frame `frameName`, or a menu item whose normal image shows it.
    engine::Node* findByFrameName(const std::string& frameName, engine::Node* root = nullptr,
                                  bool visibleOnly = true) const;
    std::vector<engine::Node*> findAllByFrameName(const std::string& frameName, engine::Node* root = nullptr,
                                                  bool visibleOnly = true) const;
    // The texts of every visible label, in drawing order.
    std::vector<std::string> visibleTexts(engine::Node* root = nullptr) const;
    // Whether `node` and all its ancestors are visible.
    static bool isShown(const engine::Node* node);

    // A headless picture of the running scene (top row first), or an empty image (with a test
    // failure) when no GL context can be made. Only one context lives per process; it is made at
    // the first picture.
    engine::Image picture(engine::Color4B clear = engine::Color4B(0, 0, 0, 255));
    // Makes the GL context current (making it the first time), for screens that draw off screen
    // (captures, render textures) before the first picture. False when there is none.
    bool makeGLCurrent();
    // The renderer `picture` draws with (null before the GL context is made).
    static engine::GLRenderer* renderer();
    // The pixel under a design point (y up) of a picture of this harness's frame.
    engine::Color4B pixelAt(const engine::Image& picture, engine::Vec2 point) const;
    // Writes a picture as PNG; false (logged) on failure.
    static bool savePicture(const engine::Image& picture, const std::filesystem::path& path);
    // Writes the picture as NAME.png into $QUILL_PICTURE_DIR when that is set (the README's
    // pictures and a look by eye); a failed write is a test failure.
    static void keepPicture(const engine::Image& picture, const std::string& name);
    // picture(), kept as NAME.png.
    engine::Image keptPicture(const std::string& name);

    // The layout check (LayoutCheck.h) of the running scene, reported as `screenName`: the frame
    // drawn as it is and once more without its labels. With $QUILL_LAYOUT_DEBUG_DIR set, both
    // pictures are written there too (NAME.png, NAME.behind.png), for a look by eye.
    LayoutReport checkLayout(const std::string& screenName);

    // Every call the screens made into the platform shell.
    EngineExt::RecordingNativeInterface& native() { return m_native; }

    // Design points per pixel: the window width in points ÷ pixelsWide.
    float pointsPerPixel() const;
    const ScreenOptions& options() const { return m_options; }

private:
    ScreenOptions m_options;
    // Preferences and saved games of the test go here, never to the user's folder.
    TempDir m_writable;
    EngineExt::RecordingNativeInterface m_native;
    bool m_atlasesLoaded = false;
};

// A gtest fixture holding a harness made with the default options.
class ScreenTest : public ::testing::Test {
protected:
    ScreenHarness& screen() { return m_screen; }

private:
    ScreenHarness m_screen;
};

// Colours equal within `tolerance` per channel (alpha ignored).
::testing::AssertionResult nearColor(engine::Color4B actual, engine::Color4B expected, int tolerance = 3);

} // namespace quilltest
