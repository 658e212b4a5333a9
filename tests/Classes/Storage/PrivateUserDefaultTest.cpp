/*
 * Exercises the static preference accessors against the engine's key-value store: how key names
 * are built, what an empty store answers, and which values outlive the store object. The fixture
 * points the store at a temporary folder, so tests share nothing through the disk. Restarts are
 * simulated by resetting the store and reading again. The sound test adds a recording audio
 * backend to see which wrapper calls get through, and the last test reads the store's file
 * directly to see what a setter has already written.
 */
#include "Storage/PrivateUserDefault.h"

#include "Logic/GameRulesReset.h"
#include "Platform/CommonFunction.h"
#include "TestSupport.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>

using quilltest::TempDir;

namespace {

// Each test starts with an empty preference store in a folder of its own.
class PrivateUserDefaultTest : public ::testing::Test {
protected:
    // The folder is set after the reset, so nothing the reset does can replace it. TearDown runs
    // before the fixture's members are destroyed, so the second reset happens while m_dir is still
    // alive.
    void SetUp() override
    {
        resetGameRules();
        engine::FileUtils::getInstance()->setWritablePath(m_dir.path().string() + "/");
    }
    void TearDown() override { resetGameRules(); }
    TempDir m_dir;
};

TEST_F(PrivateUserDefaultTest, KeysCarryTheProductPrefix)
{
    EXPECT_EQ(PrivateUserDefault::getKeyName("Sound"), "Quillstone77_Sound");
    // The index takes the place of %d wherever it stands in the pattern, and a negative one is
    // printed with its sign rather than treated as "no index".
    EXPECT_EQ(PrivateUserDefault::getKeyName("Item%d_Count", 12), "Quillstone77_Item12_Count");
    EXPECT_EQ(PrivateUserDefault::getKeyName("BestScore_Premium_Point_%d", -1),
              "Quillstone77_BestScore_Premium_Point_-1");
}

TEST_F(PrivateUserDefaultTest, AFreshInstallationReadsTheDefaults)
{
    // Sound is the one preference here that defaults to on; the others start at zero, false, none
    // or empty.
    EXPECT_TRUE(PrivateUserDefault::getSound());
    EXPECT_EQ(PrivateUserDefault::getLastSceneIndex(), SceneIndex::None);
    EXPECT_EQ(PrivateUserDefault::getBossType(), BossType::None);
    // A braced list in a range-for needs one common element type, so a getter with a different
    // signature would not compile here and needs a check of its own.
    for (auto get : {&PrivateUserDefault::getTapCounts, &PrivateUserDefault::getInAppCount,
                     &PrivateUserDefault::getInAppCoin, &PrivateUserDefault::getADCountCoin,
                     &PrivateUserDefault::getCoinCount, &PrivateUserDefault::getNormalNextItemIndex,
                     &PrivateUserDefault::getPremiumNextItemIndex, &PrivateUserDefault::getADCount,
                     &PrivateUserDefault::getRetryADCount, &PrivateUserDefault::getExitADCount}) {
        EXPECT_EQ(get(), 0);
    }
    EXPECT_EQ(PrivateUserDefault::getLastViewDateMoreApps(), 0);
    EXPECT_FALSE(PrivateUserDefault::getInitShowHelp());
    EXPECT_EQ(PrivateUserDefault::getUUID(), "");
    EXPECT_FALSE(PrivateUserDefault::getNormalItemVisibled(3));
    EXPECT_EQ(PrivateUserDefault::getPremiumItemCount(3), 0);
}

TEST_F(PrivateUserDefaultTest, ValuesLiveUnderTheirKeysAndSurviveARestart)
{
    // Each value differs from the default its getter gives on an empty store, so a lost write
    // cannot pass as a default.
    PrivateUserDefault::setSound(false);
    PrivateUserDefault::setBossType(BossType::Egg);
    // Runs after the boss type is set to Egg: if the None passed here were stored, it would
    // overwrite Egg and the check below would fail.
    PrivateUserDefault::setLastSceneIndex(SceneIndex::Gold, BossType::None);
    PrivateUserDefault::setTapCounts(14999);
    PrivateUserDefault::setInAppCoin(120000);
    PrivateUserDefault::setNormalItemCount(3, 7);
    PrivateUserDefault::setPremiumItemVisibled(2, true);
    PrivateUserDefault::setUUID("abc-123");

    // The scene setter stores only the scene: the boss type is unchanged.
    EXPECT_EQ(PrivateUserDefault::getBossType(), BossType::Egg);

    // Drops the store object, so what follows must come from disk, including values whose setters
    // do not write at once.
    engine::UserDefault::reset();
    auto* store = engine::UserDefault::getInstance();
    EXPECT_FALSE(store->getBoolForKey("Quillstone77_Sound", true));
    // Enums are stored as their numbers (Gold is 2, Egg is 1), so renumbering them would change
    // the meaning of saved preferences.
    EXPECT_EQ(store->getIntegerForKey("Quillstone77_SceneIndex"), 2);
    EXPECT_EQ(store->getIntegerForKey("Quillstone77_BossType"), 1);
    EXPECT_EQ(store->getIntegerForKey("Quillstone77_BossTapCount"), 14999);
    EXPECT_EQ(store->getIntegerForKey("Quillstone77_inAppCoin"), 120000);
    EXPECT_EQ(store->getIntegerForKey("Quillstone77_Item3_Count"), 7);
    EXPECT_TRUE(store->getBoolForKey("Quillstone77_Premium_Item2_Visibled"));
    // Key spellings are part of the saved format: altering one, even to tidy it, would leave the
    // stored value unreachable.
    EXPECT_EQ(store->getStringForKey("Quillstone77_personalIdentifiter"), "abc-123");
    EXPECT_EQ(PrivateUserDefault::getLastSceneIndex(), SceneIndex::Gold);
    EXPECT_FALSE(PrivateUserDefault::getSound());

    // Raw access by full key, for each kind.
    PrivateUserDefault::setValue("Quillstone77_x", 1.5f);
    PrivateUserDefault::setValue("Quillstone77_y", "text");
    // The type of the default selects the kind of value read: float, string, then integer. The
    // last key was never written, so its default 9 comes back.
    EXPECT_EQ(PrivateUserDefault::getValue("Quillstone77_x", 0.0f), 1.5f);
    EXPECT_EQ(PrivateUserDefault::getValue("Quillstone77_y", ""), "text");
    EXPECT_EQ(PrivateUserDefault::getValue("Quillstone77_z", 9), 9);
}

// The date of the last look at the maker's other apps keeps seconds past 2038 (the end of a 32-bit
// int) across a restart, and an entry written as an integer by an older version reads the same.
TEST_F(PrivateUserDefaultTest, TheOtherAppsDateKeepsSecondsPast2038)
{
    // Above the 32-bit maximum of 2,147,483,647; cut to 32 bits it would read back as
    // -2,085,978,496.
    constexpr std::int64_t k2040 = 2'208'988'800;
    PrivateUserDefault::setLastViewDateMoreApps(k2040);
    engine::UserDefault::reset();
    EXPECT_EQ(PrivateUserDefault::getLastViewDateMoreApps(), k2040);

    // Replaces the entry under the same key with a plain integer, small enough for 32 bits, and
    // reloads it from disk.
    engine::UserDefault::getInstance()->setIntegerForKey("Quillstone77_LastViewDateMoreApps", 1'700'000'000);
    engine::UserDefault::reset();
    EXPECT_EQ(PrivateUserDefault::getLastViewDateMoreApps(), 1'700'000'000);
}

// The sound wrappers play only while the "Sound" preference is on; stopping and volumes always act.
TEST_F(PrivateUserDefaultTest, SoundWrappersHonourTheSoundPreference)
{
    quilltest::writeFile(m_dir.file("SE_Button.mp3"), "sound");
    quilltest::writeFile(m_dir.file("BGM_Normal_Battle.mp3"), "music");
    engine::FileUtils::getInstance()->setResourceRoot(m_dir.path().string());
    auto* audio = engine::SimpleAudioEngine::getInstance();
    audio->reset();
    // The call counts below exist only on the recording backend, so the test stops here if another
    // one is installed.
    auto* device = dynamic_cast<engine::RecordingAudioBackend*>(audio->getBackend());
    ASSERT_NE(device, nullptr);

    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        PrivateUserDefault::setSound(on);
        // Clears the record for each pass; otherwise the "sound off" pass would still count the
        // two effects and one music start of the pass before.
        device->clear();
        unsigned id = CommonFunction::myEffectPlayWithFile("SE_Button.mp3");
        CommonFunction::myEffectPlayWithFile("SE_Button.mp3", true);
        CommonFunction::myBackgroundMusicPlayWithFile("BGM_Normal_Battle.mp3", true);
        EXPECT_EQ(id != 0, on);
        EXPECT_EQ(device->countOf("playEffect"), on ? 2u : 0u);
        EXPECT_EQ(device->countOf("playMusic"), on ? 1u : 0u);
        if (on) {
            // Index 1 is the second effect, the one started with the loop flag. With sound off
            // there are no recorded calls to index.
            EXPECT_TRUE(device->callsOf("playEffect")[1].loop);
            EXPECT_TRUE(device->callsOf("playMusic")[0].loop);
        }

        CommonFunction::myEffectSetVolume(0.25f);
        CommonFunction::myBackgroundMusicSetVolume(0.5f);
        EXPECT_EQ(audio->getEffectsVolume(), 0.25f);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
        // In the "sound off" pass id is 0, so stopping an effect that never started must be
        // harmless and must not count as stopping all of them.
        CommonFunction::stopEffect(id);
        CommonFunction::stopAllMyEffects();
        CommonFunction::stopBackPlayMusic();
        EXPECT_EQ(device->countOf("stopAllEffects"), 1u);
        EXPECT_EQ(device->countOf("releaseMusic"), 0u) << "the music is stopped, its data kept";
    }
    // The audio engine and resource root are shared by the whole process; left alone, the root
    // would still name this test's folder.
    audio->reset();
    engine::FileUtils::getInstance()->setResourceRoot("");
}

} // namespace

namespace {

// What money and progress hang on is on disk when the setter returns (a kill right after loses
// nothing); the rest waits for the store's short write delay.
TEST_F(PrivateUserDefaultTest, PurchaseCountersBossTypeAndSceneAreDurableAtOnce)
{
    struct Case {
        const char* key;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"Quillstone77_inAppCount", [] { PrivateUserDefault::setInAppCount(7); }},
        {"Quillstone77_inAppCoin", [] { PrivateUserDefault::setInAppCoin(50000); }},
        {"Quillstone77_BossType", [] { PrivateUserDefault::setBossType(BossType(1)); }},
        {"Quillstone77_SceneIndex",
         [] { PrivateUserDefault::setLastSceneIndex(SceneIndex(2), BossType(0)); }},
    };
    std::string path = m_dir.file(engine::UserDefault::kFileName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.set();
        // Reads the file without resetting the store first, since a reset could itself write
        // pending values and hide a delayed setter. No key in the table contains another, so an
        // earlier case cannot satisfy a later one.
        EXPECT_NE(quilltest::readFile(path).find(c.key), std::string::npos);
    }
}

} // namespace
