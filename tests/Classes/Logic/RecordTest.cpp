/*
 * Checks that a game state survives the way from saved record to UserDataModel and back, and that
 * damaged records and files are handled by fixed rules. The tests start from the sample record,
 * build a model with fromRecord, and compare its getters or the JSON text of toDictionary, where
 * key order and number format count as much as values. Tables of cases edit a fresh record, load
 * it and check the model. The file tests go through saveToFile and createFromFile, and also look
 * at the enciphered file, the previous copy beside it and the files moved aside.
 */
#include "RecordTestSupport.h"
#include "Storage/Cryptor.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

using namespace engine;
using recordsamples::makeRecord;
using recordsamples::pairs;
using recordsamples::text;
using recordtest::fromRecord;
using recordtest::RecordTest;
using recordtest::throughText;
namespace fs = std::filesystem;

namespace {

TEST_F(RecordTest, AFullRecordReadsBackAndIsWrittenAgainByteForByte)
{
    // The record becomes text before it is loaded, and that text is kept: the last line of the
    // test compares it with what the model writes, so a key in another place or a number with
    // other decimals fails even if the getters agree.
    auto record = makeRecord();
    std::string written = JSONUtils::JSONStringFromParamsDictionary(record);
    auto model = fromRecord(JSONUtils::dictionaryFromString(written));
    ASSERT_NE(model, nullptr);

    EXPECT_EQ(model->getCoin(), 123456789);
    EXPECT_EQ(model->getTotalCoinAllTime(), 987654321);
    EXPECT_EQ(model->getEXP(), 1234.56789);
    EXPECT_EQ(model->getLastCalculateTime(), 1700000300000.0);
    EXPECT_EQ(model->getLastCreateCoinTime(), 1700000300123.0);
    EXPECT_EQ(model->getStartTime(), recordsamples::kStartSeconds);
    EXPECT_TRUE(model->getIsAlive());
    EXPECT_EQ(model->getLastDiedTime(), 0.0);
    EXPECT_EQ(model->getTrialLevel(), 3);
    EXPECT_EQ(model->getFieldLevel(), 2);
    EXPECT_EQ(model->getStopCountDownValue(), 3600);
    EXPECT_EQ(model->getNumOfStoneAppear(), 4);
    EXPECT_TRUE(model->getFullFillCoin());
    EXPECT_EQ(model->getKilledBossLevel(), 1);
    EXPECT_EQ(model->getLastShareTwitterDay(), 19675);
    EXPECT_EQ(model->getLastTreasureTime(), 1700000250000.0);
    EXPECT_EQ(model->getNextTreasureTime(), 1700000850000.0);
    // The five stones hold five different values, so two colours swapped between their keys would
    // show here.
    EXPECT_EQ((std::vector<int>{model->getStoneRed(), model->getStoneBlue(), model->getStoneGreen(),
                                model->getStoneYellow(), model->getStoneSpecial()}),
              (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(model->getUserFellows().size(), 5u);
    ASSERT_NE(model->getSoldier(2), nullptr);
    // The sample gives soldier number i the level 1 + (i * 7) % 10; id 2 is number 1, hence 1 + 7
    // = 8.
    EXPECT_EQ(model->getSoldier(2)->getLevel(), 8);
    // Levels of fellows, special attacks and monsters: 1 + 8 + 5 + 2 + 9.
    EXPECT_EQ(model->getNumOfLevelFeelow(), 25);
    ASSERT_NE(model->getItem(1), nullptr);
    EXPECT_EQ(model->getItem(1)->getBoughtTime(), 1700000100000.0);
    EXPECT_EQ(model->getCoinsInScreenValue(),
              (std::vector<CoinStruct>{{30, CoinType::Gold}, {3, CoinType::Blue}}));
    ASSERT_EQ(model->getEnemyInScreen().size(), 8u);
    // The constructor starts currentEXP at the full exp, here 2007, while the sample's last enemy
    // is already worn down to 1500 + 7, so the field is set by hand before the comparison.
    EnemyStruct last(2007, EnemyType::Normal, 1700000200007.0, 7);
    last.currentEXP = 1507;
    EXPECT_EQ(model->getEnemyInScreen()[7], last);
    EXPECT_EQ(model->getAttackingFellow(), (std::map<int, int>{{0, 1}, {1, 2}, {2, 3}}));
    ASSERT_NE(model->getRareEnemyTime(), nullptr);
    EXPECT_EQ(model->getRareEnemyTime()->count(), 4u);
    ASSERT_NE(model->getNewMonsterMark(), nullptr);
    EXPECT_EQ(model->getNewMonsterMark()->stringForKey("2001"), "0");

    EXPECT_EQ(JSONUtils::JSONStringFromParamsDictionary(model->toDictionary()), written);
}

// Covers the rounding rules of the writers: the player's EXP has six decimals, while enemy EXP,
// birth times and item times lose their fraction.
TEST_F(RecordTest, NumbersAreWrittenInTheirFormats)
{
    auto record = makeRecord();
    // The text has five decimals where the game writes six. It reads as the same number, and
    // writing it again restores the usual form, so equal values do not imply equal text for a
    // record that the game did not write itself.
    record->setObject(text("1234.56789"), "ce245524765841225");
    auto model = fromRecord(record);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getEXP(), 1234.56789);
    auto written = model->toDictionary();
    EXPECT_EQ(written->stringForKey("ce245524765841225"), "1234.567890");
    EXPECT_EQ(fromRecord(throughText(written))->getEXP(), 1234.56789);

    // An enemy's EXP is written as its whole part.
    EnemyStruct enemy(20.9, EnemyType::Rare, 1700000000123.75, 42);
    auto saved = enemy.toDictionary();
    EXPECT_EQ(JSONUtils::JSONStringFromParamsDictionary(saved),
              R"({"exp":"20","type":"2","currentEXP":"20","time_born":"1700000000123","id":"42"})");
    // The fraction is gone for good: 20.9 was written as 20 and reads back as 20.0, so an enemy
    // equals its saved form only if its EXP and birth time were whole.
    EnemyStruct back(saved.get());
    EXPECT_EQ(back.exp, 20.0);
    EXPECT_EQ(back.type, EnemyType::Rare);
    EXPECT_EQ(back.id, 42u);

    EXPECT_EQ(JSONUtils::JSONStringFromParamsDictionary(CoinStruct(77, CoinType::Yellow).toDictionary()),
              R"({"value":"77","type":"4"})");
    EXPECT_EQ(JSONUtils::JSONStringFromParamsDictionary(UserSoldierModel::create(3, 12)->toDictionary()),
              R"({"id":"3","level":"12"})");
    // Both times are cut, not rounded: 1700000000999.9 becomes 1700000000999 and 61000.5 becomes
    // 61000.
    auto item = UserItemModel::create(2, 1700000000999.9);
    item->updateUsedTime(61000.5);
    EXPECT_EQ(JSONUtils::JSONStringFromParamsDictionary(item->toDictionary()),
              R"({"item_id":"2","buy_time":"1700000000999","used_time":"61000"})");
}

// Shows how the nested types differ on bad input. A soldier is refused without a usable level, an
// item without one of its keys, while enemies and coins are constructed regardless and fall back
// to zero values.
TEST_F(RecordTest, NestedRecordsRefuseOrZeroWhatIsMalformed)
{
    // One id and level pair for UserSoldierModel::create. A null text leaves the key out of the
    // dictionary; expectedID matters just where made is true.
    struct SoldierCase {
        const char* id;
        const char* level;
        bool made;
        int expectedID;
    };
    // A level must be a whole number of at least 1, and "2a" is refused rather than read as 2. The
    // id is treated more mildly: it has to be present, but "x" reads as 0 and the soldier is still
    // made, so whoever loads a list must deal with id 0.
    const SoldierCase soldiers[] = {
        {"3", "1", true, 3}, {"3", "0", false, 0}, {"3", "-1", false, 0},    {"3", "2a", false, 0},
        {"x", "3", true, 0}, {"3", "", false, 0},  {nullptr, "3", false, 0}, {"3", nullptr, false, 0},
    };
    for (const auto& c : soldiers) {
        auto d = Dictionary::create();
        if (c.id) {
            d->setObject(text(c.id), "id");
        }
        if (c.level) {
            d->setObject(text(c.level), "level");
        }
        auto soldier = UserSoldierModel::create(d.get());
        EXPECT_EQ(soldier != nullptr, c.made) << (c.id ? c.id : "-") << "/" << (c.level ? c.level : "-");
        if (soldier) {
            EXPECT_EQ(soldier->getID(), c.expectedID);
        }
    }
    // Levels stored as numbers rather than texts count as missing.
    auto numeric = Dictionary::create();
    numeric->setObject(Integer::create(3), "id");
    numeric->setObject(Integer::create(3), "level");
    EXPECT_EQ(UserSoldierModel::create(numeric.get()), nullptr);

    UserItemModel item;
    // Without used_time the item is refused, but with the unreadable "x" it loads and the time
    // becomes 0: the key must be there, its content may be bad.
    EXPECT_FALSE(item.init(pairs({{"item_id", "1"}, {"buy_time", "5"}}).get()));
    EXPECT_TRUE(item.init(pairs({{"item_id", "1"}, {"buy_time", "5"}, {"used_time", "x"}}).get()));
    EXPECT_EQ(item.getUsedTime(), 0.0);

    // The negative exp and the exponent form "1e3" both give 0, not -5 or 1000. With no currentEXP
    // left the enemy is not alive, and the absent id reads as 0.
    EnemyStruct enemy(pairs({{"exp", "-5"}, {"type", "1"}, {"currentEXP", "1e3"}, {"time_born", "7"}}).get());
    EXPECT_EQ(enemy.exp, 0.0);
    EXPECT_EQ(enemy.currentEXP, 0.0);
    EXPECT_EQ(enemy.timeBorn, 7.0);
    EXPECT_EQ(enemy.id, 0u);
    EXPECT_FALSE(enemy.isAlive());
    // "12x" gives 0, not the leading 12, and an absent type falls back to gold. Such a coin of
    // value 0 is dropped when a whole record is loaded.
    CoinStruct coin(pairs({{"value", "12x"}}).get());
    EXPECT_EQ(coin.value, 0);
    EXPECT_EQ(coin.type, CoinType::Gold);
}

using Mutation = std::function<void(Dictionary&)>;
using Check = std::function<void(const UserDataModel&)>;

// One way to spoil the sample record and what must come of it. The name appears in the trace of a
// failure, mutate edits the record in place, and check looks at the loaded model.
struct MalformedCase {
    const char* name;
    Mutation mutate;
    // Null when the record must be refused.
    Check check;
};

// Builds an array of equal gold coins, for cases about how many coins load or which values are
// dropped.
RefPtr<Array> coinArray(int count, const char* value)
{
    auto coins = Array::create();
    for (int i = 0; i < count; ++i) {
        coins->addObject(pairs({{"value", value}, {"type", "0"}}));
    }
    return coins;
}

// Separates the two outcomes of a bad record: it is refused when a required key is absent or of
// the wrong kind, and otherwise loads with a fallback for the bad value. Content that cannot be
// read does not refuse the record even under a required key, as the cases for EXP, gold and the
// clocks show.
TEST_F(RecordTest, MalformedRecordsFallBackOrAreRefused)
{
    // A record without one of these seven keys, or with an array in place of the text, gives no
    // model at all.
    const char* required[] = {"co2010.5412546587453158", "tcoi2398472389467",    "ce245524765841225",
                              "lct1545346584125687468",  "st246541256120110455", "al2165465312545",
                              "di1204565346870.1324"};
    std::vector<MalformedCase> cases;
    // Adds two refusal cases for each key, fourteen in all. The lambdas take key by value, because
    // they run long after this loop variable has gone.
    for (const char* key : required) {
        cases.push_back({key, [key](Dictionary& r) { r.removeObjectForKey(key); }, nullptr});
        cases.push_back({key, [key](Dictionary& r) { r.setObject(Array::create(), key); }, nullptr});
    }
    // The fixture's clock in milliseconds, half an hour after the sample's start. Enemies that the
    // load itself creates must carry this as their birth time.
    const auto nowMs = static_cast<double>(recordsamples::kStartSeconds + 1800) * 1000.0;
    cases.insert(
        cases.end(),
        {
            {"field level 0 loads as 1",
             [](Dictionary& r) { r.setObject(text("0"), "f23168974514878451212"); },
             [](const UserDataModel& m) { EXPECT_EQ(m.getFieldLevel(), 1); }},
            {"field level -3 loads as 1",
             [](Dictionary& r) { r.setObject(text("-3"), "f23168974514878451212"); },
             [](const UserDataModel& m) { EXPECT_EQ(m.getFieldLevel(), 1); }},
            {"negative stop clock loads as 0",
             [](Dictionary& r) { r.setObject(text("-5"), "stopcountdownvalue"); },
             [](const UserDataModel& m) { EXPECT_EQ(m.getStopCountDownValue(), 0); }},
            {"30 coins load as 25",
             [](Dictionary& r) { r.setObject(coinArray(30, "10"), "cis314469841432143686"); },
             [](const UserDataModel& m) { EXPECT_EQ(m.getCoinsInScreenValue().size(), 25u); }},
            {"coins of value 0 are dropped",
             [](Dictionary& r) {
                 // Six entries of which one may stay: three have value 0, one has the unknown type
                 // 9 and one is a text instead of a dictionary. The good coin stands in the
                 // middle, so a load that stopped at the first bad entry would lose it.
                 auto coins = coinArray(3, "0");
                 coins->addObject(pairs({{"value", "9"}, {"type", "0"}}));
                 coins->addObject(pairs({{"value", "9"}, {"type", "9"}}));
                 coins->addObject(text("not a coin"));
                 r.setObject(coins, "cis314469841432143686");
             },
             [](const UserDataModel& m) {
                 EXPECT_EQ(m.getCoinsInScreenValue(), (std::vector<CoinStruct>{{9, CoinType::Gold}}));
             }},
            {"an empty rare schedule gets a new one and 8 more enemies, numbered on from the kept ones",
             [](Dictionary& r) { r.setObject(Array::create(), "ret23165412567587"); },
             [nowMs](const UserDataModel& m) {
                 ASSERT_NE(m.getRareEnemyTime(), nullptr);
                 EXPECT_GT(m.getRareEnemyTime()->count(), 0u);
                 auto enemies = m.getEnemyInScreen();
                 // The sample's 8 enemies stay in front and 8 new ones follow, 16 in all. New ids
                 // go on from the highest kept one, so they run from 8 to 15 and none occurs
                 // twice.
                 ASSERT_EQ(enemies.size(), 16u);
                 for (int i = 0; i < 8; ++i) {
                     EXPECT_EQ(enemies[8 + i].id, static_cast<std::uint32_t>(8 + i))
                         << "ids 0-7 are kept ones";
                     EXPECT_EQ(enemies[8 + i].type, EnemyType::Normal);
                     EXPECT_EQ(enemies[8 + i].timeBorn, nowMs);
                     EXPECT_GE(enemies[8 + i].exp, 20.0);
                 }
             }},
            {"a missing rare schedule likewise",
             [](Dictionary& r) {
                 // With the enemies removed as well there is nothing to number on from, so the 8
                 // new ones start at id 0.
                 r.removeObjectForKey("ret23165412567587");
                 r.removeObjectForKey("en2.169876134241015");
             },
             [](const UserDataModel& m) {
                 ASSERT_NE(m.getRareEnemyTime(), nullptr);
                 EXPECT_GT(m.getRareEnemyTime()->count(), 0u);
                 auto enemies = m.getEnemyInScreen();
                 ASSERT_EQ(enemies.size(), 8u);
                 for (int i = 0; i < 8; ++i) {
                     EXPECT_EQ(enemies[i].id, static_cast<std::uint32_t>(i));
                 }
             }},
            {"a bad soldier entry is skipped, the others load",
             [](Dictionary& r) {
                 // Four entries fail for different reasons: a level that is no number, an id with
                 // no soldier in the tables, an id that reads as 0, and a text instead of a
                 // dictionary. Ids 2 and 3 remain, with levels 4 + 6 = 10.
                 auto soldiers = Array::create();
                 soldiers->addObject(pairs({{"id", "1"}, {"level", "2a"}}));
                 soldiers->addObject(pairs({{"id", "2"}, {"level", "4"}}));
                 soldiers->addObject(pairs({{"id", "999"}, {"level", "4"}}));
                 soldiers->addObject(pairs({{"id", "x"}, {"level", "4"}}));
                 soldiers->addObject(text("3"));
                 soldiers->addObject(pairs({{"id", "3"}, {"level", "6"}}));
                 r.setObject(soldiers, "he2541455845346574557");
             },
             [](const UserDataModel& m) {
                 EXPECT_EQ(m.getUserFellows().size(), 2u);
                 EXPECT_EQ(m.getSoldier(1), nullptr);
                 ASSERT_NE(m.getSoldier(3), nullptr);
                 EXPECT_EQ(m.getSoldier(3)->getLevel(), 6);
                 EXPECT_EQ(m.getNumOfLevelFeelow(), 10);
                 // The formation keeps only soldiers that are owned.
                 EXPECT_EQ(m.getAttackingFellow(), (std::map<int, int>{{1, 2}, {2, 3}}));
             }},
            {"an EXP that overflows to infinity is not a number",
             [](Dictionary& r) { r.setObject(text("1e999"), "ce245524765841225"); },
             [](const UserDataModel& m) { EXPECT_EQ(m.getEXP(), 0.0); }},
            {"NaN is not a number", [](Dictionary& r) { r.setObject(text("nan"), "ce245524765841225"); },
             [](const UserDataModel& m) { EXPECT_EQ(m.getEXP(), 0.0); }},
            {"inf clocks are not numbers",
             [](Dictionary& r) {
                 // The first of these clocks is under a required key. It is present as text, so
                 // the record loads and just the value falls back to 0.
                 r.setObject(text("inf"), "lct1545346584125687468");
                 r.setObject(text("-inf"), "ltt1245452356435135");
             },
             [](const UserDataModel& m) {
                 EXPECT_EQ(m.getLastCalculateTime(), 0.0);
                 EXPECT_EQ(m.getLastTreasureTime(), 0.0);
             }},
            {"text after a number",
             [](Dictionary& r) { r.setObject(text("12abc"), "co2010.5412546587453158"); },
             [](const UserDataModel& m) { EXPECT_EQ(m.getCoin(), 0); }},
            {"a negative gold text",
             [](Dictionary& r) { r.setObject(text("-5"), "co2010.5412546587453158"); },
             [](const UserDataModel& m) { EXPECT_EQ(m.getCoin(), 0); }},
            {"alive only for the text true",
             [](Dictionary& r) { r.setObject(text("TRUE"), "al2165465312545"); },
             [](const UserDataModel& m) { EXPECT_FALSE(m.getIsAlive()); }},
            {"a trial level without a row loads as 1",
             [](Dictionary& r) { r.setObject(text("99"), "tl258735476843254357"); },
             [](const UserDataModel& m) { EXPECT_EQ(m.getTrialLevel(), 1); }},
            {"enemies that are not alive are dropped",
             [](Dictionary& r) {
                 // Each of the first three enemies has one fault: type 0, no currentEXP left, or
                 // the unknown type 7. The fourth is sound and keeps its own id 3, although it is
                 // now first in the list.
                 auto enemies = Array::create();
                 enemies->addObject(
                     pairs({{"exp", "5"}, {"type", "0"}, {"currentEXP", "5"}, {"time_born", "9"}}));
                 enemies->addObject(
                     pairs({{"exp", "5"}, {"type", "1"}, {"currentEXP", "0"}, {"time_born", "9"}}));
                 enemies->addObject(
                     pairs({{"exp", "5"}, {"type", "7"}, {"currentEXP", "5"}, {"time_born", "9"}}));
                 enemies->addObject(pairs(
                     {{"exp", "5"}, {"type", "2"}, {"currentEXP", "5"}, {"time_born", "9"}, {"id", "3"}}));
                 r.setObject(enemies, "en2.169876134241015");
             },
             [](const UserDataModel& m) {
                 ASSERT_EQ(m.getEnemyInScreen().size(), 1u);
                 EXPECT_EQ(m.getEnemyInScreen()[0].type, EnemyType::Rare);
                 EXPECT_EQ(m.getEnemyInScreen()[0].id, 3u);
             }},
            {"formation entries outside the six slots or of other kinds are dropped",
             [](Dictionary& r) {
                 // Slots run from 0 to 5, so 6 and -1 fall outside, and the entry for slot 1 is a
                 // number object where a text is expected. The result depends on order: "x" comes
                 // after "0", so its soldier is the one that stays in slot 0.
                 auto formation = pairs({{"0", "3"}, {"6", "2"}, {"-1", "1"}, {"x", "1"}});
                 formation->setObject(Integer::create(1), "1");
                 r.setObject(formation, "af246876516876510");
             },
             [](const UserDataModel& m) {
                 // "x" reads as slot 0 (not a whole number) and replaces 3 there.
                 EXPECT_EQ(m.getAttackingFellow(), (std::map<int, int>{{0, 1}}));
             }},
            {"an optional key of the wrong kind counts as missing",
             [](Dictionary& r) {
                 // A dictionary in place of the trial level gives the default 1, and a text in
                 // place of the soldier list gives no soldiers. The formation is intact in the
                 // record but ends up empty, since none of its soldiers is owned.
                 r.setObject(pairs({{"a", "1"}}), "tl258735476843254357");
                 r.setObject(text("not an array"), "he2541455845346574557");
             },
             [](const UserDataModel& m) {
                 EXPECT_EQ(m.getTrialLevel(), 1);
                 EXPECT_TRUE(m.getUserFellows().empty());
                 EXPECT_TRUE(m.getAttackingFellow().empty());
             }},
        });
    EXPECT_EQ(fromRecord(nullptr), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case keeps one mutation from leaking into the next.
        auto record = makeRecord();
        c.mutate(*record);
        auto model = fromRecord(throughText(record));
        if (!c.check) {
            EXPECT_EQ(model, nullptr);
            continue;
        }
        ASSERT_NE(model, nullptr);
        // A failed ASSERT inside a check leaves just that lambda, so the remaining cases still
        // run; the ASSERT on the line above ends the whole test.
        c.check(*model);
    }
}

// The last argument of saveToFile chooses the mode: with false the file can be read as soon as the
// call returns, with true the save must be waited for. Both must load to the same text.
TEST_F(RecordTest, SavesInBothModesAndLoadsTheSameState)
{
    auto model = fromRecord(makeRecord());
    ASSERT_NE(model, nullptr);
    std::string expected = JSONUtils::JSONStringFromParamsDictionary(model->toDictionary());

    EXPECT_EQ(UserDataModel::createFromFile("user-data.dat"), nullptr) << "no file yet";
    ASSERT_TRUE(model->saveToFile("user-data.dat", false));
    // The file is the enciphered JSON text, opened by its digest, and nothing else.
    std::string sealed = SavedGameStore::seal(expected);
    EXPECT_EQ(sealed.substr(0, 11), "{\"sha256\":\"");
    EXPECT_EQ(sealed.substr(11, 64), Cryptor::sha256Hex(expected));
    EXPECT_EQ(sealed.substr(11 + 64), "\"," + expected.substr(1));
    EXPECT_EQ(Cryptor::decryptAES128FromFile(SavedGameStore::getPassword(), savedPath().c_str()), sealed);
    // AES works in blocks of 16 bytes, so the size is rounded up to the next multiple: 100 bytes
    // take 112, while 96 stay 96 with no extra block.
    EXPECT_EQ(fs::file_size(savedPath()), 16 * ((sealed.size() + 15) / 16));
    auto loaded = UserDataModel::createFromFile("user-data.dat");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(JSONUtils::JSONStringFromParamsDictionary(loaded->toDictionary()), expected);

    loaded->addEXP(1000);
    std::string changed = JSONUtils::JSONStringFromParamsDictionary(loaded->toDictionary());
    // The count must be read before the save starts. If the save finished first, the count would
    // already include it and the wait for one more would run into its 30 second limit.
    std::uint64_t finished = SavedGameStore::getFinishedCount();
    ASSERT_TRUE(loaded->saveToFile("user-data.dat", true));
    ASSERT_TRUE(SavedGameStore::waitForFinished(finished + 1, 30.0));
    auto again = UserDataModel::createFromFile("user-data.dat");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(JSONUtils::JSONStringFromParamsDictionary(again->toDictionary()), changed);
    // The save it replaced is kept beside it.
    EXPECT_EQ(Cryptor::decryptAES128FromFile(SavedGameStore::getPassword(),
                                             SavedGameStore::getPreviousPath(savedPath()).c_str()),
              sealed);
}

TEST_F(RecordTest, EverySaveWritesTheStateOfItsMomentWhateverChangedSinceTheLastOne)
{
    // Saves reuse the nested records of the previous save where nothing changed; each saved file
    // must still be exactly the record of the state at that moment.
    auto model = fromRecord(makeRecord());
    ASSERT_NE(model, nullptr);
    // Saves and returns the deciphered file. It uses EXPECT because ASSERT needs a function
    // without a return value.
    auto savedText = [&] {
        EXPECT_TRUE(model->saveToFile("user-data.dat", false));
        return Cryptor::decryptAES128FromFile(SavedGameStore::getPassword(), savedPath().c_str());
    };
    auto current = [&] { return JSONUtils::JSONStringFromParamsDictionary(model->toDictionary()); };
    // The changes act on the same model one after another, so each starts from the state and the
    // reusable records that the earlier ones left. They run in this order, beginning with no
    // change at all.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a soldier levels up", [&] { model->getSoldier(2)->upLevel(); }},
        {"the first coin is picked up",
         [&] {
             auto coins = model->getCoinsInScreenValue();
             ASSERT_FALSE(coins.empty());
             model->addCoin(coins.front().value, coins.front().type);
         }},
        {"two equal coins appear",
         [&] {
             // The two coins have the same value and type, and both must reach the file; reuse
             // that took them for one would write too few.
             model->addCoinToScreen(30, CoinType::Gold);
             model->addCoinToScreen(30, CoinType::Gold);
         }},
        {"the front enemy takes a hit",
         [&] {
             std::vector<EnemyStruct> appeared, died;
             model->decreaseEXPInEnemy(5, appeared, died);
         }},
        {"the front enemy dies",
         [&] {
             std::vector<EnemyStruct> appeared, died;
             // 1e9 is far more than the 1500 currentEXP the sample's front enemy starts with, so
             // this hit surely kills it.
             model->decreaseEXPInEnemy(1e9, appeared, died);
         }},
        {"EXP is earned", [&] { model->addEXP(1000); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        // The expected text is made from the model after the change and before the save. The
        // second save then has nothing new to write and must still produce the same complete file.
        std::string expected = SavedGameStore::seal(current());
        EXPECT_EQ(savedText(), expected);
        EXPECT_EQ(savedText(), expected) << "saved twice in a row";
    }
}

// Follows one game through damage, recovery, reset and damage again. The previous copy is a
// fallback for the same game, so the first save after a reset has to remove it.
TEST_F(RecordTest, ADamagedSaveFallsBackToThePreviousOneButAResetGameNeverComesBack)
{
    auto model = fromRecord(makeRecord());
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->saveToFile("user-data.dat", false));
    model->addEXP(1);
    // The second save turns the first into the previous copy. They differ by 1 EXP, so loading
    // 1234.56789 below proves which one was read.
    ASSERT_TRUE(model->saveToFile("user-data.dat", false));

    // Damage the current save: the previous one loads, with one line saying so.
    quilltest::writeFile(savedPath(), "garbage that is no saved game..");
    {
        quilltest::LogCapture log;
        auto loaded = UserDataModel::createFromFile("user-data.dat");
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->getEXP(), 1234.56789);
        EXPECT_TRUE(log.contains("loaded the previous save"));
        // Play goes on from the restored state, not from the model whose last save was damaged.
        model = loaded;
    }

    // Save twice more (so a previous copy exists), then reset: the copy goes with the old game.
    model->addEXP(5);
    ASSERT_TRUE(model->saveToFile("user-data.dat", false));
    ASSERT_TRUE(model->saveToFile("user-data.dat", false));
    ASSERT_TRUE(fs::exists(SavedGameStore::getPreviousPath(savedPath())));
    // The reset changes the model in memory; the old copy disappears with the save that follows.
    model->resetData();
    ASSERT_TRUE(model->saveToFile("user-data.dat", false));
    EXPECT_FALSE(fs::exists(SavedGameStore::getPreviousPath(savedPath())));

    // A damaged save after the reset starts a fresh game; the old game is not restored, and the
    // unreadable file is moved aside rather than destroyed.
    quilltest::writeFile(savedPath(), "damaged again, no saved game here");
    quilltest::LogCapture log;
    EXPECT_EQ(UserDataModel::createFromFile("user-data.dat"), nullptr);
    EXPECT_TRUE(log.contains("starting a new game"));
    EXPECT_FALSE(fs::exists(savedPath()));
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(m_dir.path())) {
        // Searching with rfind from position 0 tests whether the name starts with this text; what
        // follows the prefix is left open.
        if (entry.path().filename().string().rfind("user-data.dat.bin.unreadable-", 0) == 0) {
            ++aside;
            // A directory is listed in no fixed order, so either damaged text is accepted for each
            // file.
            EXPECT_EQ(quilltest::readFile(entry.path().string()).substr(0, 7) == "garbage" ||
                          quilltest::readFile(entry.path().string()).substr(0, 7) == "damaged",
                      true);
        }
    }
    // Two files, one from each round of damage: the first was also moved aside, although that load
    // succeeded from the previous copy.
    EXPECT_EQ(aside, 2);
}

