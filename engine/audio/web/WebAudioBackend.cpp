/*
 * Plays music and effects through Web Audio: the EM_JS functions keep the browser objects in
 * Module.quillAudio, and the C++ methods pass paths, ids and volumes to them. createOrFallback has
 * to run first, since the other JavaScript functions use the object it sets up. A play request
 * goes through load, which reads the file and starts decoding, and then to whenReady, which starts
 * the sound at once or queues the start until the buffer arrives. m_loaded in C++ and the buffer
 * table in JavaScript describe the same files, so a path has to leave both together.
 */
#include "WebAudioBackend.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <emscripten.h>

// The browser's half: one AudioContext, the decoded buffers by path, the music's source and the
// effects' sources by id. Decoding is asynchronous: a play asked for before its buffer is ready
// starts when it is (an effect only if it is still wanted then).
// clang-format off
EM_JS(int, quill_audio_open, (), {
    var Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return 0;
    var audio = { context: new Context(), buffers: {}, waiting: {}, effects: {}, music: null,
                  musicPaused: false, effectsPaused: false };
    audio.musicGain = audio.context.createGain();
    audio.musicGain.connect(audio.context.destination);
    audio.effectsGain = audio.context.createGain();
    audio.effectsGain.connect(audio.context.destination);
    // Sound may start only from a person's gesture: the first one resumes the context.
    var unlock = function() {
        if (audio.context.state !== "running") audio.context.resume();
        // resume() completes later, so the first gesture usually still sees the old state here;
        // the listeners stay until a later gesture finds the context running.
        if (audio.context.state === "running") {
            ["touchend", "mousedown", "keydown"].forEach(function(name) {
                document.removeEventListener(name, unlock, true);
            });
        }
    };
    ["touchend", "mousedown", "keydown"].forEach(function(name) {
        document.addEventListener(name, unlock, true);
    });
    // A page sent to the background is silent whatever the game says; it resumes when shown.
    audio.whenReady = function(path, then) {
        // With the buffer at hand the callback runs before whenReady returns, so callers must
        // store their music or effect record first, or the callback's own identity check would
        // reject it.
        if (audio.buffers[path]) { then(audio.buffers[path]); return; }
        (audio.waiting[path] = audio.waiting[path] || []).push(then);
    };
    audio.start = function(buffer, loop, gain) {
        // A source node can be started only once, so every play needs a new one; the decoded
        // buffer can be shared between them.
        var source = audio.context.createBufferSource();
        source.buffer = buffer;
        source.loop = loop;
        source.connect(gain);
        source.start();
        return source;
    };
    Module.quillAudio = audio;
    return 1;
});

// Both pointers are read before this returns: the path becomes a JavaScript string and the bytes
// are copied, so load may drop its own data while decoding still runs.
EM_JS(void, quill_audio_decode, (const char* pathText, const unsigned char* bytes, int size), {
    var audio = Module.quillAudio;
    var path = UTF8ToString(pathText);
    // A copy: the heap is shared memory, which decodeAudioData does not take.
    var data = new Uint8Array(size);
    data.set(HEAPU8.subarray(bytes, bytes + size));
    var done = function(buffer) {
        audio.buffers[path] = buffer;
        var waiting = audio.waiting[path] || [];
        // The buffer is stored and the queue removed before the callbacks run, so a request made
        // by one of them is served directly instead of queued.
        delete audio.waiting[path];
        waiting.forEach(function(then) { then(buffer); });
    };
    var failed = function() {
        delete audio.waiting[path];
        console.warn("audio: the browser could not decode " + path);
    };
    var promise = audio.context.decodeAudioData(data.buffer, done, failed);
    if (promise && promise.catch) promise.catch(failed);
});

