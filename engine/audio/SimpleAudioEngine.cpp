/*
 * Turns asset names into full paths and forwards sound requests to whichever backend is installed,
 * while keeping the music state, the volumes and the effect ids on its own side. Because the
 * volumes live here, they survive a change of backend and are pushed to the new one. The end of a
 * single play is noticed lazily: no callback reports it, so the state is corrected when
 * isBackgroundMusicPlaying() asks the backend. m_musicPath is filled only while a track is playing
 * or paused.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {
namespace {

// Limits a volume to 0..1: -0.5 gives 0, 0.3 stays 0.3 and 1.7 gives 1.
float clampVolume(float volume)
{
    // Written so that NaN falls to silence.
    if (!(volume > 0.0f)) {
        return 0.0f;
    }
    return volume < 1.0f ? volume : 1.0f;
}

} // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance()
{
    static SimpleAudioEngine instance;
    return &instance;
}

// Starting with a recording backend keeps m_backend non-null from the first moment, which is why
// the other methods call it unchecked.
SimpleAudioEngine::SimpleAudioEngine() : m_backend(std::make_unique<RecordingAudioBackend>()) {}

void SimpleAudioEngine::setBackend(std::unique_ptr<AudioBackend> backend)
{
    m_backend->stopMusic();
    m_backend->stopAllEffects();
    // The assignment destroys the old backend, so pointers lent by getBackend() end here. The new
    // one was built beforehand, and both exist until this line.
    m_backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    m_musicState = MusicState::Stopped;
    m_musicPath.clear();
    m_backend->setMusicVolume(m_musicVolume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

void SimpleAudioEngine::reset()
{
    // The volumes are set first because setBackend() passes them on to the fresh backend.
    m_musicVolume = 1.0f;
    m_effectsVolume = 1.0f;
    setBackend(nullptr);
    m_nextEffectId = 1;
    m_reportedMissing.clear();
}

std::string SimpleAudioEngine::resolve(const std::string& name)
{
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    // The name is inserted only when the path is empty, and insert() answers true only the first
    // time, so repeated misses stay quiet until reset() empties the set.
    if (path.empty() && m_reportedMissing.insert(name).second) {
        // Once per name: effects are played on every tap, and one line says all there is to say.
        logWarning("sound not found: %s", name.c_str());
    }
    return path;
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& name)
{
    std::string path = resolve(name);
    if (!path.empty()) {
        m_backend->preloadMusic(path);
    }
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& name, bool loop)
{
    std::string path = resolve(name);
    if (path.empty()) {
        // The caller asked for other music, so the old track does not play on.
        if (m_musicState != MusicState::Stopped) {
            m_backend->stopMusic();
        }
        m_musicState = MusicState::Stopped;
        m_musicPath.clear();
        return;
    }
    // All three conditions matter: a paused track or a single play that has ended starts again
    // from the beginning. When the track does play on, the new loop argument has no effect.
    if (m_musicState == MusicState::Playing && path == m_musicPath && m_backend->isMusicActive()) {
        return;
    }
    bool playing = m_backend->playMusic(path, loop, m_musicVolume);
    m_musicState = playing ? MusicState::Playing : MusicState::Stopped;
    // A refused play leaves no path and the Stopped state, so a later resume does nothing.
    m_musicPath = playing ? path : std::string();
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData)
{
    m_backend->stopMusic();
    if (releaseData) {
        m_backend->releaseMusic();
    }
    m_musicState = MusicState::Stopped;
    m_musicPath.clear();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    // Asking through this method first turns an ended track into Stopped; otherwise it could be
    // marked Paused and later "resumed".
    if (!isBackgroundMusicPlaying()) {
        return;
    }
    m_backend->pauseMusic();
    m_musicState = MusicState::Paused;
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    // Only paused music continues: a stopped track stays stopped.
    if (m_musicState != MusicState::Paused) {
        return;
    }
    m_backend->resumeMusic();
    m_musicState = MusicState::Playing;
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    // A single play that reached its end is stopped, so a later resume does not restart it.
    if (m_musicState == MusicState::Playing && !m_backend->isMusicActive()) {
        m_musicState = MusicState::Stopped;
        m_musicPath.clear();
    }
    return m_musicState == MusicState::Playing;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    m_musicVolume = clampVolume(volume);
    m_backend->setMusicVolume(m_musicVolume);
}

void SimpleAudioEngine::preloadEffect(const std::string& name)
{
    std::string path = resolve(name);
    if (!path.empty()) {
        m_backend->preloadEffect(path);
    }
}

unsigned SimpleAudioEngine::playEffect(const std::string& name, bool loop)
{
    std::string path = resolve(name);
    if (path.empty()) {
        return 0;
    }
    // The id is used up even when the backend refuses the play: if play 1 fails, the next gets 2.
    // After the largest unsigned value the counter wraps to 0 and is moved to 1, since 0 means
    // failure.
    unsigned id = m_nextEffectId++;
    if (m_nextEffectId == 0) {
        m_nextEffectId = 1;
    }
    return m_backend->playEffect(id, path, loop, m_effectsVolume) ? id : 0;
}

void SimpleAudioEngine::stopEffect(unsigned id)
{
    // 0 is what a failed playEffect() answers, so callers may pass its result on without checking.
    if (id != 0) {
        m_backend->stopEffect(id);
    }
}

void SimpleAudioEngine::stopAllEffects()
{
    m_backend->stopAllEffects();
}
void SimpleAudioEngine::pauseAllEffects()
{
    m_backend->pauseAllEffects();
}
void SimpleAudioEngine::resumeAllEffects()
{
    m_backend->resumeAllEffects();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    m_effectsVolume = clampVolume(volume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

void SimpleAudioEngine::unloadEffect(const std::string& name)
{
    // Nothing of a missing file was ever loaded, so no log line here.
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (!path.empty()) {
        m_backend->unloadEffect(path);
    }
}

} // namespace engine