TEST_F(RecordTest, AFailedSaveIsLoggedAndTheNextSaveSucceeds)
{
    auto model = fromRecord(makeRecord());
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->saveToFile("user-data.dat", false));
    std::string before = quilltest::readFile(savedPath());
    // A file size limit (as a full disk would) makes the write fail part way.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    // Just the soft limit is lowered, so it can be raised again later without special rights. The
    // digest and its opening alone take 75 bytes, so 64 is too few for any sealed save.
    small.rlim_cur = 64;
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error instead, so this must come before the limit is set.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    model->addEXP(1);
    {
        quilltest::LogCapture log;
        EXPECT_FALSE(model->saveToFile("user-data.dat", false));
        EXPECT_EQ(log.count(), 1u);
        // The failed write must not touch the good save: the file still has its old bytes.
        EXPECT_EQ(quilltest::readFile(savedPath()), before);
    }
    // The limit applies to the whole process, so it has to be lifted before the next save and
    // before other tests write files.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_TRUE(model->saveToFile("user-data.dat", false));
    // The 1 EXP earned before the failed save was still in the model, so the next save carries it:
    // 1234.56789 + 1.
    EXPECT_EQ(UserDataModel::createFromFile("user-data.dat")->getEXP(), 1235.56789);
}

} // namespace