EM_JS(void, quill_audio_play_music, (const char* pathText, int loop, float volume), {
    var audio = Module.quillAudio;
    var path = UTF8ToString(pathText);
    if (audio.music && audio.music.source) audio.music.source.stop();
    var music = { path: path, loop: !!loop, source: null, ended: false };
    audio.music = music;
    audio.musicPaused = false;
    audio.musicGain.gain.value = volume;
    audio.whenReady(path, function(buffer) {
        // Each request has its own record. If track B was requested, or the music stopped, while A
        // was decoding, audio.music is no longer A's record and A does not start.
        if (audio.music !== music) return;
        music.source = audio.start(buffer, music.loop, audio.musicGain);
        // stop() fires onended too, but the handler marks only its own record, so a replaced track
        // cannot make its successor look finished.
        music.source.onended = function() { if (!music.loop) music.ended = true; };
        if (audio.musicPaused) audio.musicGain.gain.value = 0;
    });
});

EM_JS(void, quill_audio_stop_music, (), {
    var audio = Module.quillAudio;
    if (audio.music && audio.music.source) audio.music.source.stop();
    audio.music = null;
});

// Paused music keeps its place: its gain drops to nothing and the source runs on underneath, as
// the loops the game plays are long and start again from the top when stopped.
EM_JS(void, quill_audio_pause_music, (int paused, float volume), {
    var audio = Module.quillAudio;
    audio.musicPaused = !!paused;
    audio.musicGain.gain.value = paused ? 0 : volume;
});

// Music counts as active from the request on, even while it is still decoding.
EM_JS(int, quill_audio_music_active, (), {
    var music = Module.quillAudio.music;
    return music && !music.ended ? 1 : 0;
});

EM_JS(void, quill_audio_set_gain, (int effects, float volume), {
    var audio = Module.quillAudio;
    if (effects) {
        // A volume set during a pause must not break the silence. Paused at 0.8 and then set to
        // 0.5, the gain stays 0; g_effectsVolume holds 0.5 and the resume applies it.
        if (!audio.effectsPaused) audio.effectsGain.gain.value = volume;
    } else if (!audio.musicPaused) {
        audio.musicGain.gain.value = volume;
    }
});

// Effects share one gain, so this volume also reaches those already sounding: with one playing at
// 1.0, starting another at 0.4 brings both to 0.4. An effect started during a pause runs silently.
EM_JS(void, quill_audio_play_effect, (unsigned id, const char* pathText, int loop, float volume), {
    var audio = Module.quillAudio;
    var path = UTF8ToString(pathText);
    var effect = { source: null };
    audio.effects[id] = effect;
    if (!audio.effectsPaused) audio.effectsGain.gain.value = volume;
    audio.whenReady(path, function(buffer) {
        if (audio.effects[id] !== effect) return;
        effect.source = audio.start(buffer, !!loop, audio.effectsGain);
        // An id may be reused before its older source ends; the comparison keeps that late event
        // from deleting the newer entry.
        effect.source.onended = function() { if (audio.effects[id] === effect) delete audio.effects[id]; };
    });
});

EM_JS(void, quill_audio_stop_effect, (int all, unsigned id), {
    var audio = Module.quillAudio;
    var ids = all ? Object.keys(audio.effects) : [id];
    ids.forEach(function(key) {
        var effect = audio.effects[key];
        if (effect && effect.source) effect.source.stop();
        // This also cancels an effect still waiting for its buffer, which has no source to stop:
        // its callback no longer finds its record.
        delete audio.effects[key];
    });
});

EM_JS(void, quill_audio_pause_effects, (int paused, float volume), {
    var audio = Module.quillAudio;
    audio.effectsPaused = !!paused;
    audio.effectsGain.gain.value = paused ? 0 : volume;
});

// Drops only the table's reference; a source already playing holds the buffer itself and plays on.
EM_JS(void, quill_audio_forget, (const char* pathText), {
    delete Module.quillAudio.buffers[UTF8ToString(pathText)];
});
// clang-format on

