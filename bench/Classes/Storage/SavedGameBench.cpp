// Cost of the saved game on a late-game record, side by side in one run: building the record and
// its JSON text with our writer against rapidjson's Writer producing the same text, enciphering,
// writing (synced), loading, and the main thread's share of one periodic save. Prints `name: value`
// lines; times are medians of several rounds. Our writer is to stay within 1.2 times rapidjson's
// Writer (saved_game_json_ours_over_rapidjson) in the release build type the benchmarks are built in.
// The main thread's share of a background save is
// measured the old way (a new detached thread per save) and the new way (handing the save to the one
// saving thread) side by side, alternating, each save waited for outside the timing.
#include "BenchSmoke.h"
#include "Logic/ModelManager.h"
#include "Logic/UserDataModel.h"
#include "RecordSamples.h"
#include "Storage/Cryptor.h"
#include "Storage/JSONUtils.h"
#include "Storage/SafeFile.h"
#include "Storage/SavedGameStore.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double kFrameBudgetNs = 1e9 / 60.0;

// Median over rounds of the time per call, in nanoseconds.
double medianNs(int rounds, int callsPerRound, const std::function<void()>& call,
                const std::function<void()>& betweenCalls = {})
{
    std::vector<double> samples;
    for (int round = 0; round < rounds; ++round) {
        Steady::duration total{};
        for (int i = 0; i < callsPerRound; ++i) {
            Steady::time_point start = Steady::now();
            call();
            total += Steady::now() - start;
            if (betweenCalls) {
                betweenCalls();
            }
        }
        samples.push_back(
            static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(total).count()) /
            callsPerRound);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Two calls measured in alternating rounds: the median time per call of each, and the median over
// rounds of the first's time over the second's.
struct Paired {
    double firstNs = 0;
    double secondNs = 0;
    double ratio = 0;
};

Paired pairedNs(int rounds, int callsPerRound, const std::function<void()>& first,
                const std::function<void()>& second)
{
    std::vector<double> firsts, seconds, ratios;
    for (int round = 0; round < rounds; ++round) {
        double a = medianNs(1, callsPerRound, first);
        double b = medianNs(1, callsPerRound, second);
        firsts.push_back(a);
        seconds.push_back(b);
        ratios.push_back(a / b);
    }
    auto median = [](std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {median(firsts), median(seconds), median(ratios)};
}

// The same text through rapidjson's Writer: the record holds only texts, arrays and dictionaries,
// told apart by their exact class as our writer does, so the two differ only in the text building.
void writeWithRapidjson(rapidjson::Writer<rapidjson::StringBuffer>& writer, const engine::Ref* object)
{
    const std::type_info& type = typeid(*object);
    if (type == typeid(engine::String)) {
        auto* text = static_cast<const engine::String*>(object);
        writer.String(text->getCString(), static_cast<rapidjson::SizeType>(text->length()));
    } else if (type == typeid(engine::Dictionary)) {
        writer.StartObject();
        for (const auto& [key, value] : *static_cast<const engine::Dictionary*>(object)) {
            writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
            writeWithRapidjson(writer, value.get());
        }
        writer.EndObject();
    } else if (type == typeid(engine::Array)) {
        writer.StartArray();
        for (const auto& element : *static_cast<const engine::Array*>(object)) {
            writeWithRapidjson(writer, element.get());
        }
        writer.EndArray();
    }
}

std::string rapidjsonText(engine::Dictionary* record)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writeWithRapidjson(writer, record);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Tables that know every soldier of the late-game record.
void writeLateGameTables(const fs::path& folder, engine::Dictionary* record)
{
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    auto* soldiers = record->objectForKeyAs<engine::Array>("he2541455845346574557");
    int index = 0;
    for (const auto& element : *soldiers) {
        auto* soldier = engine::dynamicCast<engine::Dictionary>(element);
        std::string id = soldier->stringForKey("id");
        const char* type = id == "1002"   ? "offline"
                           : id == "1003" ? "click"
                           : id == "1001" ? "special_attack"
                                          : "fellow";
        plist += "<dict><key>ID</key><string>" + id + "</string><key>Type</key><string>" + type +
                 "</string><key>EXP_Per_Sec</key><string>" + std::to_string(1 + index * 3) +
                 "</string><key>Cost_upgrade</key><array>";
        for (int level = 1; level <= 10; ++level) {
            plist += "<string>" + std::to_string(level * 100) + "</string>";
        }
        plist += "</array></dict>\n";
        ++index;
    }
    plist += "</array>\n</plist>\n";
    SafeFile::replace((folder / "fellows.plist").string(), plist);
    fs::path fixtures = fs::path(QUILL_SOURCE_DIR) / "tests/Classes/Logic/fixtures/sample";
    for (const char* name : {"items.plist", "items_fields.plist", "trial.plist"}) {
        fs::copy_file(fixtures / name, folder / name, fs::copy_options::overwrite_existing);
    }
}

// The old way's thread body: writes one save under the save lock.
void* writeOnNewThread(void* job)
{
    std::unique_ptr<SavedGameStore::Save> save(static_cast<SavedGameStore::Save*>(job));
    std::lock_guard<std::mutex> lock(SavedGameStore::saveMutex());
    SavedGameStore::write(*save);
    return nullptr;
}

// The old way of a background save: a detached thread started for each one.
bool startDetachedSave(SavedGameStore::Save save)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    auto* job = new SavedGameStore::Save(std::move(save));
    int error = pthread_create(&thread, &attributes, &writeOnNewThread, job);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        delete job;
        return false;
    }
    return true;
}

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0.0 : samples[samples.size() / 2];
}

} // namespace

