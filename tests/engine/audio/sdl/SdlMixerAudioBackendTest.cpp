/*
 * Checks the mixer backend with sound files on disk, first by calling it with full paths and then
 * by driving it through SimpleAudioEngine with asset names. The files are made once and shared by
 * the tests, while each test opens the device for itself and has to let it go again, because one
 * backend at a time may hold it. Failures show up as a false or null result plus a counted number
 * of log lines.
 */
#include "engine/audio/sdl/SdlMixerAudioBackend.h"

#include "TestSupport.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/EngineReset.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

// Real decoding on SDL's dummy audio driver, which mixes in real time but needs no sound card.
class SdlMixerAudioBackendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static and made once per suite, because encoding the MP3 starts an outside program. The
        // path is quoted in the command since a shell reads it.
        s_dir = new quilltest::TempDir;
        // Half a second of a 440 Hz tone, stereo at 44.1 kHz.
        std::string command =
            "sox -q -n -r 44100 -c 2 '" + s_dir->file("SE_Attack.mp3") + "' synth 0.5 sine 440";
        // Only noted here; SetUp turns a failure into a message for each test.
        s_made = std::system(command.c_str()) == 0;
        // This file can be opened but not decoded, so it fails at a later stage than a missing
        // one.
        quilltest::writeFile(s_dir->file("SE_Broken.mp3"), std::string(4096, '\x5a'));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running. The driver name below has to
        // be set before a backend is created, since SDL reads it when audio is opened.
        ASSERT_TRUE(s_made) << "sox could not make the test MP3 (packages sox and libsox-fmt-mp3)";
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    static std::string file(const std::string& name) { return s_dir->file(name); }

    static quilltest::TempDir* s_dir;
    static bool s_made;
};

quilltest::TempDir* SdlMixerAudioBackendTest::s_dir = nullptr;
bool SdlMixerAudioBackendTest::s_made = false;

TEST_F(SdlMixerAudioBackendTest, DecodesAnMp3AndPlaysIt)
{
    auto backend = SdlMixerAudioBackend::create();
    ASSERT_TRUE(backend);
    ASSERT_TRUE(backend->preloadEffect(file("SE_Attack.mp3")));
    // MP3 frames pad the end a little.
    EXPECT_NEAR(backend->getEffectDurationSeconds(file("SE_Attack.mp3")), 0.5, 0.08);

    // Looping plays, so that they are still sounding when checked.
    ASSERT_TRUE(backend->playEffect(7, file("SE_Attack.mp3"), true, 1.0f));
    // The same file under a second id: plays are told apart by id, so stopping 7 must leave 8
    // sounding.
    ASSERT_TRUE(backend->playEffect(8, file("SE_Attack.mp3"), true, 0.5f));
    EXPECT_TRUE(backend->isEffectPlaying(7));
    EXPECT_TRUE(backend->isEffectPlaying(8));
    backend->stopEffect(7);
    EXPECT_FALSE(backend->isEffectPlaying(7));
    EXPECT_TRUE(backend->isEffectPlaying(8));
    // An id that was never played is ignored and disturbs no other sound.
    backend->stopEffect(99);
    EXPECT_TRUE(backend->isEffectPlaying(8));
    // Unloading also ends play 8, which still uses the data, and the duration drops to 0 because
    // the file is no longer loaded.
    backend->unloadEffect(file("SE_Attack.mp3"));
    EXPECT_FALSE(backend->isEffectPlaying(8));
    EXPECT_EQ(backend->getEffectDurationSeconds(file("SE_Attack.mp3")), 0.0);

    ASSERT_TRUE(backend->playMusic(file("SE_Attack.mp3"), true, 0.8f));
    EXPECT_TRUE(backend->isMusicActive());
    backend->pauseMusic();
    // Paused music still counts as active here, whereas the engine's isBackgroundMusicPlaying is
    // false during a pause.
    EXPECT_TRUE(backend->isMusicActive());
    backend->resumeMusic();
    backend->stopMusic();
    EXPECT_FALSE(backend->isMusicActive());
    backend->releaseMusic();
}

