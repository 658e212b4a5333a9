// A backend that plays nothing and records every call: the default until a real device is set,
// the fallback where audio cannot open, and what tests inspect.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace engine {

class RecordingAudioBackend : public AudioBackend {
public:
    struct Call {
        // The operation's name as in AudioBackend ("playMusic", "stopEffect", ...).
        std::string operation;
        std::string path;
        bool loop = false;
        float volume = 0.0f;
        unsigned id = 0;
    };

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop, float volume) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void releaseMusic() override;
    bool isMusicActive() override { return m_musicActive; }
    void setMusicVolume(float volume) override;

    bool preloadEffect(const std::string& path) override;
    bool playEffect(unsigned id, const std::string& path, bool loop, float volume) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    void unloadEffect(const std::string& path) override;

    const std::vector<Call>& calls() const { return m_calls; }
    // The calls of one operation, in order.
    std::vector<Call> callsOf(const std::string& operation) const;
    std::size_t countOf(const std::string& operation) const;
    void clear() { m_calls.clear(); }

    // Pretends the current single-play track reached its end.
    void finishMusic() { m_musicActive = false; }
    // Makes plays of this path fail, as a device that cannot decode it would.
    void failPath(const std::string& path) { m_failingPaths.insert(path); }

private:
    void record(const char* operation, const std::string& path = {}, bool loop = false, float volume = 0.0f,
                unsigned id = 0);

    std::vector<Call> m_calls;
    std::set<std::string> m_failingPaths;
    bool m_musicActive = false;
};

} // namespace engine
