#include "engine/audio/sdl/SdlMixerAudioBackend.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <optional>

namespace engine {
namespace {

// The mixer is one global device, so only one backend may own it at a time.
bool g_deviceOwned = false;

constexpr int kOutputFrequency = 44100;
constexpr int kOutputChannels = 2;
// At 44100 frames a second, 1024 frames last about 23 ms and the silent device's 128 about 3 ms.
constexpr int kChunkFrames = 1024;
// SDL's silent device (headless runs and tests) is heard by nobody, so its buffer need not guard
// against gaps; closing any device waits about two buffers for the sound to drain, which a short
// one keeps to a few milliseconds.
constexpr int kSilentDeviceChunkFrames = 128;

// Maps 0..1 onto the mixer's integer scale, whose maximum is 128, rounding to the nearest step:
// 0.5 gives 64, and 0.3 gives 38 (from 38.4).
int mixerVolume(float volume)
{
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// ALSA writes its own lines ("ALSA lib pcm.c: ... Unknown PCM default") to standard error while SDL
// looks for a device, before our one line says what came of it. Its error handler is replaced
// by one that drops them, in the library SDL loads (it is loaded here first and kept).
void dropAlsaMessages(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                      const char* /*format*/, ...)
{
}

void keepAlsaQuiet()
{
    static bool done = false;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (done || (driver && std::strcmp(driver, "dummy") == 0)) {
        return;
    }
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) {
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // dlsym answers an object pointer for a function: POSIX allows the conversion.
    auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) {
        setHandler(dropAlsaMessages);
    }
}

} // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open(std::string& reason)
{
    keepAlsaQuiet();
    if (g_deviceOwned) {
        reason = "the audio device is already open";
        return nullptr;
    }
    bool startedAudio = false;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            reason = std::string("cannot start audio: ") + SDL_GetError();
            return nullptr;
        }
        startedAudio = true;
    }
    auto fail = [&](const char* what) {
        reason = std::string(what) + ": " + Mix_GetError();
        Mix_Quit();
        if (startedAudio) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        return nullptr;
    };
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        return fail("no MP3 decoder");
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool silentDevice = driver && std::strcmp(driver, "dummy") == 0;
    if (Mix_OpenAudio(kOutputFrequency, MIX_DEFAULT_FORMAT, kOutputChannels,
                      silentDevice ? kSilentDeviceChunkFrames : kChunkFrames) != 0) {
        return fail("cannot open the audio device");
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(kEffectChannels);
    g_deviceOwned = true;
    return std::unique_ptr<SdlMixerAudioBackend>(new SdlMixerAudioBackend(frequency, format, channels));
}

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::create()
{
    std::string reason;
    auto backend = open(reason);
    if (!backend) {
        logWarning("sound: %s", reason.c_str());
    }
    return backend;
}

std::unique_ptr<AudioBackend> SdlMixerAudioBackend::createOrFallback()
{
    std::string reason;
    if (auto backend = open(reason)) {
        return backend;
    }
    logWarning("sound: %s; playing silently", reason.c_str());
    return std::make_unique<RecordingAudioBackend>();
}

SdlMixerAudioBackend::SdlMixerAudioBackend(int frequency, unsigned short format, int channels)
    : m_frequency(frequency), m_format(format), m_outputChannels(channels)
{
}

SdlMixerAudioBackend::~SdlMixerAudioBackend()
{
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : m_effects) {
        Mix_FreeChunk(chunk);
    }
    for (auto& [path, music] : m_music) {
        Mix_FreeMusic(music.music);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceOwned = false;
}

