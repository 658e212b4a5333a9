// quillstone77-save: looks into and writes the game's saved file.
//
//   quillstone77-save decode FILE     prints the JSON text of the record the saved file holds (without
//                                     its digest; a file whose digest does not match is refused)
//   quillstone77-save encode FILE     reads JSON text on standard input and writes it as a saved file
//                                     with its digest; refused while the game runs on that folder
//   quillstone77-save show FILE       loads the file as the game does and prints the player's state
//
// Options: --password TEXT overrides the build's save password; for show, --tables DIR is a folder
// holding the four data tables (fellows.plist, items.plist, items_fields.plist, trial.plist) and
// --assets DIR the game's asset folder, searched as the game searches it (the default is the
// build's assets). Errors are one line on standard error and a non-zero exit; the password is
// never printed.
#include "Logic/ModelManager.h"
#include "Logic/SoldierModel.h"
#include "Logic/UserDataModel.h"
#include "Platform/GameTypeHelper.h"
#include "Storage/Cryptor.h"
#include "Storage/JSONUtils.h"
#include "Storage/SafeFile.h"
#include "Storage/SavedGameStore.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kProgram = "quillstone77-save";

// Returns 1 so that a command can end with "return fail(...)" and main passes the value on as the
// exit code. A wrong command line ends with 2 from usage() instead, so a script can tell the two
// apart.
int fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return 1;
}

// The program name is passed once for each line of the text; a further "%s" line needs a further
// argument.
int usage()
{
    std::fprintf(stderr,
                 "usage: %s decode FILE [--password TEXT]\n"
                 "       %s encode FILE [--password TEXT]   (JSON text on standard input)\n"
                 "       %s show FILE [--password TEXT] [--tables DIR] [--assets DIR]\n",
                 kProgram, kProgram, kProgram);
    return 2;
}

// The initial values are the defaults: parseOptions() overwrites only what the command line names.
// An empty `tables` is what makes loadTables() turn to `assets`.
struct Options {
    std::string command;
    std::string file;
    std::string password = SavedGameStore::getPassword();
    std::string tables;
    std::string assets = QUILL_ASSETS_DIR;
};

// Options and the two plain arguments may come in any order, so "show FILE --tables DIR" and
// "--tables DIR show FILE" mean the same. An option given twice keeps its last value. On false,
// `options` may be half filled and main shows the usage text.
bool parseOptions(int argc, char** argv, Options& options)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Takes the next argument as the option's value and moves the loop's `i` past it, so the
        // value is not read again as an argument of its own. It is taken whatever it looks like,
        // so a password may begin with "--"; only a missing one gives false.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (argument == "--password") {
            if (!value(options.password)) {
                return false;
            }
        } else if (argument == "--tables") {
            if (!value(options.tables)) {
                return false;
            }
        } else if (argument == "--assets") {
            if (!value(options.assets)) {
                return false;
            }
        } else if (argument.rfind("--", 0) == 0) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test. A mistyped option is refused here instead of counting as a file; a file
            // whose name begins with two dashes can be given as "./--name".
            return false;
        } else {
            positional.push_back(argument);
        }
    }
    // Exactly a command and a file, in that order; a third plain argument is refused as well as a
    // missing one.
    if (positional.size() != 2) {
        return false;
    }
    options.command = positional[0];
    options.file = positional[1];
    return options.command == "decode" || options.command == "encode" || options.command == "show";
}

// The JSON text of a saved file, or an error message in `error`.
bool readSavedText(const Options& options, std::string& text, std::string& error)
{
    std::string bytes;
    if (!SafeFile::read(options.file, bytes)) {
        error = options.file + ": " + std::strerror(errno);
        return false;
    }
    // AES output comes in whole blocks, so any other length can be refused before decrypting: 40
    // bytes leave 8 over after two blocks of 16. The empty file needs its own test, because 0 % 16
    // is 0.
    if (bytes.empty() || bytes.size() % Cryptor::kBlockSize != 0) {
        error = options.file + ": not a saved game (" + std::to_string(bytes.size()) +
                " bytes, not whole 16-byte blocks)";
        return false;
    }
    text = Cryptor::decryptAES128FromBlocks(options.password.c_str(), bytes);
    bool matches = false;
    std::string content;
    // `matches` and `content` count only when unseal() returns true. Otherwise the decrypted text
    // stays as it is and goes on to the JSON test below.
    if (SavedGameStore::unseal(text, matches, content)) {
        if (!matches) {
            error = options.file + ": damaged (its record does not match its digest)";
            return false;
        }
        // The record as the game reads it; encode adds the digest again.
        text = std::move(content);
    }
    // The decryption above reports no failure of its own, so a wrong password shows up here, as
    // text that does not parse as an object. Only the success of the parse is used; show() parses
    // the text again for the model.
    if (!JSONUtils::dictionaryFromString(text)) {
        error = options.file + ": not a saved game, or the password is wrong";
        return false;
    }
    return true;
}

