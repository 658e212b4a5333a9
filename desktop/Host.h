// What the window and the headless hosts share: the engine's set-up before the application
// launches, one frame (advance, then draw into the framebuffer bound now), and the orderly end.
#pragma once

#include "HostOptions.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/Image.h"
#include "engine/scene/Application.h"

#include <string>

namespace host {

// Resource root (the given assets folder, else `defaultAssetsDir`), the PNG loader, the frame
// size in pixels, the sound device (SDL2_mixer, silent when it cannot open) and the store option.
void prepareEngine(const HostOptions& options, const std::string& defaultAssetsDir);

// The simulated store's answer (--store); with a window, "ask" asks in a message box.
void applyStoreOption(const HostOptions& options);

// Advances the Director by `dt` seconds and draws the running scene into the bound framebuffer
// of `pixelsWide` × `pixelsHigh`. False when drawing failed (no GL).
bool runFrame(engine::GLRenderer& renderer, float dt, int pixelsWide, int pixelsHigh);

// Writes a frame read back from GL; false (logged) when it cannot.
bool writeScreenshot(const engine::Image& frame, const std::string& path);

// Drops the scene, its textures and the sound device while the GL context still lives.
void shutDownEngine();

} // namespace host
