// The whole load path from the bytes of a saved file to a player state, as the game runs it at
// launch: read, decipher, parse, fill the state, fall back, set unreadable files aside.
//
// The first input byte chooses what the rest is: even, the file's raw bytes; odd, a plain text that
// is enciphered with the save password first, so that mutations reach the JSON reader and the record
// code rather than dying in the cipher.
#include "Logic/ModelManager.h"
#include "Logic/UserDataModel.h"
#include "Storage/Cryptor.h"
#include "Storage/SafeFile.h"
#include "Storage/SavedGameStore.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
std::filesystem::path g_folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    std::string tables = std::string(QUILL_SOURCE_DIR) + "/tests/Classes/Logic/fixtures/sample/";
    ModelManager::loadFromFiles({tables + "fellows.plist", tables + "items.plist",
                                 tables + "items_fields.plist", tables + "trial.plist"});
    g_folder = std::filesystem::temp_directory_path() / ("quill-fuzz-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_folder);
    engine::FileUtils::getInstance()->setWritablePath(g_folder.string() + "/");
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(g_folder, error);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string bytes =
        data[0] % 2 == 0 ? rest : Cryptor::encryptAES128ToBlocks(SavedGameStore::getPassword(), rest);
    std::string path = (g_folder / "user-data.dat.bin").string();
    SafeFile::replace(path, bytes);
    // Half of the runs also have a previous save beside it: the same bytes, so both are tried.
    if (data[0] % 4 >= 2) {
        SafeFile::replace(SavedGameStore::getPreviousPath(path), bytes);
    }
    engine::RefPtr<UserDataModel> model = UserDataModel::createFromFile("user-data.dat");
    if (model) {
        // What loaded must save again.
        model->toDictionary();
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(g_folder, error)) {
        std::filesystem::remove(entry.path(), error);
    }
    SavedGameStore::forgetAll();
    return 0;
}