Mix_Music* SdlMixerAudioBackend::loadMusic(const std::string& path)
{
    auto found = m_music.find(path);
    if (found != m_music.end()) {
        return found->second.music;
    }
    // The file's bytes come through FileUtils (a folder, or an entry of the app package), and the
    // mixer streams the music from them as it plays, so they are kept as long as the music.
    std::optional<std::string> file = FileUtils::getInstance()->readFileAt(path);
    if (!file) {
        logWarning("sound: cannot read the music %s", path.c_str());
        return nullptr;
    }
    auto bytes = std::make_unique<std::string>(std::move(*file));
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The mixer closes the stream with the music (or at once when it cannot load it).
    Mix_Music* music = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
    if (!music) {
        logWarning("sound: cannot load the music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    m_music.emplace(path, LoadedMusic{music, std::move(bytes)});
    return music;
}

Mix_Chunk* SdlMixerAudioBackend::loadEffect(const std::string& path)
{
    auto found = m_effects.find(path);
    if (found != m_effects.end()) {
        return found->second;
    }
    // Effects are decoded whole at load, so the file's bytes may go once the chunk is made.
    std::optional<std::string> file = FileUtils::getInstance()->readFileAt(path);
    if (!file) {
        logWarning("sound: cannot read the effect %s", path.c_str());
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(file->data(), static_cast<int>(file->size()));
    Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (!chunk) {
        logWarning("sound: cannot decode the effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    m_effects.emplace(path, chunk);
    return chunk;
}

bool SdlMixerAudioBackend::preloadMusic(const std::string& path)
{
    return loadMusic(path) != nullptr;
}

bool SdlMixerAudioBackend::playMusic(const std::string& path, bool loop, float volume)
{
    Mix_Music* music = loadMusic(path);
    if (!music) {
        // The previous track must not play on, because a false answer makes the engine treat music
        // as stopped.
        Mix_HaltMusic();
        return false;
    }
    Mix_VolumeMusic(mixerVolume(volume));
    // For music, -1 loops without end and 1 plays once; Mix_PlayChannel below counts repeats
    // instead, so there 0 means once.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        logWarning("sound: cannot play the music %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void SdlMixerAudioBackend::stopMusic()
{
    Mix_HaltMusic();
}
void SdlMixerAudioBackend::pauseMusic()
{
    Mix_PauseMusic();
}
void SdlMixerAudioBackend::resumeMusic()
{
    Mix_ResumeMusic();
}

void SdlMixerAudioBackend::releaseMusic()
{
    Mix_HaltMusic();
    for (auto& [path, music] : m_music) {
        Mix_FreeMusic(music.music);
    }
    m_music.clear();
}

bool SdlMixerAudioBackend::isMusicActive()
{
    return Mix_PlayingMusic() != 0 || Mix_PausedMusic() != 0;
}

void SdlMixerAudioBackend::setMusicVolume(float volume)
{
    Mix_VolumeMusic(mixerVolume(volume));
}

bool SdlMixerAudioBackend::preloadEffect(const std::string& path)
{
    return loadEffect(path) != nullptr;
}

bool SdlMixerAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float volume)
{
    Mix_Chunk* chunk = loadEffect(path);
    if (!chunk) {
        return false;
    }
    // Effects come many a second; when every channel sounds, the oldest play gives way.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        channel = Mix_GroupOldest(-1);
        if (channel >= 0) {
            Mix_HaltChannel(channel);
        }
    }
    // Still negative only if no channel was free and none was playing either.
    if (channel < 0) {
        return false;
    }
    // The volume is set before the play starts so no sample sounds at the old one.
    Mix_Volume(channel, mixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        logWarning("sound: cannot play the effect %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    // Overwriting the entry forgets the channel's earlier play. If play 5 had channel 3 and play
    // 40 takes it, channelOf(5) answers -1, so stopping 5 cannot cut off 40.
    m_channelIds[channel] = id;
    return true;
}

// Entries stay after a play ends, so a channel found here may be silent; callers also check
// Mix_Playing().
int SdlMixerAudioBackend::channelOf(unsigned id) const
{
    for (const auto& [channel, channelId] : m_channelIds) {
        if (channelId == id) {
            return channel;
        }
    }
    return -1;
}

bool SdlMixerAudioBackend::isEffectPlaying(unsigned id) const
{
    int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerAudioBackend::stopEffect(unsigned id)
{
    int channel = channelOf(id);
    // A finished play's channel may sound another effect by now, but that one has another id.
    if (channel >= 0 && Mix_Playing(channel) != 0) {
        Mix_HaltChannel(channel);
    }
}

void SdlMixerAudioBackend::stopAllEffects()
{
    Mix_HaltChannel(-1);
}
void SdlMixerAudioBackend::pauseAllEffects()
{
    Mix_Pause(-1);
}
void SdlMixerAudioBackend::resumeAllEffects()
{
    Mix_Resume(-1);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume)
{
    Mix_Volume(-1, mixerVolume(volume));
}

void SdlMixerAudioBackend::unloadEffect(const std::string& path)
{
    auto found = m_effects.find(path);
    if (found == m_effects.end()) {
        return;
    }
    // Mix_GetChunk() reports the chunk a channel was last given, even after it finished; halting
    // such an idle channel does no harm.
    for (int channel = 0; channel < kEffectChannels; ++channel) {
        if (Mix_GetChunk(channel) == found->second) {
            Mix_HaltChannel(channel);
        }
    }
    Mix_FreeChunk(found->second);
    m_effects.erase(found);
}

double SdlMixerAudioBackend::getEffectDurationSeconds(const std::string& path) const
{
    auto found = m_effects.find(path);
    if (found == m_effects.end()) {
        return 0.0;
    }
    // Loaded chunks are already converted to the device's format. With 16-bit stereo a frame takes
    // 4 bytes, so 176400 bytes at 44100 Hz last 1 second.
    double bytesPerFrame = static_cast<double>(SDL_AUDIO_BITSIZE(m_format)) / 8.0 * m_outputChannels;
    if (bytesPerFrame <= 0 || m_frequency <= 0) {
        return 0.0;
    }
    return static_cast<double>(found->second->alen) / bytesPerFrame / m_frequency;
}

} // namespace engine
