// The game's sound: one background music track and any number of short effects. Names are asset
// names resolved through FileUtils; a name that resolves to no file is logged once and ignored.
// Volumes are 0.0 (silent) to 1.0 (full), clamped. Main thread only.
//
// Rules kept here, whatever device plays the sound:
//   * Starting music replaces the current track. Starting the track that is already playing
//     lets it play on; a paused, stopped or other track starts from its beginning.
//   * resumeBackgroundMusic() only continues music that was paused; music that was stopped (or
//     never started) stays silent.
//   * The music volume belongs to the engine, not to a track: volume 0 stays 0 while the track
//     plays on, and a new track starts at the current volume. Likewise for effects.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <set>
#include <string>

namespace engine {

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();

    // Replaces the device. The old backend's sound is stopped first. Null restores a
    // RecordingAudioBackend. The music state starts over as stopped; the volumes are kept.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // Lent; valid until the next setBackend().
    AudioBackend* getBackend() const { return m_backend.get(); }

    void preloadBackgroundMusic(const std::string& name);
    void playBackgroundMusic(const std::string& name, bool loop = false);
    // releaseData also frees the loaded track data.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True while a track sounds (not while paused, not after a single play ended).
    bool isBackgroundMusicPlaying();
    bool isBackgroundMusicPaused() const { return m_musicState == MusicState::Paused; }
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return m_musicVolume; }

    void preloadEffect(const std::string& name);
    // Answers the id of this play (never 0), or 0 when the effect cannot play.
    unsigned playEffect(const std::string& name, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return m_effectsVolume; }
    void unloadEffect(const std::string& name);

    // A recording backend, full volumes, no music, effect ids from 1 again (tests).
    void reset();

private:
    enum class MusicState { Stopped, Playing, Paused };

    SimpleAudioEngine();
    // Full path of an asset name; empty (logged once per name) when it is missing.
    std::string resolve(const std::string& name);

    std::unique_ptr<AudioBackend> m_backend;
    MusicState m_musicState = MusicState::Stopped;
    std::string m_musicPath;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    unsigned m_nextEffectId = 1;
    std::set<std::string> m_reportedMissing;
};

} // namespace engine
