/*
 * Typed getters and setters that turn a setting's short name into a prefixed key and pass it to
 * the engine's preference store. A named getter builds its key with getKeyName and calls the
 * getValue overload picked by the type of its default. Most named setters mirror that through
 * setValue, which sets and then flushes; the scene, boss type and in-app purchase setters go
 * through setDurably, which ends in flushNow. No value is cached here, so a getter and its setter
 * agree only because both spell the same key name.
 */
#include "Storage/PrivateUserDefault.h"

#include "Platform/GameTypeHelper.h"
#include "engine/base/Log.h"
#include "engine/files/UserDefault.h"

#include <algorithm>
#include <cstdio>

namespace {

engine::UserDefault* store()
{
    return engine::UserDefault::getInstance();
}

// For the values that money and progress hang on (purchase counters, the pending boss battle, the
// scene to open): on disk when the call returns, so a kill right after it loses nothing.
void setDurably(const std::string& key, int value)
{
    // The set comes first: flushNow can only put on disk what the store already holds.
    store()->setIntegerForKey(key, value);
    store()->flushNow();
}

} // namespace

std::string PrivateUserDefault::getKeyName(const std::string& name)
{
    // The std::string conversion is needed, because joining two char pointers with + does not
    // compile. An empty name gives the prefix and its underscore alone.
    return std::string(kProductName) + "_" + name;
}

std::string PrivateUserDefault::getKeyName(const char* pattern, int index)
{
    char name[128];
    // `pattern` is used as the format itself, so it must hold exactly one integer conversion and
    // no other.
    int length = std::snprintf(name, sizeof name, pattern, index);
    // A negative result is a formatting error and leaves no usable name, so the key falls back to
    // the bare prefix.
    if (length < 0) {
        return getKeyName(std::string());
    }
    // snprintf answers the length the whole text would have had, not what fitted. For a
    // 200-character name it answers 200 while the buffer holds 127 characters and the closing
    // zero, so the length is cut to 127.
    return getKeyName(
        std::string(name, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof name - 1)));
}

std::string PrivateUserDefault::getValue(const std::string& key, const std::string& defaultValue)
{
    return store()->getStringForKey(key, defaultValue);
}
// Without this overload a string literal as default would pick the bool one, since a pointer
// converts to bool more readily than to std::string.
std::string PrivateUserDefault::getValue(const std::string& key, const char* defaultValue)
{
    // A null default is read as empty text, because a std::string cannot be built from null.
    return getValue(key, std::string(defaultValue ? defaultValue : ""));
}
void PrivateUserDefault::flushNow()
{
    store()->flushNow();
}

bool PrivateUserDefault::getValue(const std::string& key, bool defaultValue)
{
    return store()->getBoolForKey(key, defaultValue);
}
int PrivateUserDefault::getValue(const std::string& key, int defaultValue)
{
    return store()->getIntegerForKey(key, defaultValue);
}
float PrivateUserDefault::getValue(const std::string& key, float defaultValue)
{
    return store()->getFloatForKey(key, defaultValue);
}

void PrivateUserDefault::setValue(const std::string& key, const std::string& value)
{
    store()->setStringForKey(key, value);
    store()->flush();
}
// Exists for the same reason as its getValue counterpart: a literal would otherwise be stored as a
// bool. Null is stored as empty text.
void PrivateUserDefault::setValue(const std::string& key, const char* value)
{
    setValue(key, std::string(value ? value : ""));
}
void PrivateUserDefault::setValue(const std::string& key, bool value)
{
    store()->setBoolForKey(key, value);
    store()->flush();
}
void PrivateUserDefault::setValue(const std::string& key, int value)
{
    store()->setIntegerForKey(key, value);
    store()->flush();
}
void PrivateUserDefault::setValue(const std::string& key, float value)
{
    store()->setFloatForKey(key, value);
    store()->flush();
}

bool PrivateUserDefault::getSound()
{
    return getValue(getKeyName("Sound"), true);
}
void PrivateUserDefault::setSound(bool on)
{
    setValue(getKeyName("Sound"), on);
}

