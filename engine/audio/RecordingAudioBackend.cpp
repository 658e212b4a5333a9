/*
 * Stands in for a sound device by appending a Call to m_calls for the operations requested of it;
 * only isMusicActive() leaves no entry. Beside that log it keeps two pieces of state:
 * m_failingPaths decides whether preloads and plays succeed, and m_musicActive tells whether a
 * track counts as running. A call is recorded before its result is worked out, so refused plays
 * show up in the log too. clear() empties the log alone; failing paths and the music state stay.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>

namespace engine {

void RecordingAudioBackend::record(const char* operation, const std::string& path, bool loop, float volume,
                                   unsigned id)
{
    m_calls.push_back(Call{operation, path, loop, volume, id});
}

std::vector<RecordingAudioBackend::Call> RecordingAudioBackend::callsOf(const std::string& operation) const
{
    std::vector<Call> result;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(result),
                 [&](const Call& call) { return call.operation == operation; });
    return result;
}

std::size_t RecordingAudioBackend::countOf(const std::string& operation) const
{
    return static_cast<std::size_t>(std::count_if(
        m_calls.begin(), m_calls.end(), [&](const Call& call) { return call.operation == operation; }));
}

bool RecordingAudioBackend::preloadMusic(const std::string& path)
{
    record("preloadMusic", path);
    return m_failingPaths.count(path) == 0;
}

bool RecordingAudioBackend::playMusic(const std::string& path, bool loop, float volume)
{
    record("playMusic", path, loop, volume);
    // A failing path also ends whatever track was active: after playing "a" and then a failing
    // "b", isMusicActive() is false.
    m_musicActive = m_failingPaths.count(path) == 0;
    return m_musicActive;
}

void RecordingAudioBackend::stopMusic()
{
    record("stopMusic");
    m_musicActive = false;
}

void RecordingAudioBackend::pauseMusic()
{
    // m_musicActive is left alone, so a paused track still counts as active, unlike a stopped or
    // finished one.
    record("pauseMusic");
}
void RecordingAudioBackend::resumeMusic()
{
    record("resumeMusic");
}

void RecordingAudioBackend::releaseMusic()
{
    record("releaseMusic");
    m_musicActive = false;
}

void RecordingAudioBackend::setMusicVolume(float volume)
{
    record("setMusicVolume", {}, false, volume);
}

bool RecordingAudioBackend::preloadEffect(const std::string& path)
{
    record("preloadEffect", path);
    return m_failingPaths.count(path) == 0;
}

bool RecordingAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float volume)
{
    record("playEffect", path, loop, volume, id);
    return m_failingPaths.count(path) == 0;
}

void RecordingAudioBackend::stopEffect(unsigned id)
{
    // Path, loop and volume are fillers needed to reach the id parameter; they say nothing about
    // the play being stopped.
    record("stopEffect", {}, false, 0.0f, id);
}
void RecordingAudioBackend::stopAllEffects()
{
    record("stopAllEffects");
}
void RecordingAudioBackend::pauseAllEffects()
{
    record("pauseAllEffects");
}
void RecordingAudioBackend::resumeAllEffects()
{
    record("resumeAllEffects");
}
void RecordingAudioBackend::setEffectsVolume(float volume)
{
    record("setEffectsVolume", {}, false, volume);
}
void RecordingAudioBackend::unloadEffect(const std::string& path)
{
    record("unloadEffect", path);
}

} // namespace engine