namespace engine {

namespace {
// The last volumes the engine set, for the pause that silences and the resume that restores.
float g_musicVolume = 1;
float g_effectsVolume = 1;
} // namespace

std::unique_ptr<AudioBackend> WebAudioBackend::createOrFallback()
{
    if (!quill_audio_open()) {
        logWarning("audio: this browser has no Web Audio; the game runs silent");
        return std::make_unique<RecordingAudioBackend>();
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<AudioBackend>(new WebAudioBackend());
}

WebAudioBackend::~WebAudioBackend()
{
    quill_audio_stop_music();
    quill_audio_stop_effect(1, 0);
}

bool WebAudioBackend::load(const std::string& path)
{
    if (m_loaded.count(path) != 0) {
        return true;
    }
    std::optional<std::string> bytes = FileUtils::getInstance()->getFileData(path);
    // An empty file counts as unreadable; nothing is recorded, so the next call tries again.
    if (!bytes || bytes->empty()) {
        logWarning("audio: cannot read %s", path.c_str());
        return false;
    }
    quill_audio_decode(path.c_str(), reinterpret_cast<const unsigned char*>(bytes->data()),
                       static_cast<int>(bytes->size()));
    // Means handed over, not decoded: the queue in whenReady covers the time between.
    m_loaded.insert(path);
    return true;
}

bool WebAudioBackend::preloadMusic(const std::string& path)
{
    if (!load(path)) {
        return false;
    }
    m_music.insert(path);
    return true;
}

// Going through preloadMusic records the path in m_music, so releaseMusic will free it. True means
// the request was passed on, not that sound has begun.
bool WebAudioBackend::playMusic(const std::string& path, bool loop, float volume)
{
    if (!preloadMusic(path)) {
        return false;
    }
    g_musicVolume = volume;
    quill_audio_play_music(path.c_str(), loop ? 1 : 0, volume);
    return true;
}

void WebAudioBackend::stopMusic()
{
    quill_audio_stop_music();
}

void WebAudioBackend::pauseMusic()
{
    quill_audio_pause_music(1, g_musicVolume);
}

void WebAudioBackend::resumeMusic()
{
    quill_audio_pause_music(0, g_musicVolume);
}

void WebAudioBackend::releaseMusic()
{
    // Stopping first also clears a pending request, so no released track starts later.
    quill_audio_stop_music();
    for (const std::string& path : m_music) {
        quill_audio_forget(path.c_str());
        m_loaded.erase(path);
    }
    m_music.clear();
}

bool WebAudioBackend::isMusicActive()
{
    return quill_audio_music_active() != 0;
}

void WebAudioBackend::setMusicVolume(float volume)
{
    g_musicVolume = volume;
    quill_audio_set_gain(0, volume);
}

bool WebAudioBackend::preloadEffect(const std::string& path)
{
    return load(path);
}

bool WebAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float volume)
{
    if (!load(path)) {
        return false;
    }
    g_effectsVolume = volume;
    quill_audio_play_effect(id, path.c_str(), loop ? 1 : 0, volume);
    return true;
}

void WebAudioBackend::stopEffect(unsigned id)
{
    quill_audio_stop_effect(0, id);
}

void WebAudioBackend::stopAllEffects()
{
    quill_audio_stop_effect(1, 0);
}

void WebAudioBackend::pauseAllEffects()
{
    quill_audio_pause_effects(1, g_effectsVolume);
}

void WebAudioBackend::resumeAllEffects()
{
    quill_audio_pause_effects(0, g_effectsVolume);
}

void WebAudioBackend::setEffectsVolume(float volume)
{
    g_effectsVolume = volume;
    quill_audio_set_gain(1, volume);
}

void WebAudioBackend::unloadEffect(const std::string& path)
{
    quill_audio_forget(path.c_str());
    // Without this, load would skip decoding on the next play and the request would wait for a
    // buffer that is gone.
    m_loaded.erase(path);
}

} // namespace engine