int PrivateUserDefault::getNumberStyle()
{
    // Read by the HUD every frame: the key is made once, so the read allocates nothing.
    static const std::string key = getKeyName("NumberStyle");
    return getValue(key, 0);
}
void PrivateUserDefault::setNumberStyle(int style)
{
    // Must spell the name exactly as getNumberStyle does, whose key is fixed at its first call.
    setValue(getKeyName("NumberStyle"), style);
}

bool PrivateUserDefault::getWelcomeBack()
{
    return getValue(getKeyName("WelcomeBack"), true);
}
void PrivateUserDefault::setWelcomeBack(bool on)
{
    setValue(getKeyName("WelcomeBack"), on);
}

int PrivateUserDefault::getFrameRate()
{
    const int framesPerSecond = getValue(getKeyName("FrameRate"), 60);
    // The stored entry is not corrected, so a value such as 45 gives the warning and 60 on each
    // read until setFrameRate replaces it.
    if (framesPerSecond != 60 && framesPerSecond != 30) {
        engine::logWarning("settings: frame rate %d is not one of 60 and 30; drawing 60", framesPerSecond);
        return 60;
    }
    return framesPerSecond;
}
void PrivateUserDefault::setFrameRate(int framesPerSecond)
{
    // Whatever is not 30 becomes 60 (45 is stored as 60), so getFrameRate accepts anything written
    // here.
    setValue(getKeyName("FrameRate"), framesPerSecond == 30 ? 30 : 60);
}

SceneIndex PrivateUserDefault::getLastSceneIndex()
{
    // A missing entry reads as 0, which is SceneIndex::None.
    return SceneIndex(getValue(getKeyName("SceneIndex"), 0));
}
void PrivateUserDefault::setLastSceneIndex(SceneIndex scene, BossType /*bossType*/)
{
    // The boss type passed in is ignored; a caller that changes both must also call setBossType,
    // and the two are separate writes to disk.
    setDurably(getKeyName("SceneIndex"), static_cast<int>(scene));
}

BossType PrivateUserDefault::getBossType()
{
    return BossType(getValue(getKeyName("BossType"), 0));
}
void PrivateUserDefault::setBossType(BossType bossType)
{
    setDurably(getKeyName("BossType"), static_cast<int>(bossType));
}

int PrivateUserDefault::getTapCounts()
{
    return getValue(getKeyName("BossTapCount"), 0);
}
void PrivateUserDefault::setTapCounts(int taps)
{
    // Uses the ordinary flush, not flushNow as the boss type does, so a tap does not wait for the
    // disk write.
    setValue(getKeyName("BossTapCount"), taps);
}
int PrivateUserDefault::getInAppCount()
{
    return getValue(getKeyName("inAppCount"), 0);
}
void PrivateUserDefault::setInAppCount(int count)
{
    setDurably(getKeyName("inAppCount"), count);
}
int PrivateUserDefault::getInAppCoin()
{
    return getValue(getKeyName("inAppCoin"), 0);
}
void PrivateUserDefault::setInAppCoin(int gold)
{
    // Stores the total as given; adding a new purchase to the old total is the caller's part.
    setDurably(getKeyName("inAppCoin"), gold);
}
int PrivateUserDefault::getADCountCoin()
{
    return getValue(getKeyName("adCountCoin"), 0);
}
void PrivateUserDefault::setADCountCoin(int count)
{
    setValue(getKeyName("adCountCoin"), count);
}
std::int64_t PrivateUserDefault::getLastViewDateMoreApps()
{
    // The default is text so that the string overload is chosen; a plain 0 would ask the store for
    // an integer entry instead.
    return GameTypeHelper::int64FromString(getValue(getKeyName("LastViewDateMoreApps"), std::string("0")));
}
void PrivateUserDefault::setLastViewDateMoreApps(std::int64_t seconds)
{
    // Turned into text first because no overload takes 64 bits: a bare std::int64_t would be
    // ambiguous between bool, int and float.
    setValue(getKeyName("LastViewDateMoreApps"), std::to_string(seconds));
}

