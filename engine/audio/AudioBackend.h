// The device side of the sound interface. SimpleAudioEngine keeps the game-facing state (which
// track, paused or stopped, volumes, effect ids) and calls a backend with resolved full paths.
// Volumes are 0.0 (silent) to 1.0 (full). Main thread only.
#pragma once

#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Loads the track so that a later play starts at once; false when it cannot be loaded.
    virtual bool preloadMusic(const std::string& path) = 0;
    // Starts the track from its beginning, replacing any current one; false when it cannot play.
    virtual bool playMusic(const std::string& path, bool loop, float volume) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Frees the loaded data of every track (the music is stopped first).
    virtual void releaseMusic() = 0;
    // Whether the current track is still sounding or paused (false once a single play ended).
    virtual bool isMusicActive() = 0;
    virtual void setMusicVolume(float volume) = 0;

    virtual bool preloadEffect(const std::string& path) = 0;
    // Plays the effect under the id chosen by the engine (never 0); false when it cannot play.
    virtual bool playEffect(unsigned id, const std::string& path, bool loop, float volume) = 0;
    // Stops that play if it still sounds; an unknown or finished id is ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    // Stops the plays of the effect and frees its data.
    virtual void unloadEffect(const std::string& path) = 0;
};

} // namespace engine
