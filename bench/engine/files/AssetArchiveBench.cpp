// What reading the launch's atlases costs out of the app package's archive against the resources
// folder: the property lists and pictures the launch loads (GameApplication's atlases), each read as
// the launch reads it (a list whole, a picture's header, then the picture whole when it decodes),
// through FileUtils, with the source set up as a launch sets it. Folder and archive rounds
// alternate, side by side in one run; prints the median round of each and their ratio. Exits 1
// when a round read nothing or the two sources read different bytes. The pictures are stored in
// the archive and copied out unchecked, so past opening it the archive's extra cost is libzip's
// look-up and one more copy.
#include "BenchSmoke.h"
#include "engine/files/FileUtils.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

// GameApplication::applicationDidFinishLaunching loads these, in this order.
const char* const kAtlases[] = {
    "main_gameimage_character", "main_gameimage_bg",        "main_gameimage_ui",   "main_gameimage_item",
    "main_gameimage_alchemy",   "main_gameimage_back_boss", "main_gameimage_back2"};

struct Round {
    double microseconds = 0;
    // Of which making the source current (opening the archive and reading its directory).
    double setUpMicroseconds = 0;
    std::size_t bytes = 0;
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    bool complete = true;
};

double microsecondsSince(Steady::time_point start)
{
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now() - start).count()) /
           1000.0;
}

void mix(Round& round, const std::string& bytes)
{
    round.bytes += bytes.size();
    // Enough of the bytes to tell two sources apart, cheap next to reading them: every 61st byte.
    for (std::size_t i = 0; i < bytes.size(); i += 61) {
        round.hash = (round.hash ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ULL;
    }
    round.hash = (round.hash ^ bytes.size()) * 0x100000001b3ULL;
}

// One launch's reads from the source that `setUp` makes current.
template <typename SetUp> Round readLaunchAtlases(SetUp setUp)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    Round round;
    const Steady::time_point start = Steady::now();
    if (!setUp()) {
        round.complete = false;
        return round;
    }
    round.setUpMicroseconds = microsecondsSince(start);
    files->setSearchPaths({"iphonehd", "animation_data"});
    for (const char* atlas : kAtlases) {
        std::optional<std::string> list = files->getFileData(std::string(atlas) + ".plist");
        const std::string picture = files->fullPathForFilename(std::string(atlas) + ".png");
        std::optional<std::string> header = files->readFileAt(picture, 24);
        std::optional<std::string> pixels = files->readFileAt(picture);
        if (!list || !header || !pixels) {
            round.complete = false;
            continue;
        }
        mix(round, *list);
        mix(round, *header);
        mix(round, *pixels);
    }
    round.microseconds = microsecondsSince(start);
    return round;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const std::string resources = argc > 1 ? argv[1] : QUILL_ASSETS_DIR;
    const std::string archive = argc > 2 ? argv[2] : QUILL_ASSET_ARCHIVE;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    auto fromFolder = [&] {
        files->setResourceRoot(resources);
        return true;
    };
    auto fromArchive = [&] { return files->setResourceArchive(archive, "assets/"); };

    // One of each first, so that both sources' files are in the page cache for every timed round.
    readLaunchAtlases(fromFolder);
    readLaunchAtlases(fromArchive);

    const int rounds = bench::count(41, 3);
    std::vector<double> folderTimes;
    std::vector<double> archiveTimes;
    std::vector<double> archiveOpenTimes;
    Round folderRound;
    Round archiveRound;
    for (int i = 0; i < rounds; ++i) {
        // Alternating which goes first, so neither always follows the other's cache traffic.
        if (i % 2 == 0) {
            folderRound = readLaunchAtlases(fromFolder);
            archiveRound = readLaunchAtlases(fromArchive);
        } else {
            archiveRound = readLaunchAtlases(fromArchive);
            folderRound = readLaunchAtlases(fromFolder);
        }
        if (!folderRound.complete || !archiveRound.complete || folderRound.bytes == 0) {
            std::fprintf(stderr, "asset_archive: a round could not read every file (folder %s, archive %s)\n",
                         resources.c_str(), archive.c_str());
            return 1;
        }
        if (folderRound.bytes != archiveRound.bytes || folderRound.hash != archiveRound.hash) {
            std::fprintf(stderr, "asset_archive: the archive read %zu bytes unlike the folder's %zu\n",
                         archiveRound.bytes, folderRound.bytes);
            return 1;
        }
        folderTimes.push_back(folderRound.microseconds);
        archiveTimes.push_back(archiveRound.microseconds);
        archiveOpenTimes.push_back(archiveRound.setUpMicroseconds);
    }
    const double folder = median(folderTimes);
    const double fromZip = median(archiveTimes);
    std::printf("asset_archive_launch_atlas_bytes: %zu\n", folderRound.bytes);
    std::printf("asset_archive_rounds: %d\n", rounds);
    std::printf("asset_archive_folder_round_us: %.1f\n", folder);
    std::printf("asset_archive_archive_round_us: %.1f\n", fromZip);
    std::printf("asset_archive_archive_open_us: %.1f\n", median(archiveOpenTimes));
    std::printf("asset_archive_archive_over_folder: %.2f\n", fromZip / folder);
    return 0;
}
