// The child of the save process tests, one run of the game as far as its saved file goes.
//
//   record_save_process_child exit-after-save FOLDER TABLES EXP
//       starts a background save of a record with that EXP and returns from main at once: the
//       process exits while the save is being enciphered and written.
//   record_save_process_child instance FOLDER TABLES
//       starts like the game (taking the data folder, or exiting as a second instance does), writes
//       "playing", saves a few times, and plays on until standard input closes.
#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Logic/UserDataModel.h"
#include "RecordSamples.h"
#include "engine/files/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s exit-after-save|instance FOLDER TABLES [EXP]\n", argv[0]);
        return 2;
    }
    std::string mode = argv[1];
    std::string tables = argv[3];
    ModelManager::loadFromFiles({tables + "/fellows.plist", tables + "/items.plist",
                                 tables + "/items_fields.plist", tables + "/trial.plist"});
    engine::FileUtils::getInstance()->setWritablePath(std::string(argv[2]) + "/");

    if (mode == "exit-after-save" && argc == 5) {
        auto record = recordsamples::makeRecord();
        record->setObject(recordsamples::text(argv[4]), "ce245524765841225");
        auto model = engine::RefPtr<UserDataModel>::adopt(new UserDataModel());
        if (!model->init(record.get())) {
            return 4;
        }
        model->saveToFile(GameLogicManager::kSaveFileName, true);
        return 0;
    }
    if (mode == "instance") {
        GameLogicManager* manager = GameLogicManager::sharedManager();
        manager->lazyLoadUserData();
        std::printf("playing\n");
        std::fflush(stdout);
        for (int i = 0; i < 20; ++i) {
            manager->getUserData()->addEXP(1);
            manager->saveUserData(i % 2 == 0);
        }
        char buffer[64];
        while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        return 0;
    }
    return 2;
}