int decode(const Options& options)
{
    std::string text;
    std::string error;
    if (!readSavedText(options, text, error)) {
        return fail(error);
    }
    // Written by length, followed by one newline for the terminal. encode() strips trailing
    // newlines, so the output of decode can be fed back to it unchanged.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

// All tests of the input come before the folder is claimed and the file written, so bad input
// leaves an existing saved file untouched.
int encode(const Options& options)
{
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named `text` and not read anything.
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    // Removes every line ending at the end, whichever style: a text ending in "}\r\n" loses both
    // characters.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    // The sealed text goes to the encryption as a C string, which would end at the first zero byte
    // and cut the record short.
    if (text.find('\0') != std::string::npos) {
        return fail("standard input holds a zero byte, which a saved file cannot keep");
    }
    if (!JSONUtils::dictionaryFromString(text)) {
        return fail("standard input is not the JSON text of an object");
    }
    // A record that carries a digest already (pasted from somewhere) gets a fresh one for its text.
    bool matches = false;
    std::string content;
    // `matches` is deliberately not tested, unlike in readSavedText(): a record edited by hand no
    // longer fits its old digest, and seal() below makes a new one anyway. An empty `content`
    // leaves the text as it was read.
    if (SavedGameStore::unseal(text, matches, content) && !content.empty()) {
        text = std::move(content);
    }
    // Never while the game (or another encode) writes the same folder.
    std::string message;
    if (!SavedGameStore::claimFolderOf(options.file, message)) {
        return fail(message + "; close the game first");
    }
    std::string sealed = SavedGameStore::seal(text);
    if (!Cryptor::encryptAES128ToFile(options.password.c_str(), sealed.c_str(), options.file.c_str())) {
        // The line saying why has been printed.
        return 1;
    }
    return 0;
}

// ---- show ----------------------------------------------------------------------------------------

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Inside an object RapidJSON expects a name and then exactly one value. This writes only the name,
// so each call must be followed by one value, object or array.
void key(Writer& writer, const char* name)
{
    writer.Key(name);
}

// Writes its own name and then an object with the raw number and its date, so it may be called
// only while an object is open, not directly inside an array.
void clock(Writer& writer, const char* name, double milliseconds)
{
    key(writer, name);
    writer.StartObject();
    key(writer, "ms");
    writer.Double(milliseconds);
    // Whole seconds in 64 bits, so a clock past 2038 reads the same on a 32-bit processor; a
    // non-positive or unreadably large clock has no date.
    std::string text;
    // The upper bound also keeps the conversion in range: 1e18 ms is 1e15 seconds, which fits in
    // 64 bits. The cast drops the fraction, so 1500 ms counts as second 1. Outside the range "utc"
    // is still written, as an empty text, so the object has the same shape.
    if (milliseconds > 0 && milliseconds < 1e18) {
        text = GameTypeHelper::utcDateTimeText(static_cast<std::int64_t>(milliseconds / 1000.0));
    }
    key(writer, "utc");
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    writer.EndObject();
}

// For clocks the model keeps in seconds: 90 becomes 90000 ms. The conversion to double comes
// before the multiplication, so a huge value cannot overflow an integer.
void clockSeconds(Writer& writer, const char* name, long long seconds)
{
    clock(writer, name, static_cast<double>(seconds) * 1000.0);
}

// Only reads the model and writes its values in the order they appear in the output. Every
// StartObject or StartArray needs its matching End call, also when a list is empty, or the text is
// not valid JSON. The data tables must be loaded first, because the soldiers' names come from
// them.
std::string showState(const UserDataModel& model)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 2);
    writer.StartObject();
    key(writer, "gold");
    writer.Int64(model.getCoin());
    key(writer, "totalGold");
    writer.Int64(model.getTotalCoinAllTime());
    key(writer, "EXP");
    writer.Double(model.getEXP());
    key(writer, "alive");
    writer.Bool(model.getIsAlive());
    key(writer, "gameStarted");
    writer.Bool(model.isGameStarted());

    key(writer, "stones");
    writer.StartObject();
    key(writer, "red");
    writer.Int(model.getStoneRed());
    key(writer, "green");
    writer.Int(model.getStoneGreen());
    key(writer, "blue");
    writer.Int(model.getStoneBlue());
    key(writer, "yellow");
    writer.Int(model.getStoneYellow());
    key(writer, "special");
    writer.Int(model.getStoneSpecial());
    writer.EndObject();

    key(writer, "levels");
    writer.StartObject();
    key(writer, "field");
    writer.Int(model.getFieldLevel());
    key(writer, "trial");
    writer.Int(model.getTrialLevel());
    key(writer, "killedBoss");
    writer.Int(model.getKilledBossLevel());
    key(writer, "fellowLevels");
    writer.Int(model.getNumOfLevelFeelow());
    writer.EndObject();

    key(writer, "soldiers");
    writer.StartArray();
    for (const auto& [id, soldier] : model.getUserFellows()) {
        writer.StartObject();
        key(writer, "id");
        writer.Int(id);
        key(writer, "level");
        writer.Int(soldier->getLevel());
        // The name comes from the data tables, not from the save. A soldier whose id the tables do
        // not know is still listed, with id and level but without "name".
        if (SoldierModel* row = ModelManager::sharedManager()->modelForSoldier(id)) {
            key(writer, "name");
            writer.String(row->getName().c_str());
        }
        writer.EndObject();
    }
    writer.EndArray();

    key(writer, "items");
    writer.StartArray();
    for (const auto& [id, item] : model.getUserItems()) {
        writer.StartObject();
        key(writer, "id");
        writer.Int(id);
        clock(writer, "bought", item->getBoughtTime());
        key(writer, "usedMs");
        writer.Double(item->getUsedTime());
        writer.EndObject();
    }
    writer.EndArray();

    key(writer, "formation");
    writer.StartArray();
    for (const auto& [slot, id] : model.getAttackingFellow()) {
        writer.StartObject();
        key(writer, "slot");
        writer.Int(slot);
        key(writer, "id");
        writer.Int(id);
        writer.EndObject();
    }
    writer.EndArray();

    key(writer, "enemies");
    writer.StartArray();
    for (const EnemyStruct& enemy : model.getEnemyInScreen()) {
        writer.StartObject();
        key(writer, "id");
        writer.Uint(enemy.id);
        key(writer, "type");
        // Anything that is not Rare is shown as "normal", so a further enemy type would need its
        // own case here.
        writer.String(enemy.type == EnemyType::Rare ? "rare" : "normal");
        key(writer, "exp");
        writer.Double(enemy.exp);
        key(writer, "currentEXP");
        writer.Double(enemy.currentEXP);
        clock(writer, "born", enemy.timeBorn);
        writer.EndObject();
    }
    writer.EndArray();

    // Indexed by the number of the coin's type, so the order must follow that enum: type 3 prints
    // "blue".
    static const char* kCoinNames[] = {"gold", "red", "green", "blue", "yellow", "special"};
    key(writer, "coins");
    writer.StartArray();
    for (const CoinStruct& coin : model.getCoinsInScreenValue()) {
        writer.StartObject();
        key(writer, "kind");
        int kind = static_cast<int>(coin.type);
        // The test keeps the index inside the six names; a type of 9 prints "unknown". A name
        // added to the list needs the upper bound raised too.
        writer.String(kind >= 0 && kind <= 5 ? kCoinNames[kind] : "unknown");
        key(writer, "value");
        writer.Int64(coin.value);
        writer.EndObject();
    }
    writer.EndArray();

    key(writer, "clocks");
    writer.StartObject();
    clockSeconds(writer, "start", model.getStartTime());
    key(writer, "stopClockSeconds");
    writer.Int(model.getStopCountDownValue());
    clock(writer, "lastCalculate", model.getLastCalculateTime());
    clock(writer, "lastCreateCoin", model.getLastCreateCoinTime());
    clock(writer, "lastDied", model.getLastDiedTime());
    clock(writer, "lastTreasure", model.getLastTreasureTime());
    clock(writer, "nextTreasure", model.getNextTreasureTime());
    clockSeconds(writer, "lastBossBegin", model.getLastBossBeginTime());
    key(writer, "rareWaves");
    writer.StartArray();
    // A missing list gives an empty array, and an element that is not a string is left out, which
    // an array allows.
    if (engine::Array* times = model.getRareEnemyTime()) {
        for (const auto& element : *times) {
            if (auto* text = engine::dynamicCast<engine::String>(element)) {
                writer.String(text->getCString());
            }
        }
    }
    writer.EndArray();
    key(writer, "lastShareDay");
    writer.Int(model.getLastShareTwitterDay());
    writer.EndObject();

    key(writer, "startingCoinsGiven");
    writer.Bool(model.getFullFillCoin());
    key(writer, "stonesAppeared");
    writer.Int(model.getNumOfStoneAppear());
    key(writer, "newMonsterMarks");
    writer.StartObject();
    if (engine::Dictionary* marks = model.getNewMonsterMark()) {
        for (const auto& [id, value] : *marks) {
            key(writer, id.c_str());
            // The name has been written by now and must get a value, so a mark that is not a
            // string becomes an empty text and is not skipped.
            auto* text = engine::dynamicCast<engine::String>(value);
            writer.String(text ? text->getCString() : "");
        }
    }
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Loads the data tables as the game finds them, or from --tables; false when none can be read.
bool loadTables(const Options& options)
{
    if (!options.tables.empty()) {
        // The four paths are passed by position, so their order is fixed: fellows, items, fields,
        // trial.
        ModelManager::loadFromFiles({options.tables + "/fellows.plist", options.tables + "/items.plist",
                                     options.tables + "/items_fields.plist",
                                     options.tables + "/trial.plist"});
    } else {
        // The folders are set before the manager is purged, so that the tables are looked up there
        // when sharedManager() is next asked for, in the line after this branch.
        engine::FileUtils::getInstance()->setResourceRoot(options.assets);
        engine::FileUtils::getInstance()->setSearchPaths({"iphonehd", "animation_data"});
        ModelManager::purgeManager();
    }
    // An empty soldier dictionary is taken as the sign that the tables were not found.
    return !ModelManager::sharedManager()->getSoldierDictionary()->empty();
}

