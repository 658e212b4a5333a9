// The sound device in a browser: Web Audio. Each file is read through FileUtils (a folder or an
// archive entry, as on the other hosts), handed to the browser, which decodes the MP3 itself, and
// kept decoded; music and effects each play through a gain node of their own. A page may make
// sound only after the person's first touch or click: until then the context waits suspended, and
// a track started meanwhile sounds from that touch on. Main thread only.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <set>
#include <string>

namespace engine {

class WebAudioBackend : public AudioBackend {
public:
    // The backend, or, when the browser has no Web Audio, one log line and a RecordingAudioBackend
    // so the game runs silent.
    static std::unique_ptr<AudioBackend> createOrFallback();

    ~WebAudioBackend() override;
    WebAudioBackend(const WebAudioBackend&) = delete;
    WebAudioBackend& operator=(const WebAudioBackend&) = delete;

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

private:
    WebAudioBackend() = default;
    // Hands the file's bytes to the browser to decode, once; false (logged) when it cannot be read.
    bool load(const std::string& path);

    std::set<std::string> m_loaded;
    std::set<std::string> m_music;
};

} // namespace engine
