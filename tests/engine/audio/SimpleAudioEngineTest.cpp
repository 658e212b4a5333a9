/*
 * Drives the shared SimpleAudioEngine against a backend that records its calls, then checks both
 * that record and the engine's own state. Before each test the fixture writes small files into a
 * temporary directory, resets the engine, points FileUtils at the directory and installs the
 * recorder, so bare asset names resolve to full paths there. The engine owns the backend; tests
 * keep a raw pointer to it to read calls and to simulate a finished track or an unplayable file.
 * Where an exact sequence of operations is compared, the record is cleared first so that earlier
 * steps do not count.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include "TestSupport.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/EngineReset.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

class SimpleAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder accepts these files although they hold no audio; they only have to exist.
        // SE_Missing.mp3 and BGM_Missing.mp3 are absent, which the refusal test relies on.
        for (const char* name : {"BGM_Normal_Battle.mp3", "BGM_Coin_Get.mp3", "BGM_Summon.mp3",
                                 "SE_Attack.mp3", "SE_Button.mp3"}) {
            quilltest::writeFile(m_dir.file(name), "sound");
        }
        // The engine is a singleton, so tracks and volumes from an earlier test would carry over
        // without this. The root and the backend are set afterwards so that they apply to the
        // fresh state.
        engine::resetEngine();
        FileUtils::getInstance()->setResourceRoot(m_dir.path().string());
        auto backend = std::make_unique<RecordingAudioBackend>();
        // Must be taken before the move below. The pointer stays valid only while the engine holds
        // this backend, so a test that installs another one must not use m_record afterwards.
        m_record = backend.get();
        audio()->setBackend(std::move(backend));
        // Installing a backend already makes calls, since the engine passes its volumes on to it.
        // Clearing lets the counts in a test start from zero.
        m_record->clear();
    }
    // Runs before the members are destroyed, so m_dir still exists while the engine is being
    // reset.
    void TearDown() override { engine::resetEngine(); }
    static SimpleAudioEngine* audio() { return SimpleAudioEngine::getInstance(); }
    std::string path(const std::string& name) const { return m_dir.file(name); }
    // Reduces the record to names in call order, so that comparing the whole list catches an extra
    // call as well as a missing one.
    std::vector<std::string> operations() const
    {
        std::vector<std::string> names;
        for (const auto& call : m_record->calls()) {
            names.push_back(call.operation);
        }
        return names;
    }

    quilltest::TempDir m_dir;
    RecordingAudioBackend* m_record = nullptr;
};

TEST_F(SimpleAudioEngineTest, MusicIsPlayedByFullPathWithLoopAndVolume)
{
    // A different track from the one played, so the two path checks below cannot be met by the
    // same file.
    audio()->preloadBackgroundMusic("BGM_Coin_Get.mp3");
    audio()->setBackgroundMusicVolume(0.5f);
    audio()->playBackgroundMusic("BGM_Normal_Battle.mp3", true);
    // Fatal on failure, because the next line indexes the list and would read past its end if
    // nothing had been played.
    ASSERT_EQ(m_record->countOf("playMusic"), 1u);
    auto play = m_record->callsOf("playMusic")[0];
    EXPECT_EQ(play.path, path("BGM_Normal_Battle.mp3"));
    EXPECT_TRUE(play.loop);
    EXPECT_FLOAT_EQ(play.volume, 0.5f);
    EXPECT_EQ(m_record->callsOf("preloadMusic")[0].path, path("BGM_Coin_Get.mp3"));
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
}

TEST_F(SimpleAudioEngineTest, StartingMusicReplacesTheTrackAndTheSameTrackPlaysOn)
{
    audio()->playBackgroundMusic("BGM_Normal_Battle.mp3", true);
    audio()->playBackgroundMusic("BGM_Normal_Battle.mp3", true);
    EXPECT_EQ(m_record->countOf("playMusic"), 1u) << "the battle track keeps playing";
    audio()->playBackgroundMusic("BGM_Coin_Get.mp3", true);
    ASSERT_EQ(m_record->countOf("playMusic"), 2u);
    EXPECT_EQ(m_record->callsOf("playMusic")[1].path, path("BGM_Coin_Get.mp3"));

    // A paused track asked for again starts from its beginning.
    audio()->pauseBackgroundMusic();
    audio()->playBackgroundMusic("BGM_Coin_Get.mp3", true);
    EXPECT_EQ(m_record->countOf("playMusic"), 3u);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
}

// What resume does after each way the music may have ended up; from the foreground handler.
TEST_F(SimpleAudioEngineTest, ResumeContinuesOnlyPausedMusic)
{
    // The two results are separate because they can differ: after a pause and a resume, another
    // resume sends nothing to the backend (resumed false), yet the music is playing (playingAfter
    // true).
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers; they can still
        // call audio() because it is static.
        void (*before)(RecordingAudioBackend&);
        bool resumed;
        bool playingAfter;
    };
    const std::vector<Case> cases = {
        {"paused", [](RecordingAudioBackend&) { audio()->pauseBackgroundMusic(); }, true, true},
        {"stopped", [](RecordingAudioBackend&) { audio()->stopBackgroundMusic(); }, false, false},
        {"stopped, then paused",
         [](RecordingAudioBackend&) {
             audio()->stopBackgroundMusic();
             audio()->pauseBackgroundMusic();
         },
         false, false},
        {"stopped with its data released", [](RecordingAudioBackend&) { audio()->stopBackgroundMusic(true); },
         false, false},
        {"single play ended, then paused",
         [](RecordingAudioBackend& record) {
             // Stands for a non-looping track reaching its end. The pause that follows finds
             // nothing to hold, so a later resume must not revive the track.
             record.finishMusic();
             audio()->pauseBackgroundMusic();
         },
         false, false},
        {"paused and resumed already",
         [](RecordingAudioBackend&) {
             audio()->pauseBackgroundMusic();
             audio()->resumeBackgroundMusic();
         },
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed between cases: the first one leaves the track playing, and asking for a track
        // that already plays does not start it again.
        audio()->stopBackgroundMusic();
        // Not looped, so that the case with a finished single play makes sense.
        audio()->playBackgroundMusic("BGM_Normal_Battle.mp3", false);
        c.before(*m_record);
        // Drops the calls made by the preparation, leaving only what the resume below causes.
        m_record->clear();
        audio()->resumeBackgroundMusic();
        EXPECT_EQ(m_record->countOf("resumeMusic"), c.resumed ? 1u : 0u);
        EXPECT_EQ(m_record->countOf("playMusic"), 0u) << "resume never restarts a track";
        EXPECT_EQ(audio()->isBackgroundMusicPlaying(), c.playingAfter);
    }
}

TEST_F(SimpleAudioEngineTest, StopKeepsOrReleasesTheData)
{
    audio()->playBackgroundMusic("BGM_Normal_Battle.mp3", true);
    m_record->clear();
    audio()->stopBackgroundMusic();
    EXPECT_EQ(operations(), std::vector<std::string>{"stopMusic"});
    m_record->clear();
    // The track is already stopped, yet the stop still reaches the backend, followed by the
    // release. The order matters to the comparison: stop first, then release.
    audio()->stopBackgroundMusic(true);
    EXPECT_EQ(operations(), (std::vector<std::string>{"stopMusic", "releaseMusic"}));
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(SimpleAudioEngineTest, SilentMusicStaysSilentWhileItPlaysAndForTheNextTrack)
{
    // The summoning scene turns the music down to 0 and back up to 1 when it ends.
    audio()->playBackgroundMusic("BGM_Summon.mp3", true);
    audio()->setBackgroundMusicVolume(0.0f);
    audio()->pauseBackgroundMusic();
    audio()->resumeBackgroundMusic();
    // The same track is still playing, so this request must neither restart it nor bring the
    // volume back.
    audio()->playBackgroundMusic("BGM_Summon.mp3", true);
    EXPECT_EQ(audio()->getBackgroundMusicVolume(), 0.0f);
    audio()->playBackgroundMusic("BGM_Coin_Get.mp3", true);
    // Volume reaches the backend in two ways, with the play call and through setMusicVolume. Both
    // must end at 0, or the next track would be heard.
    EXPECT_EQ(m_record->callsOf("playMusic").back().volume, 0.0f);
    EXPECT_EQ(m_record->callsOf("setMusicVolume").back().volume, 0.0f);
    audio()->setBackgroundMusicVolume(1.0f);
    EXPECT_EQ(m_record->callsOf("setMusicVolume").back().volume, 1.0f);
}

TEST_F(SimpleAudioEngineTest, VolumesAreClamped)
{
    struct Case {
        float given;
        float kept;
    };
    // Below the range, inside it, above it, and not a number: -0.5 becomes 0, 0.25 stays, 3
    // becomes 1. NaN compares false with both bounds, so a plain clamp would let it through; here
    // it has to end as silence.
    for (const Case& c : {Case{-0.5f, 0.0f}, Case{0.25f, 0.25f}, Case{3.0f, 1.0f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        SCOPED_TRACE(c.given);
        audio()->setBackgroundMusicVolume(c.given);
        audio()->setEffectsVolume(c.given);
        EXPECT_EQ(audio()->getBackgroundMusicVolume(), c.kept);
        EXPECT_EQ(audio()->getEffectsVolume(), c.kept);
        EXPECT_EQ(m_record->callsOf("setEffectsVolume").back().volume, c.kept);
    }
}

TEST_F(SimpleAudioEngineTest, EffectsGetDistinctIdsAndTheCurrentVolume)
{
    audio()->preloadEffect("SE_Attack.mp3");
    audio()->setEffectsVolume(0.75f);
    // A repeated id would be swallowed by the set, so 50 plays must leave 50 entries. Zero is
    // tested apart because it means that nothing was played.
    std::set<unsigned> ids;
    for (int i = 0; i < 50; ++i) {
        unsigned id = audio()->playEffect("SE_Attack.mp3");
        EXPECT_NE(id, 0u);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 50u);
    unsigned looping = audio()->playEffect("SE_Button.mp3", true);
    auto last = m_record->callsOf("playEffect").back();
    EXPECT_EQ(last.id, looping);
    EXPECT_EQ(last.path, path("SE_Button.mp3"));
    EXPECT_TRUE(last.loop);
    EXPECT_FLOAT_EQ(last.volume, 0.75f);

    m_record->clear();
    audio()->stopEffect(looping);
    // Zero is no sound's id, so this must not reach the backend; the expected list below holds a
    // single stopEffect.
    audio()->stopEffect(0);
    audio()->pauseAllEffects();
    audio()->resumeAllEffects();
    audio()->stopAllEffects();
    audio()->unloadEffect("SE_Attack.mp3");
    EXPECT_EQ(operations(), (std::vector<std::string>{"stopEffect", "pauseAllEffects", "resumeAllEffects",
                                                      "stopAllEffects", "unloadEffect"}));
    EXPECT_EQ(m_record->calls()[0].id, looping);
}

TEST_F(SimpleAudioEngineTest, MissingOrUnplayableSoundsAreRefused)
{
    quilltest::LogCapture log;
    // Twenty plays and the preload after them share one missing name and yield one log line, so a
    // failed lookup has to be remembered across both calls.
    for (int tap = 0; tap < 20; ++tap) {
        EXPECT_EQ(audio()->playEffect("SE_Missing.mp3"), 0u);
    }
    audio()->preloadEffect("SE_Missing.mp3");
    EXPECT_EQ(log.count(), 1u) << "one line per missing name, not one per tap";
    EXPECT_TRUE(log.contains("SE_Missing.mp3"));
    EXPECT_EQ(m_record->countOf("playEffect"), 0u);

    // A missing track asked for stops the current one rather than letting it play on.
    audio()->playBackgroundMusic("BGM_Normal_Battle.mp3", true);
    audio()->playBackgroundMusic("BGM_Missing.mp3", true);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(m_record->countOf("stopMusic"), 1u);

    // A file the device cannot play.
    m_record->failPath(path("SE_Button.mp3"));
    // Failures are keyed by full path, as that is what the engine hands to the backend. Both files
    // exist, so the refusal comes from the backend and not from the lookup.
    m_record->failPath(path("BGM_Coin_Get.mp3"));
    EXPECT_EQ(audio()->playEffect("SE_Button.mp3"), 0u);
    audio()->playBackgroundMusic("BGM_Coin_Get.mp3", true);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // A track that failed to start must not be left behind as paused, or this would try to
    // continue it.
    audio()->resumeBackgroundMusic();
    EXPECT_EQ(m_record->countOf("resumeMusic"), 0u);
}

// Hands what it was told to the test when it is destroyed.
class HandingBackend : public RecordingAudioBackend {
public:
    // The list is borrowed and must outlive the backend, which writes to it on destruction.
    explicit HandingBackend(std::vector<std::string>* out) : m_out(out) {}
    // Replacing a backend destroys it together with its record. Copying here also catches the
    // calls made during the replacement; the base class is still intact at this point, so calls()
    // can be read.
    ~HandingBackend() override
    {
        for (const auto& call : calls()) {
            m_out->push_back(call.operation);
        }
    }

private:
    std::vector<std::string>* m_out;
};

TEST_F(SimpleAudioEngineTest, ANewBackendSilencesTheOldOneAndKeepsTheVolumes)
{
    std::vector<std::string> oldCalls;
    audio()->setBackend(std::make_unique<HandingBackend>(&oldCalls));
    audio()->setBackgroundMusicVolume(0.0f);
    audio()->setEffectsVolume(0.5f);
    audio()->playBackgroundMusic("BGM_Normal_Battle.mp3", true);

    auto next = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* fresh = next.get();
    audio()->setBackend(std::move(next));
    // Guards the iterator arithmetic below, which needs at least two entries.
    ASSERT_GE(oldCalls.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(oldCalls.end() - 2, oldCalls.end()),
              (std::vector<std::string>{"stopMusic", "stopAllEffects"}));
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // No volume was set after the swap, so these values can only come from setBackend passing on
    // what the engine kept.
    EXPECT_EQ(fresh->callsOf("setMusicVolume").back().volume, 0.0f);
    EXPECT_EQ(fresh->callsOf("setEffectsVolume").back().volume, 0.5f);
    audio()->resumeBackgroundMusic();
    EXPECT_EQ(fresh->countOf("resumeMusic"), 0u);
}

} // namespace
