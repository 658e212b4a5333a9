// What the window and the headless hosts share: the engine's set-up before the application
// launches, one frame (advance, then draw into the framebuffer bound now), and the orderly end.
#pragma once

#include "HostOptions.h"
#include "engine/audio/AudioBackend.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/Image.h"
#include "engine/scene/Application.h"

#include <memory>
#include <string>

namespace host {

// The sound device of the host that links this: SDL2_mixer on the desktop (HostAudio.cpp, silent
// when it cannot open), Web Audio in the browser (web/). prepareEngine installs it.
std::unique_ptr<engine::AudioBackend> makeHostAudioBackend();

// Resource root (the given assets folder, else `defaultAssetsDir`), the writable folder, the
// clocks and seeds (see HostOptions::usesHostClock), the PNG loader, the frame size in pixels,
// the sound device (SDL2_mixer, silent when it cannot open) and the store option. Answers false (logged) when
// the temporary writable folder of a script run cannot be made.
bool prepareEngine(const HostOptions& options, const std::string& defaultAssetsDir);

// Checks the data folder (--data-dir, else the default) and takes its lock before a window opens
// or the game starts: 0 when it can be used, else the exit status after one line naming the cause
// (another instance and its process, a read-only file system, no write permission, not a folder).
// A script run without --data-dir plays in a fresh folder of its own and has nothing to check.
int claimDataFolder(const HostOptions& options);

// Lowers the log's threshold to its debug lines for --verbose.
void applyLogOptions(const HostOptions& options);

// Moves the host's clock on for a frame of `dt` seconds (clock speed × dt); nothing when the run
// reads the system clock. runFrame calls it; a script calls it for the frames the app is away.
void advanceClockForFrame(float dt);
// Time passes with no frame (both clocks move), as while the app is away.
void passHostTime(double seconds);
// Only the wall clock moves, as when a person sets the phone's clock.
void jumpHostWallClock(double seconds);

// The simulated store's answer (--store); "ask" asks in the game (SimulatedStoreLayer).
void applyStoreOption(const HostOptions& options);

// Advances the clock and the Director (updates, actions, touches) by `dt` seconds, drawing nothing.
void advanceFrame(float dt);
// advanceFrame, then draws the running scene into the bound framebuffer of `pixelsWide` ×
// `pixelsHigh`. False when drawing failed (no GL).
bool runFrame(engine::GLRenderer& renderer, float dt, int pixelsWide, int pixelsHigh);
// Draws the running scene as it is now, advancing nothing (for pictures between frames).
bool drawFrame(engine::GLRenderer& renderer, int pixelsWide, int pixelsHigh);

// Writes a frame read back from GL; false (logged) when it cannot.
bool writeScreenshot(const engine::Image& frame, const std::string& path);

// Drops the scene, its textures and the sound device while the GL context still lives, puts the
// system clock back and removes a script run's temporary writable folder.
void shutDownEngine();

} // namespace host