TEST_F(SdlMixerAudioBackendTest, MoreEffectsThanChannelsStillPlay)
{
    auto backend = SdlMixerAudioBackend::create();
    ASSERT_TRUE(backend);
    // One per tap: far more looping plays than the mixer has channels; the oldest give way.
    for (unsigned id = 1; id <= 100; ++id) {
        // Running out of channels is no failure: the play succeeds even when it has to displace
        // another.
        ASSERT_TRUE(backend->playEffect(id, file("SE_Attack.mp3"), true, 1.0f)) << id;
    }
    // Displaced ids must report that they are silent. If an old id were still tied to a reused
    // channel, the sum would exceed the number of channels.
    int sounding = 0;
    for (unsigned id = 1; id <= 100; ++id) {
        sounding += backend->isEffectPlaying(id) ? 1 : 0;
    }
    EXPECT_EQ(sounding, SdlMixerAudioBackend::kEffectChannels) << "every channel busy, each with one play";
    EXPECT_TRUE(backend->isEffectPlaying(100)) << "the newest play always sounds";
    backend->stopAllEffects();
    EXPECT_FALSE(backend->isEffectPlaying(100));
}

TEST_F(SdlMixerAudioBackendTest, MissingAndBrokenFilesAreOneLogLineEach)
{
    auto backend = SdlMixerAudioBackend::create();
    ASSERT_TRUE(backend);
    for (const char* name : {"SE_None.mp3", "SE_Broken.mp3"}) {
        SCOPED_TRACE(name);
        // Created inside the loop so that each name starts from a count of zero.
        quilltest::LogCapture log;
        EXPECT_FALSE(backend->preloadEffect(file(name)));
        EXPECT_FALSE(backend->playEffect(1, file(name), false, 1.0f));
        // One preload and one play give two lines: unlike the engine, the backend does not keep
        // quiet about a name that failed before.
        EXPECT_EQ(log.count(), 2u);
        EXPECT_TRUE(log.contains(name));
    }
    quilltest::LogCapture log;
    EXPECT_FALSE(backend->playMusic(file("BGM_None.mp3"), true, 1.0f));
    EXPECT_FALSE(backend->isMusicActive());
    EXPECT_EQ(log.count(), 1u);
}

TEST_F(SdlMixerAudioBackendTest, TheEngineDrivesTheMixerByAssetName)
{
    engine::resetEngine();
    FileUtils::getInstance()->setResourceRoot(s_dir->path().string());
    auto* audio = SimpleAudioEngine::getInstance();
    audio->setBackend(SdlMixerAudioBackend::createOrFallback());
    // The fallback is also a working backend, so without this check the test could go on without
    // the mixer.
    ASSERT_NE(dynamic_cast<SdlMixerAudioBackend*>(audio->getBackend()), nullptr);

    audio->playBackgroundMusic("SE_Attack.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "a stopped track is not restarted";

    unsigned id = audio->playEffect("SE_Attack.mp3", true);
    ASSERT_NE(id, 0u);
    // Borrowed from the engine, and valid only until the backend is replaced or reset.
    auto* mixer = dynamic_cast<SdlMixerAudioBackend*>(audio->getBackend());
    EXPECT_TRUE(mixer->isEffectPlaying(id));
    audio->stopEffect(id);
    EXPECT_FALSE(mixer->isEffectPlaying(id));

    // The singleton outlives the test and would keep the device open, so that later tests could
    // not create a backend.
    engine::resetEngine();
}

TEST_F(SdlMixerAudioBackendTest, FallsBackToSilenceWhenTheDeviceCannotOpen)
{
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    quilltest::LogCapture log;
    auto backend = SdlMixerAudioBackend::createOrFallback();
    ASSERT_TRUE(backend);
    // Callers still get a usable object, which takes the calls without a device.
    EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(backend.get()), nullptr);
    EXPECT_EQ(log.count(), 1u);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The failure left nothing half open: the device opens again.
    EXPECT_TRUE(SdlMixerAudioBackend::create());
}

TEST_F(SdlMixerAudioBackendTest, OnlyOneBackendOwnsTheDevice)
{
    auto first = SdlMixerAudioBackend::create();
    ASSERT_TRUE(first);
    quilltest::LogCapture log;
    // While the first backend lives, a second one is refused with a null result and one log line.
    EXPECT_FALSE(SdlMixerAudioBackend::create());
    EXPECT_EQ(log.count(), 1u);
    // Destroying the owner frees the device, which the next create proves.
    first.reset();
    EXPECT_TRUE(SdlMixerAudioBackend::create());
}

} // namespace