namespace {

using engine::Array;
using engine::Dictionary;

// Values a damaged or edited record holds beyond what the rules can reach load within range, each
// with a line in the log.
TEST_F(RecordTest, OutOfRangeValuesLoadInRangeWithALogLine)
{
    // Builds a large array by calling make with each index from 0 to count - 1.
    auto manyOf = [](int count, const std::function<engine::RefPtr<Dictionary>(int)>& make) {
        auto array = Array::create();
        for (int i = 0; i < count; ++i) {
            array->addObject(make(i));
        }
        return array;
    };
    struct Case {
        const char* name;
        std::function<void(Dictionary&)> edit;
        std::function<void(const UserDataModel&)> check;
    };
    // The values here are well formed but out of range, and load as the nearest permitted value or
    // as 0. The all-time gold text is 2^64 - 1, the unsigned form of -1, and becomes 0 rather than
    // a huge sum.
    const Case cases[] = {
        {"negative EXP",
         [](Dictionary& r) { r.setObject(recordsamples::text("-5.000000"), "ce245524765841225"); },
         [](const UserDataModel& m) { EXPECT_EQ(m.getEXP(), 0.0); }},
        {"all-time gold of -1 written unsigned",
         [](Dictionary& r) { r.setObject(recordsamples::text("18446744073709551615"), "tcoi2398472389467"); },
         [](const UserDataModel& m) { EXPECT_EQ(m.getTotalCoinAllTime(), 0); }},
        {"field level 999999",
         [](Dictionary& r) { r.setObject(recordsamples::text("999999"), "f23168974514878451212"); },
         [](const UserDataModel& m) {
             // 3 is the highest field level in the sample tables, and the level chosen must have a
             // row there.
             EXPECT_EQ(m.getFieldLevel(), 3);
             EXPECT_NE(ModelManager::sharedManager()->modelForFieldLevel(m.getFieldLevel()), nullptr);
         }},
        {"a soldier beyond its levels",
         [](Dictionary& r) {
             // The array is edited inside the record. Soldier 1002 is not among the sample's five,
             // so this entry does not compete with another of the same id.
             auto* soldiers = r.objectForKeyAs<Array>("he2541455845346574557");
             soldiers->addObject(recordsamples::pairs({{"id", "1002"}, {"level", "999"}}));
         },
         [](const UserDataModel& m) {
             int most = ModelManager::sharedManager()->modelForSoldier(1002)->getMaxLevel();
             ASSERT_NE(m.getSoldier(1002), nullptr);
             EXPECT_EQ(m.getSoldier(1002)->getLevel(), most);
         }},
        {"300,000 enemies",
         [&](Dictionary& r) {
             // All these enemies are alive and have ids of their own, so the cut to 14 comes from
             // their number alone.
             r.setObject(manyOf(300000,
                                [](int i) {
                                    return recordsamples::pairs({{"exp", "20"},
                                                                 {"type", "1"},
                                                                 {"currentEXP", "20"},
                                                                 {"time_born", "1700000200000"},
                                                                 {"id", std::to_string(i)}});
                                }),
                         "en2.169876134241015");
         },
         [](const UserDataModel& m) { EXPECT_EQ(m.getEnemyInScreen().size(), 14u); }},
        {"a million coins",
         [&](Dictionary& r) {
             // Gold coins and stones alternate, 500,000 of each, because the two have separate
             // limits: 25 coins and 5 stones stay, 30 entries together.
             r.setObject(manyOf(1000000,
                                [](int i) {
                                    bool stone = i % 2 == 1;
                                    return recordsamples::pairs(
                                        {{"value", stone ? "3" : "30"}, {"type", stone ? "3" : "0"}});
                                }),
                         "cis314469841432143686");
         },
         [](const UserDataModel& m) {
             auto coins = m.getCoinsInScreenValue();
             auto stones =
                 std::count_if(coins.begin(), coins.end(), [](const CoinStruct& c) { return c.isStone(); });
             EXPECT_EQ(coins.size() - static_cast<std::size_t>(stones), 25u);
             EXPECT_EQ(stones, 5);
         }},
        {"a negative boss level",
         [](Dictionary& r) { r.setObject(recordsamples::text("-3"), "akb21564568471231848"); },
         [](const UserDataModel& m) { EXPECT_EQ(m.getKilledBossLevel(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = recordsamples::makeRecord();
        c.edit(*record);
        quilltest::LogCapture log;
        auto model = fromRecord(record);
        ASSERT_NE(model, nullptr);
        c.check(*model);
        // One line per record, not per entry: even the million coins must not flood the log.
        EXPECT_EQ(log.count(), 1u);
    }
}

// A game started after January 2038 keeps its start time: its five days are still ahead of it.
TEST_F(RecordTest, AGameStartedIn2040HasItsFiveDays)
{
    // Larger than 2147483647, the most a signed 32-bit number holds, so the start time needs 64
    // bits on the whole way through record, model and file.
    constexpr std::int64_t k2040 = 2208988800; // 1 January 2040
    m_clock.setSeconds(k2040 + 60);
    auto record = recordsamples::makeRecord();
    record->setObject(recordsamples::text(std::to_string(k2040)), "st246541256120110455");
    // The sample has 3600 here; with 0, the remaining time is simply the game length less the 60
    // seconds that have passed.
    record->setObject(recordsamples::text("0"), "stopcountdownvalue");
    auto model = fromRecord(record);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getStartTime(), k2040);
    EXPECT_EQ(model->getRemainingTime(), UserDataModel::kGameLengthSeconds - 60);
    ASSERT_TRUE(model->saveToFile("user-data.dat", false));
    auto loaded = UserDataModel::createFromFile("user-data.dat");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getStartTime(), k2040);
    EXPECT_EQ(loaded->toDictionary()->stringForKey("st246541256120110455"), std::to_string(k2040));
}

// A new game's first stone lies beside its 25 starting coins; it stays through every reload.
TEST_F(RecordTest, AStoneBesideTwentyFiveCoinsStaysThroughReloads)
{
    auto record = recordsamples::makeRecord();
    auto coins = Array::create();
    for (int i = 0; i < 25; ++i) {
        coins->addObject(recordsamples::pairs({{"value", "30"}, {"type", "0"}}));
    }
    // The stone is entry 26, behind a full set of 25 gold coins, so a single limit of 25 over the
    // whole list would cut off exactly this one.
    coins->addObject(recordsamples::pairs({{"value", "3"}, {"type", "3"}}));
    record->setObject(coins, "cis314469841432143686");
    auto model = fromRecord(record);
    ASSERT_NE(model, nullptr);
    // The first round checks the model made from the record, the next two check models loaded from
    // the file, so a loss that happens on saving or reloading shows as well.
    for (int reload = 0; reload < 3; ++reload) {
        SCOPED_TRACE(reload);
        auto onField = model->getCoinsInScreenValue();
        ASSERT_EQ(onField.size(), 26u);
        EXPECT_TRUE(onField.back().isStone());
        ASSERT_TRUE(model->saveToFile("user-data.dat", false));
        model = UserDataModel::createFromFile("user-data.dat");
        ASSERT_NE(model, nullptr);
    }
}

} // namespace
