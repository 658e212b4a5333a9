// The small settings and counters that live outside the saved game (the sound switch, the scene
// to open at the next launch, the boss-battle marker and tap count, purchase and ad counters), kept
// in the engine's preference store under keys "Quillstone77_" + name. Values are stored as they
// are; every write is flushed at once, and those of the purchase counters, the boss type and the
// last scene are on disk when the setter returns. A game reset does not clear them. Main thread only.
#pragma once

#include <cstdint>
#include <string>

// The main screen to open at the next launch.
enum class SceneIndex : int {
    // No main screen shown yet: launch plays the opening story.
    None = 0,
    Home = 1,
    Gold = 2,
};

// The Demon King battle to resume at the next launch.
enum class BossType : int {
    None = 0,
    // The first form was beaten and its egg is waiting to be broken.
    Egg = 1,
};

class PrivateUserDefault {
public:
    static constexpr const char* kProductName = "Quillstone77";

    // "Quillstone77_" + name.
    static std::string getKeyName(const std::string& name);
    // "Quillstone77_" + the pattern printed with one integer ("Item%d_Count", 3 → Quillstone77_Item3_Count).
    static std::string getKeyName(const char* pattern, int index);

    // Raw access by full key; every set is followed by a flush.
    static std::string getValue(const std::string& key, const std::string& defaultValue);
    static std::string getValue(const std::string& key, const char* defaultValue);
    static bool getValue(const std::string& key, bool defaultValue);
    static int getValue(const std::string& key, int defaultValue);
    static float getValue(const std::string& key, float defaultValue);
    static void setValue(const std::string& key, const std::string& value);
    static void setValue(const std::string& key, const char* value);
    static void setValue(const std::string& key, bool value);
    static void setValue(const std::string& key, int value);
    static void setValue(const std::string& key, float value);

    // Writes every value to disk now and waits for it (the app is going to the background, where
    // the phone may end it without warning).
    static void flushNow();

    // "Sound", default on.
    static bool getSound();
    static void setSound(bool on);
    // "SceneIndex"; the boss type is not stored by this setter.
    static SceneIndex getLastSceneIndex();
    static void setLastSceneIndex(SceneIndex scene, BossType bossType);
    // "BossType".
    static BossType getBossType();
    static void setBossType(BossType bossType);
    // "BossTapCount": taps on the Demon King's egg.
    static int getTapCounts();
    static void setTapCounts(int taps);
    // "inAppCount": completed store purchases.
    static int getInAppCount();
    static void setInAppCount(int count);
    // "inAppCoin": all gold bought in the store.
    static int getInAppCoin();
    static void setInAppCoin(int gold);
    // "adCountCoin": openings of the gold and alchemy tabs, passed to the interstitial ad.
    static int getADCountCoin();
    static void setADCountCoin(int count);
    // "LastViewDateMoreApps": seconds since 1970 of the last press of the other-apps button, kept
    // as the text of a 64-bit number (an int ends in January 2038); an older integer entry reads the same.
    static std::int64_t getLastViewDateMoreApps();
    static void setLastViewDateMoreApps(std::int64_t seconds);
    // "NumberStyle": how big numbers are written (NumberFormatter's styles), default 0 (grouped digits).
    static int getNumberStyle();
    static void setNumberStyle(int style);
    // "WelcomeBack": the summary of the time away shown on return, default on.
    static bool getWelcomeBack();
    static void setWelcomeBack(bool on);
    // "FrameRate": frames drawn per second, 60 (the default) or 30; anything else reads as 60.
    static int getFrameRate();
    static void setFrameRate(int framesPerSecond);

    // Kept for the settings of earlier versions; nothing in the game reads them today.
    static int getCoinCount();
    static void setCoinCount(int count);
    static int getNormalNextItemIndex();
    static void setNormalNextItemIndex(int index);
    static int getPremiumNextItemIndex();
    static void setPremiumNextItemIndex(int index);
    static bool getInitShowHelp();
    static void setInitShowHelp(bool shown);
    static int getADCount();
    static void setADCount(int count);
    static int getRetryADCount();
    static void setRetryADCount(int count);
    static int getExitADCount();
    static void setExitADCount(int count);
    static std::string getUUID();
    static void setUUID(const std::string& identifier);
    static bool getNormalItemVisibled(int index);
    static void setNormalItemVisibled(int index, bool visible);
    static int getNormalItemCount(int index);
    static void setNormalItemCount(int index, int count);
    static bool getPremiumItemVisibled(int index);
    static void setPremiumItemVisibled(int index, bool visible);
    static int getPremiumItemCount(int index);
    static void setPremiumItemCount(int index, int count);
    static int getNormalBestScore(int index);
    static void setNormalBestScore(int index, int score);
    static int getPremiumBestScore(int index);
    static void setPremiumBestScore(int index, int score);
};