int main()
{
    engine::setLogSink([](engine::LogLevel level, const std::string& line) {
        if (level >= engine::LogLevel::Error) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    });
    char pattern[] = "/tmp/quill-bench-save-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (!dir) {
        std::perror("mkdtemp");
        return 1;
    }
    fs::path folder(dir);
    auto sample = recordsamples::makeRecord(recordsamples::Shape::lateGame());
    writeLateGameTables(folder, sample.get());
    std::string tables = folder.string() + "/";
    ModelManager::loadFromFiles({tables + "fellows.plist", tables + "items.plist",
                                 tables + "items_fields.plist", tables + "trial.plist"});
    engine::FileUtils::getInstance()->setWritablePath(tables);

    auto model = engine::RefPtr<UserDataModel>::adopt(new UserDataModel());
    if (!model->init(sample.get()) || model->getUserFellows().size() != 60) {
        std::fprintf(stderr, "the late-game record did not load\n");
        return 1;
    }
    auto record = model->toDictionary();
    std::string ours = JSONUtils::JSONStringFromParamsDictionary(record);
    if (ours != rapidjsonText(record.get())) {
        std::fprintf(stderr, "the two writers disagree\n");
        return 1;
    }

    const bool smoke = bench::smokeMode();
    const int kRounds = bench::count(15, 1);
    const int kCalls = bench::count(200, 2);
    std::size_t sink = 0;
    double buildNs = medianNs(kRounds, kCalls, [&] { sink += model->toDictionary()->count(); });
    // Our writer and rapidjson's in alternating rounds, so that a noisy stretch of a shared machine
    // falls on both; the ratio is the median of the rounds' ratios.
    Paired json = pairedNs(
        kRounds, kCalls, [&] { sink += JSONUtils::JSONStringFromParamsDictionary(record).size(); },
        [&] { sink += rapidjsonText(record.get()).size(); });
    Paired buildJson = pairedNs(
        kRounds, kCalls,
        [&] { sink += JSONUtils::JSONStringFromParamsDictionary(model->toDictionary()).size(); },
        [&] { sink += rapidjsonText(model->toDictionary().get()).size(); });
    double encipherNs = medianNs(kRounds, kCalls, [&] {
        sink += Cryptor::encryptAES128ToBlocks(SavedGameStore::getPassword(), ours).size();
    });
    std::string path = tables + "user-data.dat.bin";
    double writeNs = medianNs(kRounds, bench::count(10, 1), [&] {
        sink += SavedGameStore::write({ours, path, SavedGameStore::nextSequence(), model->getStartTime()})
                    ? 1
                    : 0;
    });
    double loadNs = medianNs(kRounds, bench::count(50, 1),
                             [&] { sink += UserDataModel::createFromFile("user-data.dat") ? 1 : 0; });
    // The main thread's part of a periodic save: the record, its text and starting the thread. The
    // writing itself runs on the saving thread and is waited for outside the timing. Between two
    // saves the state changes as ten seconds of play change it: EXP is earned, the front enemy
    // takes a hit, a coin is picked up and a new one appears.
    std::uint64_t finished = SavedGameStore::getFinishedCount();
    auto playTenSeconds = [&] {
        model->addEXP(12345.0);
        std::vector<EnemyStruct> appeared, died;
        model->decreaseEXPInEnemy(1.0, appeared, died);
        std::vector<CoinStruct> coins = model->getCoinsInScreenValue();
        if (!coins.empty()) {
            model->addCoin(coins[coins.size() / 2].value, coins[coins.size() / 2].type);
        }
        model->addCoinToScreen(30 + static_cast<std::int64_t>(finished % 7), CoinType::Gold);
    };
    double periodicNs = medianNs(
        kRounds, bench::count(20, 2), [&] { sink += model->saveToFile("user-data.dat", true) ? 1 : 0; },
        [&] {
            SavedGameStore::waitForFinished(++finished, 60.0);
            playTenSeconds();
        });

    std::printf("saved_game_build_type: %s\n", QUILL_BENCH_BUILD_TYPE);
    // The main thread's share of one background save, the old way and the new way alternating: the
    // same record and text, handed to a new detached thread or to the saving thread. Every save is
    // waited for (outside the timing) and must have been written.
    const int kSaves = smoke ? 10 : 200;
    std::vector<double> oldWay;
    std::vector<double> newWay;
    std::vector<double> oldHandoff;
    std::vector<double> newHandoff;
    int written = 0;
    for (int i = 0; i < 2 * kSaves; ++i) {
        bool old = i % 2 == 0;
        std::uint64_t before = SavedGameStore::getFinishedCount();
        Steady::time_point start = Steady::now();
        SavedGameStore::Save save;
        save.path = path;
        save.text = JSONUtils::JSONStringFromParamsDictionary(model->toDictionary());
        save.sequence = SavedGameStore::nextSequence();
        save.game = model->getStartTime();
        Steady::time_point handoff = Steady::now();
        bool handed =
            old ? startDetachedSave(std::move(save)) : (SavedGameStore::submit(std::move(save)), true);
        Steady::time_point end = Steady::now();
        double ns =
            static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
        (old ? oldHandoff : newHandoff)
            .push_back(static_cast<double>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(end - handoff).count()));
        if (!handed || !SavedGameStore::waitForFinished(before + 1, 60.0)) {
            std::fprintf(stderr, "a background save did not finish\n");
            return 1;
        }
        written += UserDataModel::createFromFile("user-data.dat") ? 1 : 0;
        (old ? oldWay : newWay).push_back(ns);
        model->addEXP(1.0);
    }
    if (written != 2 * kSaves) {
        std::fprintf(stderr, "only %d of %d background saves loaded back\n", written, 2 * kSaves);
        return 1;
    }
    double oldWayNs = median(oldWay);
    double newWayNs = median(newWay);

    std::printf("saved_game_record_json_bytes: %zu\n", ours.size());
    std::printf("saved_game_record_build_us: %.2f\n", buildNs / 1000);
    std::printf("saved_game_json_ours_us: %.2f\n", json.firstNs / 1000);
    std::printf("saved_game_json_rapidjson_writer_us: %.2f\n", json.secondNs / 1000);
    std::printf("saved_game_json_ours_over_rapidjson: %.2f\n", json.ratio);
    std::printf("saved_game_record_and_json_ours_us: %.2f\n", buildJson.firstNs / 1000);
    std::printf("saved_game_record_and_json_rapidjson_writer_us: %.2f\n", buildJson.secondNs / 1000);
    std::printf("saved_game_record_and_json_ours_over_rapidjson: %.2f\n", buildJson.ratio);
    std::printf("saved_game_encipher_us: %.2f\n", encipherNs / 1000);
    std::printf("saved_game_encipher_write_sync_us: %.2f\n", writeNs / 1000);
    std::printf("saved_game_load_us: %.2f\n", loadNs / 1000);
    std::printf("saved_game_periodic_save_main_thread_us: %.2f\n", periodicNs / 1000);
    std::printf("saved_game_periodic_save_frame_budget_percent: %.3f\n", periodicNs / kFrameBudgetNs * 100);
    std::printf("saved_game_background_saves_each_way: %d\n", kSaves);
    std::printf("saved_game_background_main_thread_new_thread_us: %.2f\n", oldWayNs / 1000);
    std::printf("saved_game_background_main_thread_saving_thread_us: %.2f\n", newWayNs / 1000);
    std::printf("saved_game_background_main_thread_new_thread_frame_percent: %.3f\n",
                oldWayNs / kFrameBudgetNs * 100);
    std::printf("saved_game_background_main_thread_saving_thread_frame_percent: %.3f\n",
                newWayNs / kFrameBudgetNs * 100);
    std::printf("saved_game_background_main_thread_saving_over_new_thread: %.3f\n", newWayNs / oldWayNs);
    std::printf("saved_game_background_handoff_new_thread_us: %.2f\n", median(oldHandoff) / 1000);
    std::printf("saved_game_background_handoff_saving_thread_us: %.2f\n", median(newHandoff) / 1000);
    std::error_code error;
    fs::remove_all(folder, error);
    return sink == 0 ? 1 : 0;
}
