// The files of the saved game and the rules that keep it from ever being lost or silently wrong.
//
//   * The current save ("user-data.dat.bin" in the writable path) is replaced atomically (SafeFile):
//     a crash, a kill or a full disk leaves either the previous complete save or the new one.
//   * Beside it, "<current>.bak" keeps the save it replaced: the previous good save of the same game.
//     When the game in the record changes (a reset or a new game), the copy is removed instead, so a
//     game the player reset cannot come back from it.
//   * The record carries a SHA-256 digest of its text (the member "sha256", first in the record;
//     readers that do not know it ignore it). A file with the digest loads only when its blocks
//     decipher to exactly a text that was written (zero padding only at the very end) and the digest
//     matches; a file without one (written before the digest, or by hand) is read as it always was.
//   * Loading falls back to the previous save when the current one is unreadable; an unreadable file
//     is moved aside ("<file>.unreadable-<seconds>"), never overwritten: when it could not be moved,
//     every later write tries again first and writes nothing while it stays.
//   * One process at a time writes the folder (engine::FolderLock): a load or a write in a folder
//     another process holds is refused and logged.
//   * Background saves go to one long-lived saving thread, which writes the newest record handed to
//     it (an older one still waiting is dropped); saves reach the disk in the order they were made.
//     At exit the program waits for it (bounded) before the cipher library is cleaned up.
//
// Every write and every load holds the save lock (saveMutex()); the bookkeeping here has a lock of
// its own besides and may be queried anywhere.
#pragma once

#include "engine/base/Dictionary.h"

#include <cstdint>
#include <functional>
#include <mutex>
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
    // The process-wide save lock held by every write, load and reset of the saved game.
    static std::mutex& saveMutex();

    // The record text with its digest member added (the text as written into the file).
    static std::string seal(const std::string& text);
    // For a text that carries the digest: answers true and sets `ok` to whether it matches, and
    // `content` to the text without the member. False for a text without the digest.
    static bool unseal(const std::string& text, bool& ok, std::string& content);

    // The next position in the order of saves; taken when the record is built.
    static std::uint64_t nextSequence();
    // Seals, enciphers and writes the save; the caller holds the save lock. Answers whether the file
    // now holds this save or a later one. A failure is logged once with its reason and leaves the
    // files as they were; the next save tries again.
    static bool write(const Save& save);

    // Hands the save to the saving thread, which writes it under the save lock. A save handed over
    // earlier and not yet started is dropped (counted as finished): this one is newer.
    static void submit(Save save);
    // Drops a save waiting for the saving thread (a foreground save is about to write a newer one).
    static void dropPending();
    // Waits until the saving thread has nothing left to write; logs a line when that takes over a
    // second and answers false when `boundSeconds` ran out first. The caller must not hold the save
    // lock. Called when the game goes to the background and, automatically, at exit.
    static bool waitForSaves(double boundSeconds = kExitWaitSeconds);
    static constexpr double kExitWaitSeconds = 10.0;

    // Reads the save at `path` (current, then previous) and offers each record that deciphers to a
    // dictionary to `accept`, which answers whether it could use it (keeping what it built) and sets
    // `game` to the game of the record. Files that could not be used are moved aside and logged.
    // When nothing could be loaded from files that were there, `keptAs` (when given) receives the
    // name the current save (else the previous one) now has, or its own name when it could not be
    // moved; otherwise it is cleared. The caller holds the save lock.
    using Accept = std::function<bool(engine::Dictionary* record, std::int64_t& game)>;
    static LoadedFrom load(const std::string& path, const Accept& accept, std::string* keptAs = nullptr);

    // Takes the lock of the folder holding `path` for this process (see engine::FolderLock); false
    // with the reason in `message` when another process holds it.
    static bool claimFolderOf(const std::string& path, std::string& message);

    // Tells the store which game the file at `path` holds (after a load), so that the next write
    // knows whether to keep the previous copy.
    static void noteGame(const std::string& path, std::int64_t game);
    // Forgets what is known about every path (tests).
    static void forgetAll();

    // Saves made so far in this process (each given a sequence), finished or not.
    static std::uint64_t getStartedCount();
    // Saves finished so far in this process: written, failed, or dropped as out of date.
    static std::uint64_t getFinishedCount();
    // Waits until at least `count` saves have finished; false when `timeoutSeconds` ran out first.
    static bool waitForFinished(std::uint64_t count, double timeoutSeconds);
    // Waits until every save given a sequence so far has finished (each one finishes exactly once,
    // written or not); false when `timeoutSeconds` ran out first.
    static bool waitForSavesInFlight(double timeoutSeconds);
    // Counts a save that ended without reaching write().
    static void noteFinished();
};