// The saved file is read first, so a damaged file or wrong password is reported before any table
// is loaded. The model and the names in showState() come after the tables.
int show(const Options& options)
{
    std::string text;
    std::string error;
    if (!readSavedText(options, text, error)) {
        return fail(error);
    }
    // The table loader's own lines would repeat the one below.
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    bool tables = loadTables(options);
    // Replaces the silent sink before anything else can log. From here warnings are shown too,
    // with their level, while main's sink lets through only errors. They go to standard error, so
    // standard output holds nothing but the JSON.
    engine::setLogSink([](engine::LogLevel level, const std::string& line) {
        if (level >= engine::LogLevel::Warning) {
            std::fprintf(stderr, "%s: %s: %s\n", kProgram, engine::logLevelName(level), line.c_str());
        }
    });
    if (!tables) {
        return fail("the game's data tables were not found (give their folder with --tables DIR)");
    }
    auto model = engine::RefPtr<UserDataModel>::adopt(new UserDataModel());
    // The parsed dictionary is a temporary that lives until this condition has been evaluated,
    // which covers the whole init() call.
    if (!model->init(JSONUtils::dictionaryFromString(text).get())) {
        return fail(options.file + ": the saved record lacks the values a saved game needs");
    }
    std::string shown = showState(*model);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        return usage();
    }
    engine::setLogSink([](engine::LogLevel level, const std::string& line) {
        if (level >= engine::LogLevel::Error) {
            std::fprintf(stderr, "%s: %s\n", kProgram, line.c_str());
        }
    });
    if (options.command == "decode") {
        return decode(options);
    }
    if (options.command == "encode") {
        return encode(options);
    }
    // parseOptions() accepts only three commands, so what is left is "show". A command added there
    // needs its own branch above, or it would end up here.
    return show(options);
}
