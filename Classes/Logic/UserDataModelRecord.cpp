// The saved record of the player state: the dictionary written to and read from the saved file,
// the nested records of coins, enemies, soldiers and items, and the foreground and background saves.
//
// The record's keys are fixed, long, arbitrary-looking names; every value is a text (numbers printed
// in C formats), an array or a dictionary. Files written by every earlier version must keep loading,
// so keys and formats never change.
#include "Logic/ModelManager.h"
#include "Logic/SoldierModel.h"
#include "Logic/UserDataModel.h"
#include "Platform/GameTypeHelper.h"
#include "Storage/JSONUtils.h"
#include "Storage/SavedGameStore.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

using engine::Array;
using engine::Dictionary;
using engine::RefPtr;
using engine::String;

namespace {

// The record's keys, in the order they are written.
namespace Key {
// The writer, buildRecord, and the reader, init, both use these constants, so a key cannot be
// spelled differently on the two sides. A record must hold coin, totalCoinAllTime, EXP,
// lastCalculateTime, startTime, isAlive and lastDiedTime to load; the other keys may be missing.
constexpr const char* coin = "co2010.5412546587453158";
constexpr const char* totalCoinAllTime = "tcoi2398472389467";
constexpr const char* lastCreateCoinTime = "lcat212543541245";
constexpr const char* coinsInScreen = "cis314469841432143686";
constexpr const char* EXP = "ce245524765841225";
constexpr const char* lastCalculateTime = "lct1545346584125687468";
constexpr const char* startTime = "st246541256120110455";
constexpr const char* lastDiedTime = "di1204565346870.1324";
constexpr const char* isAlive = "al2165465312545";
constexpr const char* userFellows = "he2541455845346574557";
constexpr const char* userItems = "it54657465468435456432";
constexpr const char* trialLevel = "tl258735476843254357";
constexpr const char* enemyInScreen = "en2.169876134241015";
constexpr const char* rareEnemyTime = "ret23165412567587";
constexpr const char* lastTreasureTime = "ltt1245452356435135";
constexpr const char* nextTreasureTime = "ntt24534658742135454";
constexpr const char* lastBossBeginTime = "bb245675421013155645";
constexpr const char* stoneRed = "sr1253452126854230231658";
constexpr const char* stoneBlue = "sb56878351210.453512.345456";
constexpr const char* stoneGreen = "sg124687215678454";
constexpr const char* stoneYellow = "sy34589676431235468745";
constexpr const char* stoneSpecial = "ss24698768971212.12456678";
constexpr const char* killedBossLevel = "akb21564568471231848";
constexpr const char* attackingFellow = "af246876516876510";
constexpr const char* fieldLevel = "f23168974514878451212";
constexpr const char* stopCountDownValue = "stopcountdownvalue";
constexpr const char* numOfStoneAppear = "numofstoneappear";
constexpr const char* fullFillCoin = "fullfillcoin";
constexpr const char* newMonsterMark = "marknewmonster";
constexpr const char* lastShareTwitterDay = "twitter_day";
} // namespace Key

// The number of enemies a record without a rare schedule is given afresh.
constexpr int kFreshEnemyCount = 8;
// Formation slots run from 0 to 5.
constexpr int kFormationSlots = 6;

// The longest signed 64-bit text, "-9223372036854775808", has 20 characters, so 24 are always
// enough and the error code needs no check. std::to_chars writes no closing zero, which is why the
// length is taken from result.ptr.
RefPtr<String> textOfInteger(long long number)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return String::create(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

// The counterpart for "%llu" fields: a signed value cast on the way in is printed as its 64-bit
// pattern, so -1 comes out as 18446744073709551615.
RefPtr<String> textOfUnsigned(unsigned long long number)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return String::create(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

// "%llu" of a double: the whole part; a negative or NaN value (never stored by the rules) writes 0
// instead of an undefined conversion.
RefPtr<String> textOfWholeDouble(double number)
{
    // Written as a negated comparison because every comparison with NaN is false; "number <= 0"
    // would let NaN through to the cast below.
    if (!(number > 0)) {
        return textOfUnsigned(0);
    }
    // The constant is 2 to the power 64, the first double that no longer fits. Converting it or
    // anything larger, infinity included, would be undefined, so it is capped at the largest
    // unsigned value.
    if (number >= 18446744073709551616.0) {
        return textOfUnsigned(ULLONG_MAX);
    }
    return textOfUnsigned(static_cast<unsigned long long>(number));
}

// "%f": six digits after the point.
RefPtr<String> textOfDecimal(double number)
{
    // The largest finite double prints 309 digits before the point; with a sign, the point and six
    // decimals that makes 317 characters, which fits.
    char buffer[400];
    int length = std::snprintf(buffer, sizeof buffer, "%f", number);
    // snprintf returns the length it wanted to write, or a negative number on failure. A failure
    // gives an empty text, and the upper bound leaves out the closing zero.
    std::size_t size = length < 0 ? 0 : std::min(static_cast<std::size_t>(length), sizeof buffer - 1);
    return String::create(std::string_view(buffer, size));
}

// init compares these flags with "true" exactly, so the spelling here is part of the saved format.
RefPtr<String> textOfBool(bool value)
{
    return String::create(value ? "true" : "false");
}

// The texts of a record: a missing key or a value of another kind reads as absent.
const String* textFor(const Dictionary* record, const char* key)
{
    // A null record also reads as absent, so the constructors of the nested records need no check
    // of their own.
    return record ? record->objectForKeyAs<String>(key) : nullptr;
}

// A whole number that must fit 32 bits; anything else reads as 0.
int wholeNumber(const std::string& text)
{
    // Parsed in 64 bits first so that the range can be tested before narrowing: 2147483648 gives 0
    // here rather than wrapping to a negative number.
    std::int64_t number = GameTypeHelper::int64FromString(text);
    return number < INT_MIN || number > INT_MAX ? 0 : static_cast<int>(number);
}

// An unsigned whole number stored in a signed 32-bit field; anything else reads as 0.
int unsignedWholeNumber(const std::string& text)
{
    unsigned long long number = GameTypeHelper::valueFromString(text);
    // The limit is cast to unsigned so that both sides of the comparison have the same type;
    // whatever passes fits a non-negative int.
    return number > static_cast<unsigned long long>(INT_MAX) ? 0 : static_cast<int>(number);
}

// A decimal truncated to a whole number of seconds since 1970, in 64 bits (a 32-bit count ends in
// January 2038); beyond the 64-bit range reads as 0.
std::int64_t truncatedSeconds(const std::string& text)
{
    // This is 2 to the power 63, which a double holds exactly. INT64_MAX would be rounded up to
    // the same number when converted, so the test must be a strict "less than".
    constexpr double kTwoTo63 = 9'223'372'036'854'775'808.0;
    double number = GameTypeHelper::doubleFromString(text);
    // The negated form also sends NaN to 0. Values inside the bounds lose their fraction in the
    // cast, so 1000.9 becomes 1000.
    if (!(number > -kTwoTo63 && number < kTwoTo63)) {
        return 0;
    }
    return static_cast<std::int64_t>(number);
}

// A gold field written with "%llu": values beyond the signed 64-bit range (a damaged record, or a
// negative total written unsigned) read as 0.
std::int64_t goldAmount(const std::string& text, const char* what)
{
    // buildRecord prints gold through an unsigned cast, so a total of -1 is stored as
    // 18446744073709551615. That lies above INT64_MAX and comes back as 0 with a warning, not as
    // -1.
    unsigned long long number = GameTypeHelper::valueFromString(text);
    if (number > static_cast<unsigned long long>(INT64_MAX)) {
        engine::logWarning("saved %s %s is out of range; read as 0", what, text.c_str());
        return 0;
    }
    return static_cast<std::int64_t>(number);
}

// The highest key of a table; 0 for an empty one.
int highestLevel(engine::IntDictionary* table)
{
    // Starting from 0 means a table with only negative keys also gives 0. init takes 0 to mean
    // that there is no upper limit to apply.
    int highest = 0;
    if (table) {
        for (const auto& entry : *table) {
            highest = std::max(highest, static_cast<int>(entry.first));
        }
    }
    return highest;
}

// The most enemies the rules put on the field: a rare wave replaces the normal ones.
constexpr std::size_t kMostEnemies = 8 + 6;
// The most stones on the field at once: one of each kind.
constexpr std::size_t kMostStones = 5;

// CoinStruct casts the saved number straight to the enumeration, so it may match no enumerator.
// The range test relies on the kinds between Gold and Special being numbered without gaps.
bool isKnownCoinType(CoinType type)
{
    return type >= CoinType::Gold && type <= CoinType::Special;
}
// Enemy kinds are compared one by one, so a new kind must be added here or init will drop saved
// enemies of that kind.
bool isKnownEnemyType(EnemyType type)
{
    return type == EnemyType::Normal || type == EnemyType::Rare;
}

// Saving, claiming the folder and loading all build their path here, so the same name leads each
// of them to the same file. No separator is put between the folder and the name.
std::string savedFilePath(const std::string& name)
{
    return engine::FileUtils::getInstance()->getWritablePath() + name + "." + "bin";
}

} // namespace

// ---- Nested records ----------------------------------------------------------------------------

CoinStruct::CoinStruct(engine::Dictionary* dictionary)
{
    // A missing text leaves the member at its initial value. Nothing is refused here;
    // UserDataModel::init decides afterwards whether the coin may stay, by its value and kind.
    if (const String* text = textFor(dictionary, "value")) {
        value = static_cast<std::int64_t>(GameTypeHelper::valueFromString(text->getString()));
    }
    if (const String* text = textFor(dictionary, "type")) {
        type = static_cast<CoinType>(wholeNumber(text->getString()));
    }
}

RefPtr<Dictionary> CoinStruct::toDictionary() const
{
    auto dictionary = Dictionary::create();
    dictionary->setObject(textOfUnsigned(static_cast<unsigned long long>(value)), "value");
    // The kind is stored as its number, so renumbering the enumerators would change the meaning of
    // coins in existing files.
    dictionary->setObject(textOfInteger(static_cast<int>(type)), "type");
    return dictionary;
}

EnemyStruct::EnemyStruct(engine::Dictionary* dictionary)
{
    // Reads a missing number as 0, so an incomplete enemy record still yields a complete object
    // for init to judge.
    auto unsignedValue = [dictionary](const char* key) -> unsigned long long {
        const String* text = textFor(dictionary, key);
        return text ? GameTypeHelper::valueFromString(text->getString()) : 0;
    };
    // Experience and times are doubles in memory but whole numbers in the record, matching
    // textOfWholeDouble on the writing side.
    exp = static_cast<double>(unsignedValue("exp"));
    if (const String* text = textFor(dictionary, "type")) {
        type = static_cast<EnemyType>(wholeNumber(text->getString()));
    }
    currentEXP = static_cast<double>(unsignedValue("currentEXP"));
    timeBorn = static_cast<double>(unsignedValue("time_born"));
    // The id is checked at full width before narrowing; one above 4294967295 becomes 0 instead of
    // being cut to its low 32 bits.
    unsigned long long number = unsignedValue("id");
    id = number > UINT32_MAX ? 0 : static_cast<std::uint32_t>(number);
}

RefPtr<Dictionary> EnemyStruct::toDictionary() const
{
    auto dictionary = Dictionary::create();
    // The fraction is lost on every save: 12.75 is written as "12" and loads as 12.
    dictionary->setObject(textOfWholeDouble(exp), "exp");
    dictionary->setObject(textOfInteger(static_cast<int>(type)), "type");
    dictionary->setObject(textOfWholeDouble(currentEXP), "currentEXP");
    dictionary->setObject(textOfWholeDouble(timeBorn), "time_born");
    dictionary->setObject(textOfUnsigned(id), "id");
    return dictionary;
}

// Gives null when either text is missing or the level is below 1. A level too large for 32 bits
// reads as 0 and is refused by the same test. The id is not checked here; init looks it up in the
// soldier table.
std::unique_ptr<UserSoldierModel> UserSoldierModel::create(engine::Dictionary* dictionary)
{
    const String* id = textFor(dictionary, "id");
    const String* level = textFor(dictionary, "level");
    if (!id || !level) {
        return nullptr;
    }
    int levelNumber = wholeNumber(level->getString());
    if (levelNumber < 1) {
        return nullptr;
    }
    return create(wholeNumber(id->getString()), levelNumber);
}

RefPtr<Dictionary> UserSoldierModel::toDictionary() const
{
    auto dictionary = Dictionary::create();
    dictionary->setObject(textOfInteger(getID()), "id");
    dictionary->setObject(textOfInteger(getLevel()), "level");
    return dictionary;
}

// All three texts are required, and they are checked before the first assignment, so a refused
// record leaves the object unchanged.
bool UserItemModel::init(engine::Dictionary* dictionary)
{
    const String* id = textFor(dictionary, "item_id");
    const String* bought = textFor(dictionary, "buy_time");
    const String* used = textFor(dictionary, "used_time");
    if (!id || !bought || !used) {
        return false;
    }
    m_id = wholeNumber(id->getString());
    m_boughtTime = static_cast<double>(GameTypeHelper::valueFromString(bought->getString()));
    m_usedTime = static_cast<double>(GameTypeHelper::valueFromString(used->getString()));
    return true;
}

// Writes exactly the three texts that init demands; leaving one out would make the item disappear
// at the next load. Fractions of the two times are cut off.
RefPtr<Dictionary> UserItemModel::toDictionary() const
{
    auto dictionary = Dictionary::create();
    dictionary->setObject(textOfInteger(m_id), "item_id");
    dictionary->setObject(textOfWholeDouble(m_boughtTime), "buy_time");
    dictionary->setObject(textOfWholeDouble(m_usedTime), "used_time");
    return dictionary;
}

// ---- The player record -------------------------------------------------------------------------

std::mutex& UserDataModel::saveMutex()
{
    // The lock belongs to the store, so the saves and loads of this class exclude each other
    // through one mutex.
    return SavedGameStore::saveMutex();
}

// Builds every coin, soldier and enemy record anew instead of going through the records kept
// between saves, so the caller gets nested records that no later save reuses.
RefPtr<Dictionary> UserDataModel::toDictionary() const
{
    return buildRecord(false);
}

// With forSaving set, coin, soldier and enemy records go through recordFor, which gets the
// position, the current value and a function that builds the record. Such a result may share
// records with an earlier save and must only be read. saveToFile calls finishSave on the three
// stores afterwards.
RefPtr<Dictionary> UserDataModel::buildRecord(bool forSaving) const
{
    auto record = Dictionary::create();
    record->setObject(textOfUnsigned(static_cast<unsigned long long>(m_coin)), Key::coin);
    record->setObject(textOfUnsigned(static_cast<unsigned long long>(m_totalCoinAllTime)),
                      Key::totalCoinAllTime);
    record->setObject(textOfDecimal(m_lastCreateCoinTime), Key::lastCreateCoinTime);

    auto coins = Array::createWithCapacity(m_coinsInScreen.size());
    for (std::size_t i = 0; i < m_coinsInScreen.size(); ++i) {
        const CoinStruct& coin = m_coinsInScreen[i];
        coins->addObject(forSaving
                             ? m_savedCoinRecords.recordFor(i, coin, [&] { return coin.toDictionary(); })
                             : coin.toDictionary());
    }
    record->setObject(coins, Key::coinsInScreen);

    record->setObject(textOfDecimal(m_EXP), Key::EXP);
    record->setObject(textOfDecimal(m_lastCalculateTime), Key::lastCalculateTime);
    record->setObject(textOfInteger(m_startTime), Key::startTime);
    record->setObject(textOfDecimal(m_lastDiedTime), Key::lastDiedTime);
    record->setObject(textOfBool(m_isAlive), Key::isAlive);

    auto soldiers = Array::createWithCapacity(m_userFellows.size());
    // The soldier container is walked by key and has no running index, so this counter supplies
    // the position that recordFor expects.
    std::size_t position = 0;
    for (const auto& entry : m_userFellows) {
        const UserSoldierModel& soldier = *entry.second;
        // The id and level pair stands for the soldier's state, and those are the two values
        // toDictionary writes. A field added to the soldier record must be added to this pair too,
        // or recordFor has no means of seeing that it changed.
        soldiers->addObject(
            forSaving ? m_savedSoldierRecords.recordFor(position, {soldier.getID(), soldier.getLevel()},
                                                        [&] { return soldier.toDictionary(); })
                      : soldier.toDictionary());
        // Must advance once per soldier, in both modes, to keep positions in step with the array.
        ++position;
    }
    record->setObject(soldiers, Key::userFellows);

    auto items = Array::createWithCapacity(m_userItems.size());
    for (const auto& entry : m_userItems) {
        // Items are built afresh for each record, also when saving; no records are kept for them.
        items->addObject(entry.second->toDictionary());
    }
    record->setObject(items, Key::userItems);

    record->setObject(textOfInteger(m_trialLevel), Key::trialLevel);

    auto enemies = Array::createWithCapacity(m_enemyInScreen.size());
    for (std::size_t i = 0; i < m_enemyInScreen.size(); ++i) {
        const EnemyStruct& enemy = m_enemyInScreen[i];
        enemies->addObject(forSaving
                               ? m_savedEnemyRecords.recordFor(i, enemy, [&] { return enemy.toDictionary(); })
                               : enemy.toDictionary());
    }
    record->setObject(enemies, Key::enemyInScreen);

    // Without a schedule the key is left out, and init answers a missing key by making a new
    // schedule and fresh enemies.
    if (m_rareEnemyTime) {
        record->setObject(m_rareEnemyTime, Key::rareEnemyTime);
    }
    record->setObject(textOfDecimal(m_lastTreasureTime), Key::lastTreasureTime);
    record->setObject(textOfDecimal(m_nextTreasureTime), Key::nextTreasureTime);
    record->setObject(textOfInteger(m_lastBossBeginTime), Key::lastBossBeginTime);
    record->setObject(textOfInteger(m_stoneRed), Key::stoneRed);
    record->setObject(textOfInteger(m_stoneBlue), Key::stoneBlue);
    record->setObject(textOfInteger(m_stoneGreen), Key::stoneGreen);
    record->setObject(textOfInteger(m_stoneYellow), Key::stoneYellow);
    record->setObject(textOfInteger(m_stoneSpecial), Key::stoneSpecial);
    record->setObject(textOfInteger(m_killedBossLevel), Key::killedBossLevel);

    // The slot number becomes the key and the soldier's id the value: soldier 12 in slot 3 is
    // stored as "3" with "12". Empty slots have no entry.
    auto formation = Dictionary::create();
    for (const auto& [slot, id] : m_attackingFellow) {
        formation->setObject(textOfInteger(id), std::to_string(slot));
    }
    record->setObject(formation, Key::attackingFellow);

    record->setObject(textOfInteger(m_fieldLevel), Key::fieldLevel);
    record->setObject(textOfInteger(m_stopCountDownValue), Key::stopCountDownValue);
    record->setObject(textOfInteger(m_numOfStoneAppear), Key::numOfStoneAppear);
    record->setObject(textOfBool(m_fullFillCoin), Key::fullFillCoin);
    if (m_newMonsterMark) {
        record->setObject(m_newMonsterMark, Key::newMonsterMark);
    }
    record->setObject(textOfInteger(m_lastShareTwitterDay), Key::lastShareTwitterDay);
    return record;
}

// Fills a new model from a record. Missing required texts make it return false; damaged optional
// parts are dropped or replaced and the load goes on. The order matters: the start time is read
// before the rare schedule that uses it, kept enemies before fresh ones are added, and soldiers
// before the formation that refers to them.
bool UserDataModel::init(engine::Dictionary* dictionary)
{
    if (dictionary == nullptr) {
        return false;
    }
    const String* coin = textFor(dictionary, Key::coin);
    const String* totalCoin = textFor(dictionary, Key::totalCoinAllTime);
    const String* exp = textFor(dictionary, Key::EXP);
    const String* lastCalculate = textFor(dictionary, Key::lastCalculateTime);
    const String* start = textFor(dictionary, Key::startTime);
    const String* alive = textFor(dictionary, Key::isAlive);
    const String* died = textFor(dictionary, Key::lastDiedTime);
    // Tested before any member is assigned, so a record that lacks one of these texts changes
    // nothing.
    if (!coin || !totalCoin || !exp || !lastCalculate || !start || !alive || !died) {
        return false;
    }
    m_coin = goldAmount(coin->getString(), "gold");
    m_totalCoinAllTime = goldAmount(totalCoin->getString(), "all-time gold");
    m_EXP = GameTypeHelper::doubleFromString(exp->getString());
    // The first half catches negative values and NaN, the second infinity, which would pass the
    // comparison with 0.
    if (!(m_EXP >= 0) || !std::isfinite(m_EXP)) {
        engine::logWarning("saved EXP %s is out of range; read as 0", exp->getCString());
        m_EXP = 0;
    }
    m_lastCalculateTime = GameTypeHelper::doubleFromString(lastCalculate->getString());
    m_startTime = GameTypeHelper::int64FromString(start->getString());
    // Any text other than "true" loads the player as dead.
    m_isAlive = alive->isEqual("true");
    m_lastDiedTime = GameTypeHelper::doubleFromString(died->getString());

    ModelManager* tables = ModelManager::sharedManager();

    // Soldiers: each placed into a free formation slot as it is added (the saved formation below
    // replaces that placement when the record has one).
    m_numOfLevelFeelow = 0;
    if (auto* soldiers = dictionary->objectForKeyAs<Array>(Key::userFellows)) {
        for (const auto& element : *soldiers) {
            auto* entry = dynamic_cast<Dictionary*>(element.get());
            if (!entry) {
                continue;
            }
            auto soldier = UserSoldierModel::create(entry);
            if (!soldier) {
                continue;
            }
            // The table row supplies the highest level and the kind used below, so a soldier whose
            // id has no row is skipped.
            SoldierModel* row = tables->modelForSoldier(soldier->getID());
            if (!row) {
                continue;
            }
            int level = soldier->getLevel();
            // A highest level of 0 or less in the table means no cap. With a cap of 50, a soldier
            // saved at level 60 continues at 50; one at 50 is left alone.
            if (row->getMaxLevel() > 0 && level > row->getMaxLevel()) {
                engine::logWarning("saved soldier %d at level %d is beyond its table; read as level %d",
                                   soldier->getID(), level, row->getMaxLevel());
                level = row->getMaxLevel();
                // The capped soldier is made anew from id and level. The new level is above 0
                // because the cap was tested for that.
                soldier = UserSoldierModel::create(soldier->getID(), level);
            }
            bool placed = false;
            // Ownership passes to addNewSoldier, so the soldier must not be touched after this
            // line; the level and table row were fetched before it. A soldier that is turned down
            // adds nothing to the level total.
            if (!addNewSoldier(std::move(soldier), placed)) {
                continue;
            }
            SoldierType kind = row->getType();
            // Only these three kinds count towards the total: a Fellow at level 3 and a Monster at
            // level 5 add 8, while a soldier of another kind adds nothing.
            if (kind == SoldierType::Fellow || kind == SoldierType::SpecialAttack ||
                kind == SoldierType::Monster) {
                m_numOfLevelFeelow += level;
            }
        }
    }

    if (auto* items = dictionary->objectForKeyAs<Array>(Key::userItems)) {
        // Cleared only when the record has an item list, so a record without one leaves the items
        // as they were.
        m_userItems.clear();
        for (const auto& element : *items) {
            auto* entry = dynamic_cast<Dictionary*>(element.get());
            auto item = std::make_unique<UserItemModel>();
            if (entry && item->init(entry)) {
                int id = item->getID();
                // Items are held by id; if the list names an id twice, the later entry replaces
                // the earlier one.
                m_userItems[id] = std::move(item);
            }
        }
    }

    if (auto* coins = dictionary->objectForKeyAs<Array>(Key::coinsInScreen)) {
        // The field holds up to 25 gold coins and, besides them, the stones lying there.
        std::size_t gold = 0;
        // Stones are counted apart from gold so that neither takes the other's room. From 27 gold
        // coins and 2 stones, the first 25 coins and both stones are kept and 2 are counted as
        // dropped.
        std::size_t stones = 0;
        std::size_t dropped = 0;
        for (const auto& element : *coins) {
            auto* entry = dynamic_cast<Dictionary*>(element.get());
            if (!entry) {
                continue;
            }
            CoinStruct onField(entry);
            // A coin worth nothing or less is left out silently, before its kind is looked at.
            // This also covers a coin record without a usable value text, if the initial value is
            // not above 0.
            if (onField.value <= 0) {
                continue;
            }
            if (!isKnownCoinType(onField.type)) {
                engine::logWarning("saved coin of unknown kind %d dropped", static_cast<int>(onField.type));
                continue;
            }
            // A reference, so that the increment below reaches the counter of the coin's own
            // group.
            std::size_t& kept = onField.isStone() ? stones : gold;
            if (kept >= (onField.isStone() ? kMostStones : kMaxCoinsInScreen)) {
                ++dropped;
                continue;
            }
            ++kept;
            m_coinsInScreen.push_back(onField);
        }
        if (dropped > 0) {
            engine::logWarning("%zu saved coins beyond what the field holds dropped", dropped);
        }
    }

    if (const String* text = textFor(dictionary, Key::lastCreateCoinTime)) {
        m_lastCreateCoinTime = GameTypeHelper::doubleFromString(text->getString());
    }
    if (const String* text = textFor(dictionary, Key::trialLevel)) {
        m_trialLevel = wholeNumber(text->getString());
    }
    // Runs whether or not the key was present, so a level without a table row, saved or initial,
    // falls back to 1.
    if (!tables->modelForTrial(m_trialLevel)) {
        m_trialLevel = 1;
    }

    if (auto* enemies = dictionary->objectForKeyAs<Array>(Key::enemyInScreen)) {
        for (const auto& element : *enemies) {
            auto* entry = dynamic_cast<Dictionary*>(element.get());
            if (!entry) {
                continue;
            }
            EnemyStruct enemy(entry);
            // Dead enemies are left out, as are those whose saved number is no known kind.
            if (enemy.isAlive() && isKnownEnemyType(enemy.type)) {
                m_enemyInScreen.push_back(enemy);
            }
        }
        // The limit is 14, eight normal plus six rare. The surplus is cut from the end, so the
        // enemies saved first survive.
        if (m_enemyInScreen.size() > kMostEnemies) {
            engine::logWarning("%zu saved enemies are more than the field holds; the first %zu kept",
                               m_enemyInScreen.size(), kMostEnemies);
            m_enemyInScreen.resize(kMostEnemies);
        }
    }

    // The rare-wave schedule holds texts only; a record without one gets a fresh schedule and a
    // fresh field of enemies.
    m_rareEnemyTime = nullptr;
    if (auto* times = dictionary->objectForKeyAs<Array>(Key::rareEnemyTime)) {
        auto kept = Array::createWithCapacity(times->count());
        for (const auto& element : *times) {
            if (dynamic_cast<String*>(element.get())) {
                kept->addObject(element);
            }
        }
        // A list that held no texts at all is treated like a missing one and leads to a fresh
        // schedule.
        if (!kept->empty()) {
            m_rareEnemyTime = kept;
        }
    }
    if (!m_rareEnemyTime) {
        m_rareEnemyTime = Array::create();
        std::int64_t now = engine::Clock::timeSeconds();
        // The schedule counts from the later of the game start and now. With now at 1500, a start
        // of 1000 gives 1500 and a start of 2000 gives 2000, so no wave is planned from a moment
        // already past.
        appendRareEnemySchedule(m_startTime >= now ? m_startTime : now);
        // Numbered 0 to 7 on an empty field; after enemies that were kept, numbered on from them so
        // that no two enemies share an id.
        appendNormalEnemies(kFreshEnemyCount, engine::Clock::milliseconds());
    }

    if (const String* text = textFor(dictionary, Key::lastTreasureTime)) {
        m_lastTreasureTime = GameTypeHelper::doubleFromString(text->getString());
    }
    if (const String* text = textFor(dictionary, Key::nextTreasureTime)) {
        m_nextTreasureTime = GameTypeHelper::doubleFromString(text->getString());
    }
    if (const String* text = textFor(dictionary, Key::lastBossBeginTime)) {
        // The time is written as a whole number but read as a decimal, so texts with a fraction
        // load as well.
        m_lastBossBeginTime = truncatedSeconds(text->getString());
    }
    if (const String* text = textFor(dictionary, Key::stoneSpecial)) {
        // Stone counts go through the unsigned reader, so a number above INT_MAX becomes 0 and the
        // field cannot turn negative here.
        m_stoneSpecial = unsignedWholeNumber(text->getString());
    }
    if (const String* text = textFor(dictionary, Key::stoneBlue)) {
        m_stoneBlue = unsignedWholeNumber(text->getString());
    }
    if (const String* text = textFor(dictionary, Key::stoneGreen)) {
        m_stoneGreen = unsignedWholeNumber(text->getString());
    }
    if (const String* text = textFor(dictionary, Key::stoneRed)) {
        m_stoneRed = unsignedWholeNumber(text->getString());
    }
    if (const String* text = textFor(dictionary, Key::stoneYellow)) {
        m_stoneYellow = unsignedWholeNumber(text->getString());
    }
    if (const String* text = textFor(dictionary, Key::killedBossLevel)) {
        m_killedBossLevel = wholeNumber(text->getString());
    }
    // wholeNumber accepts negative numbers, so the lower bound has to be enforced separately.
    if (m_killedBossLevel < 0) {
        engine::logWarning("saved boss level %d is negative; read as 0", m_killedBossLevel);
        m_killedBossLevel = 0;
    }

    // The saved formation replaces the placement made while adding the soldiers. Only owned
    // soldiers in the six slots can stand in it; anything else is a damaged entry.
    if (auto* formation = dictionary->objectForKeyAs<Dictionary>(Key::attackingFellow)) {
        // Clearing happens only when the record has a formation; otherwise the placement made by
        // addNewSoldier stands. A saved but empty formation leaves all slots empty.
        m_attackingFellow.clear();
        for (const auto& [slotText, value] : *formation) {
            auto* idText = dynamic_cast<String*>(value.get());
            if (!idText) {
                continue;
            }
            int slot = wholeNumber(slotText);
            int id = wholeNumber(idText->getString());
            // The ownership test needs m_userFellows filled already, so this block must stay after
            // the soldiers. Slot 5 with an owned soldier is kept; slot 6, or the id of a soldier
            // skipped above, is dropped.
            if (slot < 0 || slot >= kFormationSlots || m_userFellows.count(id) == 0) {
                engine::logWarning("saved formation entry %s:%s dropped", slotText.c_str(),
                                   idText->getCString());
                continue;
            }
            m_attackingFellow[slot] = id;
        }
    }

    if (const String* text = textFor(dictionary, Key::fieldLevel)) {
        m_fieldLevel = wholeNumber(text->getString());
    }
    // Field levels start at 1; this also covers a text that wholeNumber turned into 0.
    if (m_fieldLevel < 1) {
        m_fieldLevel = 1;
    }
    // Lowers the level only if the table has entries and the level lies above them all: with a
    // highest level of 100, a saved 130 becomes 100. A gap inside the table is left alone, and an
    // empty table imposes no limit.
    if (int highest = highestLevel(tables->getFieldDictionary());
        highest > 0 && m_fieldLevel > highest && !tables->modelForFieldLevel(m_fieldLevel)) {
        engine::logWarning("saved field level %d is beyond the field table; read as %d", m_fieldLevel,
                           highest);
        m_fieldLevel = highest;
    }
    if (const String* text = textFor(dictionary, Key::stopCountDownValue)) {
        m_stopCountDownValue = wholeNumber(text->getString());
    }
    // getPlayedTimeFromStartTo subtracts this value, so a negative one would add to the time
    // played: -60 would cost the player a minute.
    if (m_stopCountDownValue < 0) {
        m_stopCountDownValue = 0;
    }
    if (const String* text = textFor(dictionary, Key::numOfStoneAppear)) {
        m_numOfStoneAppear = wholeNumber(text->getString());
    }
    if (const String* text = textFor(dictionary, Key::fullFillCoin)) {
        // Only "true" changes the flag; any other text leaves it at its initial value.
        if (text->isEqual("true")) {
            m_fullFillCoin = true;
        }
    }
    if (auto* marks = dictionary->objectForKeyAs<Dictionary>(Key::newMonsterMark)) {
        m_newMonsterMark = marks;
    }
    if (const String* text = textFor(dictionary, Key::lastShareTwitterDay)) {
        m_lastShareTwitterDay = wholeNumber(text->getString());
    }

    // Placed after all the loading steps so that the speed is worked out from the loaded state and
    // not from initial values.
    updateBaseIncreaseEXPSpeed();
    return true;
}

// ---- Saving and loading ------------------------------------------------------------------------

bool UserDataModel::saveToFile(const std::string& name, bool inBackground)
{
    // Everything the writer needs goes into this one object. The text is finished before any
    // hand-over, so the saving thread does not read the model while the game goes on changing it.
    SavedGameStore::Save save;
    save.path = savedFilePath(name);
    // The record is only turned into text here, so it may share the records kept from the last save.
    save.text = JSONUtils::JSONStringFromParamsDictionary(buildRecord(true).get());
    // These calls come after buildRecord has passed every coin, soldier and enemy through
    // recordFor, and close that round for the three stores.
    m_savedSoldierRecords.finishSave();
    m_savedCoinRecords.finishSave();
    m_savedEnemyRecords.finishSave();
    // Numbered once the text is complete, so that successive saves carry their numbers in the
    // order their records were built.
    save.sequence = SavedGameStore::nextSequence();
    // The start time tells the store which game the save belongs to; createFromFile reports the
    // start time of a loaded record in the same way.
    save.game = m_startTime;

    if (!inBackground) {
        // A background save still waiting holds an older record: this one replaces it.
        SavedGameStore::dropPending();
        // Waits for a write or load that already holds the lock. Dropping the pending save does
        // not stop one being written, so the lock keeps the two writes apart.
        std::lock_guard<std::mutex> lock(saveMutex());
        return SavedGameStore::write(save);
    }
    // The saving thread enciphers and writes; the main thread's part ends here.
    SavedGameStore::submit(std::move(save));
    // For a background save, true means only that the save was handed over; the outcome of the
    // write is known only for a foreground save.
    return true;
}

bool UserDataModel::claimSaveFolder(const std::string& name, std::string& message)
{
    return SavedGameStore::claimFolderOf(savedFilePath(name), message);
}

// The argument is a whole Save allocated with new, despite the parameter's name. This function
// takes ownership and frees it on return, so the caller must not use or delete it afterwards.
void* UserDataModel::saveToFileThread(void* textCopy)
{
    std::unique_ptr<SavedGameStore::Save> save(static_cast<SavedGameStore::Save*>(textCopy));
    std::lock_guard<std::mutex> lock(saveMutex());
    SavedGameStore::write(*save);
    return nullptr;
}

// Returns null when the store found nothing it could load. The lock is held for the whole load, so
// no save made under it can replace the file halfway through reading.
RefPtr<UserDataModel> UserDataModel::createFromFile(const std::string& name, std::string* keptAs)
{
    std::string path = savedFilePath(name);
    RefPtr<UserDataModel> loaded;
    std::lock_guard<std::mutex> lock(saveMutex());
    SavedGameStore::LoadedFrom from = SavedGameStore::load(
        path,
        [&loaded](Dictionary* record, std::int64_t& game) {
            // A new model is made for each record offered, so values half filled in from a refused
            // record are thrown away with it. adopt takes over the reference that new created
            // instead of adding a second one.
            auto model = RefPtr<UserDataModel>::adopt(new UserDataModel());
            if (!model->init(record)) {
                return false;
            }
            // Reached only after init succeeded, so neither the game number nor the result is set
            // from a refused record.
            game = model->getStartTime();
            loaded = model;
            return true;
        },
        keptAs);
    return from == SavedGameStore::LoadedFrom::Nothing ? nullptr : loaded;
}
