// The real sound device on SDL2_mixer: MP3 (and the other formats the mixer decodes), music as a
// streamed track, effects decoded into memory and played on mixer channels. Paths are locations
// FileUtils answered, read through it (a folder, or an entry of the app package's archive).
#pragma once

#include "engine/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <string>

struct Mix_Chunk;
// The mixer library's own spelling of its music type, declared here to keep its header out of ours.
typedef struct _Mix_Music Mix_Music; // NOLINT(bugprone-reserved-identifier)

namespace engine {

class SdlMixerAudioBackend : public AudioBackend {
public:
    // Effects that can sound at once; a further play replaces the oldest.
    static constexpr int kEffectChannels = 32;

    // Opens the audio device and answers the mixer backend, or, when the device or the decoder
    // cannot open, logs one line and answers a RecordingAudioBackend so the game runs silent.
    static std::unique_ptr<AudioBackend> createOrFallback();
    // The mixer backend alone; null (logged) when the device cannot open.
    static std::unique_ptr<SdlMixerAudioBackend> create();

    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop, float volume) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void releaseMusic() override;
    bool isMusicActive() override;
    void setMusicVolume(float volume) override;

    bool preloadEffect(const std::string& path) override;
    bool playEffect(unsigned id, const std::string& path, bool loop, float volume) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    void unloadEffect(const std::string& path) override;

    // Length in seconds of a loaded effect's decoded sound; 0 when it is not loaded.
    double getEffectDurationSeconds(const std::string& path) const;
    // Whether the play with this id still sounds.
    bool isEffectPlaying(unsigned id) const;

private:
    // Opens the device; null with the reason when it cannot.
    static std::unique_ptr<SdlMixerAudioBackend> open(std::string& reason);
    SdlMixerAudioBackend(int frequency, unsigned short format, int channels);
    Mix_Music* loadMusic(const std::string& path);
    Mix_Chunk* loadEffect(const std::string& path);
    int channelOf(unsigned id) const;

    int m_frequency;
    unsigned short m_format;
    int m_outputChannels;
    // A music streams from its file's bytes while it plays: they live as long as it does.
    struct LoadedMusic {
        Mix_Music* music;
        std::unique_ptr<std::string> bytes;
    };
    std::map<std::string, LoadedMusic> m_music;
    std::map<std::string, Mix_Chunk*> m_effects;
    // The effect id each mixer channel was last given.
    std::map<int, unsigned> m_channelIds;
};

} // namespace engine