int PrivateUserDefault::getCoinCount()
{
    return getValue(getKeyName("CoinCount"), 0);
}
void PrivateUserDefault::setCoinCount(int count)
{
    setValue(getKeyName("CoinCount"), count);
}
int PrivateUserDefault::getNormalNextItemIndex()
{
    return getValue(getKeyName("NextItemIndex"), 0);
}
void PrivateUserDefault::setNormalNextItemIndex(int index)
{
    setValue(getKeyName("NextItemIndex"), index);
}
int PrivateUserDefault::getPremiumNextItemIndex()
{
    return getValue(getKeyName("Premium_NextItemIndex"), 0);
}
void PrivateUserDefault::setPremiumNextItemIndex(int index)
{
    setValue(getKeyName("Premium_NextItemIndex"), index);
}
bool PrivateUserDefault::getInitShowHelp()
{
    // Defaults to false, unlike the sound switch, so a missing entry means the help was not shown
    // yet.
    return getValue(getKeyName("help"), false);
}
void PrivateUserDefault::setInitShowHelp(bool shown)
{
    setValue(getKeyName("help"), shown);
}
int PrivateUserDefault::getADCount()
{
    return getValue(getKeyName("adCount"), 0);
}
void PrivateUserDefault::setADCount(int count)
{
    setValue(getKeyName("adCount"), count);
}
int PrivateUserDefault::getRetryADCount()
{
    return getValue(getKeyName("RetryAdCount"), 0);
}
void PrivateUserDefault::setRetryADCount(int count)
{
    setValue(getKeyName("RetryAdCount"), count);
}
int PrivateUserDefault::getExitADCount()
{
    return getValue(getKeyName("ExitAdCount"), 0);
}
void PrivateUserDefault::setExitADCount(int count)
{
    setValue(getKeyName("ExitAdCount"), count);
}
std::string PrivateUserDefault::getUUID()
{
    // The odd spelling is part of the stored key; changing it here or in the setter would cut off
    // entries already saved.
    return getValue(getKeyName("personalIdentifiter"), std::string());
}
void PrivateUserDefault::setUUID(const std::string& identifier)
{
    setValue(getKeyName("personalIdentifiter"), identifier);
}

bool PrivateUserDefault::getNormalItemVisibled(int index)
{
    // The index is printed into the name unchecked, so each index has its own entry: 3 gives
    // "Item3_Visibled" after the prefix. An item never written reads as not visible.
    return getValue(getKeyName("Item%d_Visibled", index), false);
}
void PrivateUserDefault::setNormalItemVisibled(int index, bool visible)
{
    setValue(getKeyName("Item%d_Visibled", index), visible);
}
int PrivateUserDefault::getNormalItemCount(int index)
{
    return getValue(getKeyName("Item%d_Count", index), 0);
}
void PrivateUserDefault::setNormalItemCount(int index, int count)
{
    setValue(getKeyName("Item%d_Count", index), count);
}
bool PrivateUserDefault::getPremiumItemVisibled(int index)
{
    // The "Premium_" part keeps these entries apart from the normal items with the same index.
    return getValue(getKeyName("Premium_Item%d_Visibled", index), false);
}
void PrivateUserDefault::setPremiumItemVisibled(int index, bool visible)
{
    setValue(getKeyName("Premium_Item%d_Visibled", index), visible);
}
int PrivateUserDefault::getPremiumItemCount(int index)
{
    return getValue(getKeyName("Premium_Item%d_Count", index), 0);
}
void PrivateUserDefault::setPremiumItemCount(int index, int count)
{
    setValue(getKeyName("Premium_Item%d_Count", index), count);
}
int PrivateUserDefault::getNormalBestScore(int index)
{
    return getValue(getKeyName("BestScore_Point_%d", index), 0);
}
void PrivateUserDefault::setNormalBestScore(int index, int score)
{
    // Overwrites without comparing, so a caller that wants the best score kept must check
    // getNormalBestScore first.
    setValue(getKeyName("BestScore_Point_%d", index), score);
}
int PrivateUserDefault::getPremiumBestScore(int index)
{
    return getValue(getKeyName("BestScore_Premium_Point_%d", index), 0);
}
void PrivateUserDefault::setPremiumBestScore(int index, int score)
{
    setValue(getKeyName("BestScore_Premium_Point_%d", index), score);
}
