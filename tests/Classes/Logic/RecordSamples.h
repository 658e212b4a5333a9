// Saved records used by the record tests, the benchmarks and the fuzzing corpus: a complete record in
// the exact form the game writes it (so writing what was read gives the same text back), and the
// data tables its soldiers and levels refer to.
#pragma once

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

#include <string>

namespace recordsamples {

inline engine::RefPtr<engine::String> text(const std::string& value)
{
    return engine::String::create(value);
}

inline engine::RefPtr<engine::Dictionary>
pairs(std::initializer_list<std::pair<const char*, std::string>> entries)
{
    auto dictionary = engine::Dictionary::create();
    for (const auto& [key, value] : entries) {
        dictionary->setObject(text(value), key);
    }
    return dictionary;
}

// Sizes of a record: the defaults are a mid-game record; lateGame() is the largest the game makes.
struct Shape {
    int soldiers = 5;
    int items = 1;
    int coins = 2;
    int enemies = 8;
    int rareTimes = 4;
    int marks = 1;

    static Shape lateGame() { return Shape{60, 4, 25, 8, 40, 30}; }
};

// The game's fixed 1.7e9 s epoch of the samples: 14 November 2023.
constexpr long long kStartSeconds = 1700000000;

// A record in the game's own form and key order. Soldier ids come from the sample tables: fellows
// 1 to 4, the special attack 1001, the offline and click boosters 1002 and 1003, the monster 2001;
// larger shapes add ids 3000 and up, which only the late-game tables of the benchmark know.
inline engine::RefPtr<engine::Dictionary> makeRecord(const Shape& shape = Shape())
{
    auto record = engine::Dictionary::create();
    record->setObject(text("123456789"), "co2010.5412546587453158");
    record->setObject(text("987654321"), "tcoi2398472389467");
    record->setObject(text("1700000300123.000000"), "lcat212543541245");
    auto coins = engine::Array::create();
    for (int i = 0; i < shape.coins; ++i) {
        bool stone = i == 1;
        coins->addObject(
            pairs({{"value", stone ? "3" : std::to_string(30 + i)}, {"type", stone ? "3" : "0"}}));
    }
    record->setObject(coins, "cis314469841432143686");
    record->setObject(text("1234.567890"), "ce245524765841225");
    record->setObject(text("1700000300000.000000"), "lct1545346584125687468");
    record->setObject(text(std::to_string(kStartSeconds)), "st246541256120110455");
    record->setObject(text("0.000000"), "di1204565346870.1324");
    record->setObject(text("true"), "al2165465312545");

    static const int kSampleIDs[] = {1, 2, 3, 4, 1001, 1002, 1003, 2001};
    auto soldiers = engine::Array::create();
    for (int i = 0; i < shape.soldiers; ++i) {
        int id = i < 8 ? kSampleIDs[i] : 3000 + i;
        soldiers->addObject(pairs({{"id", std::to_string(id)}, {"level", std::to_string(1 + (i * 7) % 10)}}));
    }
    record->setObject(soldiers, "he2541455845346574557");

    static const int kItemIDs[] = {1, 2, 3, 100};
    auto items = engine::Array::create();
    for (int i = 0; i < shape.items && i < 4; ++i) {
        items->addObject(pairs({{"item_id", std::to_string(kItemIDs[i])},
                                {"buy_time", std::to_string(1700000100000LL + i * 1000)},
                                {"used_time", std::to_string(5000 * i)}}));
    }
    record->setObject(items, "it54657465468435456432");
    record->setObject(text("3"), "tl258735476843254357");

    auto enemies = engine::Array::create();
    for (int i = 0; i < shape.enemies; ++i) {
        enemies->addObject(pairs({{"exp", std::to_string(2000 + i)},
                                  {"type", "1"},
                                  {"currentEXP", std::to_string(1500 + i)},
                                  {"time_born", std::to_string(1700000200000LL + i)},
                                  {"id", std::to_string(i)}}));
    }
    record->setObject(enemies, "en2.169876134241015");
    auto rare = engine::Array::create();
    for (int i = 0; i < shape.rareTimes; ++i) {
        rare->addObject(text(std::to_string(kStartSeconds + 3600 + i * 9000)));
    }
    record->setObject(rare, "ret23165412567587");
    record->setObject(text("1700000250000.000000"), "ltt1245452356435135");
    record->setObject(text("1700000850000.000000"), "ntt24534658742135454");
    record->setObject(text("0"), "bb245675421013155645");
    record->setObject(text("1"), "sr1253452126854230231658");
    record->setObject(text("2"), "sb56878351210.453512.345456");
    record->setObject(text("3"), "sg124687215678454");
    record->setObject(text("4"), "sy34589676431235468745");
    record->setObject(text("5"), "ss24698768971212.12456678");
    record->setObject(text("1"), "akb21564568471231848");
    // Formation: fellows 1, 2, 3 by ascending speed (levels 1, 8, 5 → 1, 40, 100 EXP/s).
    record->setObject(pairs({{"0", "1"}, {"1", "2"}, {"2", "3"}}), "af246876516876510");
    record->setObject(text("2"), "f23168974514878451212");
    record->setObject(text("3600"), "stopcountdownvalue");
    record->setObject(text("4"), "numofstoneappear");
    record->setObject(text("true"), "fullfillcoin");
    auto marks = engine::Dictionary::create();
    for (int i = 0; i < shape.marks; ++i) {
        marks->setObject(text(i == 0 ? "0" : "1"), std::to_string(2001 + i));
    }
    record->setObject(marks, "marknewmonster");
    record->setObject(text("19675"), "twitter_day");
    return record;
}

} // namespace recordsamples
