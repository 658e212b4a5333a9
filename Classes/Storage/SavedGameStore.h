// The files of the saved game and the rules that keep it from ever being lost.
//
//   * The current save ("user-data.dat.bin" in the writable path) is replaced atomically (SafeFile):
//     a crash, a kill or a full disk leaves either the previous complete save or the new one.
//   * Beside it, "<current>.bak" keeps the save it replaced: the previous good save of the same game.
//     When the game in the record changes (a reset or a new game), the copy is removed instead, so a
//     game the player reset cannot come back from it.
//   * Saves reach the disk in the order they were made: a save that finds a later one already
//     written (background threads can run out of order) is dropped.
//   * Loading falls back to the previous save when the current one is unreadable; an unreadable file
//     is moved aside ("<file>.unreadable-<seconds>"), never overwritten.
//
// Every write and every load holds the process-wide save lock (UserDataModel::saveMutex()), which
// the caller takes; the bookkeeping here has a lock of its own besides and may be queried anywhere.
#pragma once

#include "engine/base/Dictionary.h"

#include <cstdint>
#include <functional>
#include <string>

class SavedGameStore {
public:
    // One save made on the main thread, handed to the writing thread.
    struct Save {
        std::string text;
        std::string path;
        // Position in the order of saves (from nextSequence()).
        std::uint64_t sequence = 0;
        // Which game the record belongs to (its start time): the previous copy is only kept across
        // saves of the same game.
        std::int64_t game = 0;
    };

    enum class LoadedFrom { Nothing, Current, Previous };

    // The build's save password; never printed or logged.
    static const char* getPassword();
    // The previous good save kept beside `path`.
    static std::string getPreviousPath(const std::string& path) { return path + ".bak"; }

    // The next position in the order of saves; taken when the record is built.
    static std::uint64_t nextSequence();
    // Enciphers and writes the save; the caller holds the save lock. Answers whether the file now
    // holds this save or a later one. A failure is logged once with its reason and leaves the files
    // as they were; the next save tries again.
    static bool write(const Save& save);

    // Reads the save at `path` (current, then previous) and offers each record that deciphers to a
    // dictionary to `accept`, which answers whether it could use it (keeping what it built) and sets
    // `game` to the game of the record. Files that could not be used are moved aside and logged.
    // The caller holds the save lock.
    using Accept = std::function<bool(engine::Dictionary* record, std::int64_t& game)>;
    static LoadedFrom load(const std::string& path, const Accept& accept);

    // Tells the store which game the file at `path` holds (after a load), so that the next write
    // knows whether to keep the previous copy.
    static void noteGame(const std::string& path, std::int64_t game);
    // Forgets what is known about every path (tests).
    static void forgetAll();

    // Saves finished so far in this process: written, failed, or dropped as out of date.
    static std::uint64_t getFinishedCount();
    // Waits until at least `count` saves have finished; false when `timeoutSeconds` ran out first.
    static bool waitForFinished(std::uint64_t count, double timeoutSeconds);
    // Waits until every save given a sequence so far has finished (each one finishes exactly once,
    // written or not); false when `timeoutSeconds` ran out first.
    static bool waitForSavesInFlight(double timeoutSeconds);
    // Counts a save that ended without reaching write() (its thread could not start).
    static void noteFinished();
};
