// The child of the save crash test: continues the saved game in FOLDER (or starts one), then saves
// without end, in bursts of background saves and foreground saves, and after each burst writes the
// sequence number that is now safely on disk to standard output. Every save raises EXP by 1 and gold
// by 3, so a complete record always holds gold = 3 × EXP. The test kills it with SIGKILL.
//
//   record_save_crash_child FOLDER TABLES_FOLDER SEED
#include "Logic/ModelManager.h"
#include "Logic/UserDataModel.h"
#include "RecordSamples.h"
#include "Storage/SavedGameStore.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void report(long long sequence)
{
    char line[32];
    int length = std::snprintf(line, sizeof line, "%lld\n", sequence);
    // One write per line, so a kill never leaves half a line in the pipe.
    if (::write(STDOUT_FILENO, line, static_cast<std::size_t>(length)) != length) {
        std::_Exit(3);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER TABLES_FOLDER SEED\n", argv[0]);
        return 2;
    }
    std::string tables = argv[2];
    ModelManager::loadFromFiles({tables + "/fellows.plist", tables + "/items.plist",
                                 tables + "/items_fields.plist", tables + "/trial.plist"});
    engine::FileUtils::getInstance()->setWritablePath(std::string(argv[1]) + "/");
    engine::Random::srand48(std::atol(argv[3]));

    engine::RefPtr<UserDataModel> model = UserDataModel::createFromFile("user-data.dat");
    if (!model) {
        auto record = recordsamples::makeRecord();
        record->setObject(recordsamples::text("0"), "ce245524765841225");
        record->setObject(recordsamples::text("0"), "co2010.5412546587453158");
        model = engine::RefPtr<UserDataModel>::adopt(new UserDataModel());
        if (!model->init(record.get())) {
            return 4;
        }
    }
    long long sequence = static_cast<long long>(model->getEXP());
    if (model->getCoin() != 3 * sequence) {
        return 5;
    }
    for (;;) {
        // A burst: one to three background saves, then a foreground save every other burst.
        int background = 1 + static_cast<int>(engine::Random::lrand48() % 3);
        bool foreground = engine::Random::lrand48() % 2 == 0;
        std::uint64_t finished = SavedGameStore::getFinishedCount();
        int started = 0;
        for (int i = 0; i < background; ++i) {
            ++sequence;
            model->addEXP(1);
            model->increaseCoin(3);
            started += model->saveToFile("user-data.dat", true) ? 1 : 0;
        }
        if (foreground) {
            ++sequence;
            model->addEXP(1);
            model->increaseCoin(3);
            if (!model->saveToFile("user-data.dat", false)) {
                return 6;
            }
            // The foreground save is in place: the background ones before it are older.
            report(sequence);
        }
        if (started != background ||
            !SavedGameStore::waitForFinished(finished + background + (foreground ? 1 : 0), 60.0)) {
            return 7;
        }
        report(sequence);
    }
}
