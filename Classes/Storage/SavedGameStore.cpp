/*
 * Turns saved records into sealed, enciphered files and back, and runs the background thread that
 * writes them. submit puts a save in a single slot; saverLoop takes it and calls write under
 * saveMutex; write claims the folder, seals and enciphers the text, consults the bookkeeping and
 * lets SafeFile replace the file. load goes the other way, trying the current file and then the
 * previous copy, and setting aside what it cannot use. Both share a per-path record of the last
 * sequence written, the game it belongs to and whether an unreadable file blocks the path. Waiting
 * by count relies on each sequence number being matched by one finished count, whether its save
 * was written, refused or dropped.
 */
#include "Storage/SavedGameStore.h"

#include "Storage/Cryptor.h"
#include "Storage/JSONUtils.h"
#include "Storage/SafeFile.h"
#include "engine/base/Log.h"
#include "engine/files/FolderLock.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <pthread.h>

#ifndef QUILL_SAVE_PASSWORD
#error "QUILL_SAVE_PASSWORD must be defined by the build"
#endif

namespace {

// The digest member opens the record: `{"sha256":"<64 hex digits>",` and then the record's members.
constexpr const char* kDigestOpening = "{\"sha256\":\"";
// Must equal the length of the text above: the brace, the quoted name (8 characters), the colon
// and the opening quote make 11.
constexpr std::size_t kDigestOpeningLength = 11;
// A SHA-256 digest is 32 bytes, written as two hex digits each.
constexpr std::size_t kDigestLength = 64;

// One per path, created with these defaults when the path is first looked up. Read and changed
// only under the bookkeeping mutex.
struct FileState {
    // Sequence of the last save written to this path (0: none in this run).
    std::uint64_t lastWritten = 0;
    // Tells "no game noted yet" from a game whose number is 0; while it is false, a write keeps
    // the previous copy.
    bool gameKnown = false;
    std::int64_t game = 0;
    // True while the file at the path failed to load and could not be moved aside: nothing may be
    // written over it.
    bool unreadableInPlace = false;
    // One log line for a run of refused writes.
    bool refusalLogged = false;
};

// The mutex guards `files` and `finished`; `sequence` is atomic and is used without it.
struct Bookkeeping {
    std::mutex mutex;
    std::condition_variable finishedChanged;
    std::map<std::string, FileState> files;
    std::uint64_t finished = 0;
    std::atomic<std::uint64_t> sequence{0};
};

// Never destroyed: the saving thread may still finish while the process exits.
Bookkeeping& bookkeeping()
{
    static Bookkeeping* instance = new Bookkeeping;
    return *instance;
}

// Must be called without the bookkeeping mutex held, since it takes that mutex itself and
// std::mutex cannot be locked twice by one thread. This is why write keeps its locks in short
// scopes.
void countFinished()
{
    Bookkeeping& books = bookkeeping();
    {
        std::lock_guard<std::mutex> lock(books.mutex);
        ++books.finished;
    }
    books.finishedChanged.notify_all();
}

// ---- The saving thread --------------------------------------------------------------------------

struct Saver {
    std::mutex mutex;
    std::condition_variable changed;
    // A single slot, not a queue: a newer save replaces one still waiting, so a slow disk never
    // builds up a backlog.
    std::optional<SavedGameStore::Save> pending;
    // True from the moment a save leaves the slot until its write ends; without it, waitForSaves
    // would take the empty slot for an idle saver.
    bool busy = false;
    bool started = false;
};

// Never destroyed, like the thread itself, which lives until the process ends.
Saver& saver()
{
    static Saver* instance = new Saver;
    return *instance;
}

void* saverLoop(void*)
{
    Saver& s = saver();
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        // The predicate covers wake-ups without cause and a save submitted before this thread
        // first gets here.
        s.changed.wait(lock, [&] { return s.pending.has_value(); });
        SavedGameStore::Save save = std::move(*s.pending);
        // Moving out of an optional does not empty it; without the reset the loop would find a
        // value again and write a hollow save.
        s.pending.reset();
        s.busy = true;
        // Released during the write so that submit can fill the slot without waiting for the disk.
        // saveMutex is taken only after this, so the two are not held together here.
        lock.unlock();
        {
            std::lock_guard<std::mutex> saveLock(SavedGameStore::saveMutex());
            SavedGameStore::write(save);
        }
        lock.lock();
        s.busy = false;
        // waitForSaves sleeps on this same condition and needs waking now that `busy` is false.
        s.changed.notify_all();
    }
    return nullptr;
}

void waitForSavesAtExit()
{
    SavedGameStore::waitForSaves(SavedGameStore::kExitWaitSeconds);
}

// Starts the saving thread; the caller holds the saver's lock. False (logged) when it cannot start.
bool startSaver(Saver& s)
{
    // The cipher's exit handling is registered first, so that the wait for the saving thread at exit
    // runs before the cipher closes.
    Cryptor::prepare();
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        engine::logError("saved game not written: no thread attributes");
        return false;
    }
    // Detached because nothing ever joins the thread; its loop has no end.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int error = pthread_create(&thread, &attributes, &saverLoop, nullptr);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        engine::logError("saved game not written: the saving thread could not start (error %d)", error);
        return false;
    }
    // Registered only once a thread exists to wait for. Exit handlers run in the reverse of their
    // registration, which gives the order described above.
    std::atexit(waitForSavesAtExit);
    // Stays false after a failed start, so the next submit tries again.
    s.started = true;
    return true;
}

// ---- Reading ------------------------------------------------------------------------------------

struct Attempt {
    // False only when the file is missing. A file that is there but cannot be opened or used
    // counts as existing, so load will set it aside.
    bool exists = false;
    bool accepted = false;
    // Worded to follow the path in a log line, as in "<path> is empty".
    std::string reason;
    std::int64_t game = 0;
};

// Each deciphered block up to its first zero byte: how files without the digest were always read.
std::string cutAtZeros(const std::string& plain)
{
    std::string text;
    text.reserve(plain.size());
    for (std::size_t offset = 0; offset < plain.size(); offset += Cryptor::kBlockSize) {
        std::size_t end = std::min(offset + Cryptor::kBlockSize, plain.size());
        std::size_t zero = plain.find('\0', offset);
        // Example with 16-byte blocks: in 32 bytes whose only zero is at 5, the first block gives
        // 5 bytes and the second all 16, so 21 remain. A zero found beyond the block's end belongs
        // to a later block and does not cut this one.
        text.append(plain, offset, (zero == std::string::npos || zero > end ? end : zero) - offset);
    }
    return text;
}

// The text of a file that carries the digest, when the blocks are exactly what a write makes of
// it: whole blocks, and zero bytes only as the padding of the last block.
bool exactText(const std::string& bytes, const std::string& plain, std::string& text)
{
    if (bytes.size() % Cryptor::kBlockSize != 0) {
        return false;
    }
    std::size_t zero = plain.find('\0');
    if (zero == std::string::npos) {
        text = plain;
        return true;
    }
    // Padding is shorter than a block and runs to the end. With 16-byte blocks and 32 bytes, a
    // first zero at 20 leaves 12 and is accepted if all are zeros; a first zero at 16 leaves a
    // whole block and is refused.
    if (plain.size() - zero >= Cryptor::kBlockSize ||
        plain.find_first_not_of('\0', zero) != std::string::npos) {
        return false;
    }
    text = plain.substr(0, zero);
    return true;
}

Attempt attemptLoad(const std::string& file, const SavedGameStore::Accept& accept)
{
    Attempt attempt;
    std::string bytes;
    std::string whyNot;
    if (!SafeFile::read(file, bytes, &whyNot)) {
        // SafeFile::read sets errno as its last step before failing, so it can be trusted here. A
        // missing file is no error and leaves `exists` false.
        if (errno == ENOENT) {
            return attempt;
        }
        attempt.exists = true;
        attempt.reason = whyNot;
        return attempt;
    }
    attempt.exists = true;
    if (bytes.empty()) {
        attempt.reason = "is empty";
        return attempt;
    }
    std::string plain;
    if (!Cryptor::decipherBlocks(SavedGameStore::getPassword(), bytes, plain)) {
        attempt.reason = "could not be deciphered";
        return attempt;
    }
    std::string text;
    // The deciphered text itself tells the two formats apart. A file with the digest must pass
    // exactText and unseal; one without it takes the lenient reading below.
    if (plain.compare(0, kDigestOpeningLength, kDigestOpening) == 0) {
        bool matches = false;
        std::string content;
        if (!exactText(bytes, plain, text)) {
            attempt.reason = "does not decipher to a text the game writes";
            return attempt;
        }
        if (!SavedGameStore::unseal(text, matches, content) || !matches) {
            attempt.reason = "does not match its digest";
            return attempt;
        }
        // From here on the digest member is gone, so both formats reach the parser as the plain
        // record.
        text = std::move(content);
    } else {
        if (bytes.size() % Cryptor::kBlockSize != 0) {
            engine::logWarning(
                "%s is %zu bytes long, not whole %zu-byte blocks; its last %zu bytes are ignored",
                file.c_str(), bytes.size(), Cryptor::kBlockSize, bytes.size() % Cryptor::kBlockSize);
        }
        text = cutAtZeros(plain);
    }
    auto record = JSONUtils::dictionaryFromString(std::move(text));
    if (!record) {
        attempt.reason = "does not decipher to a saved record";
        return attempt;
    }
    // The callback both judges the record and fills in the game number, which load hands to
    // noteGame.
    if (!accept(record.get(), attempt.game)) {
        attempt.reason = "lacks the values a saved game needs";
        return attempt;
    }
    attempt.accepted = true;
    return attempt;
}

// Moves an unusable file aside; answers its new name, or a note that it stayed.
std::string setAside(const std::string& file, bool& moved)
{
    std::string aside = SafeFile::moveAside(file, "unreadable");
    moved = !aside.empty();
    // The answer is meant for log lines; callers must look at `moved` before using it as a path.
    return moved ? aside : file + " (could not be moved)";
}

void noteUnreadableInPlace(const std::string& path)
{
    std::lock_guard<std::mutex> lock(bookkeeping().mutex);
    // Makes write try the move again, and refuse while it fails, instead of replacing the file.
    bookkeeping().files[path].unreadableInPlace = true;
}

std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Logs a refused write once for a run of refusals of the same path.
void logRefusal(const std::string& path, const std::string& why)
{
    bool first = false;
    {
        // Held only to read and set the flag, so logging happens outside the lock. A successful
        // write clears the flag, and a later run of refusals is logged anew.
        std::lock_guard<std::mutex> lock(bookkeeping().mutex);
        FileState& state = bookkeeping().files[path];
        first = !state.refusalLogged;
        state.refusalLogged = true;
    }
    if (first) {
        engine::logError("saved game %s not written: %s", path.c_str(), why.c_str());
    }
}

} // namespace

const char* SavedGameStore::getPassword()
{
    return QUILL_SAVE_PASSWORD;
}

std::mutex& SavedGameStore::saveMutex()
{
    // Never destroyed: the saving thread may still hold it while the process exits.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::string SavedGameStore::seal(const std::string& text)
{
    std::string digest = Cryptor::sha256Hex(text);
    // Text that is not an object cannot take a digest member and is returned as it came.
    if (digest.size() != kDigestLength || text.size() < 2 || text.front() != '{') {
        return text;
    }
    std::string sealed = kDigestOpening + digest + "\"";
    // For "{}" the first character after the brace that is not blank is at 1, which is also the
    // last index, so it is empty. For {"a":1} it is at 1 while the last index is 6.
    bool empty = text.find_first_not_of(" \t\r\n", 1) == text.size() - 1;
    sealed += empty ? "}" : ",";
    // Starting at 1 skips the original brace, which the digest opening already supplies: {"a":1}
    // becomes the opening, the digest, then ,"a":1}. For an empty object nothing is appended.
    sealed.append(text, empty ? text.size() : 1, std::string::npos);
    return sealed;
}

bool SavedGameStore::unseal(const std::string& text, bool& ok, std::string& content)
{
    // Two answers: the return value says whether the text opens with a digest at all, `ok` whether
    // that digest is well formed and matches.
    ok = false;
    if (text.compare(0, kDigestOpeningLength, kDigestOpening) != 0) {
        return false;
    }
    std::size_t end = kDigestOpeningLength + kDigestLength;
    // `end` is 75, the index of the closing quote; 76 must hold a comma or brace, so at least 77
    // characters are needed before either is read.
    if (text.size() < end + 2 || text[end] != '"' || (text[end + 1] != ',' && text[end + 1] != '}')) {
        return true;
    }
    std::string digest = text.substr(kDigestOpeningLength, kDigestLength);
    if (text[end + 1] == '}') {
        content = "{}";
    } else {
        content.assign(1, '{');
        // Rebuilds the text as it was before sealing, since the digest was taken over those exact
        // bytes.
        content.append(text, end + 2, std::string::npos);
    }
    ok = Cryptor::sha256Hex(content) == digest;
    return true;
}

std::uint64_t SavedGameStore::nextSequence()
{
    // fetch_add answers the old value, so numbering starts at 1 and leaves 0 free to mean "nothing
    // written" in FileState.
    return bookkeeping().sequence.fetch_add(1) + 1;
}

bool SavedGameStore::claimFolderOf(const std::string& path, std::string& message)
{
    return engine::FolderLock::acquire(folderOf(path), message);
}

// Writes must not overlap: the sequence check and the replacement are separate steps, and between
// them an older save could slip in over a newer one. saverLoop holds saveMutex around the call for
// this reason. Every way out counts the save as finished exactly once.
bool SavedGameStore::write(const Save& save)
{
    Bookkeeping& books = bookkeeping();
    std::string lockMessage;
    if (!claimFolderOf(save.path, lockMessage)) {
        logRefusal(save.path, lockMessage);
        countFinished();
        return false;
    }
    // Done before the bookkeeping lock is taken, so that threads asking for counts do not wait for
    // the cipher.
    std::string blocks = Cryptor::encryptAES128ToBlocks(getPassword(), seal(save.text));
    if (blocks.empty()) {
        engine::logError("saved game %s not written: nothing to encipher", save.path.c_str());
        countFinished();
        return false;
    }

    bool outOfDate = false;
    bool unreadableInPlace = false;
    SafeFile::Previous previous = SafeFile::Previous::Keep;
    {
        std::lock_guard<std::mutex> lock(books.mutex);
        FileState& state = books.files[save.path];
        // With 7 written last, saves 6 and 7 are out of date and 8 goes ahead.
        outOfDate = state.lastWritten != 0 && save.sequence <= state.lastWritten;
        unreadableInPlace = state.unreadableInPlace;
        if (state.gameKnown && state.game != save.game) {
            // The file in place belongs to another game; keeping it as the previous copy would let
            // load bring that game back.
            previous = SafeFile::Previous::Discard;
        }
    }
    if (outOfDate) {
        // A later save is already in place: writing this one would turn the clock back.
        countFinished();
        // Answers true although nothing was written, because the path already holds this save or a
        // newer one.
        return true;
    }
    if (unreadableInPlace) {
        // The file that could not be read stays untouched until it can be moved aside.
        bool moved = false;
        std::string aside = setAside(save.path, moved);
        // The move also fails when the file has vanished in the meantime; the path is then free
        // and the write goes on.
        if (!moved && SafeFile::exists(save.path)) {
            logRefusal(save.path, "the unreadable file there could not be moved aside");
            countFinished();
            return false;
        }
        if (moved) {
            engine::logWarning("saved game %s: the unreadable file is now %s", save.path.c_str(),
                               aside.c_str());
        }
        std::lock_guard<std::mutex> lock(books.mutex);
        books.files[save.path].unreadableInPlace = false;
    }

    bool written = SafeFile::replace(save.path, blocks, getPreviousPath(save.path), previous);
    if (written) {
        // Recorded only after success, so a failed write leaves the old sequence and game standing
        // and the next save is judged against what is really in place.
        std::lock_guard<std::mutex> lock(books.mutex);
        FileState& state = books.files[save.path];
        state.lastWritten = save.sequence;
        state.gameKnown = true;
        state.game = save.game;
        state.refusalLogged = false;
    }
    countFinished();
    return written;
}

void SavedGameStore::submit(Save save)
{
    Saver& s = saver();
    bool dropped = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.started && !startSaver(s)) {
            dropped = true;
        } else {
            // A save still waiting is about to be replaced and will never reach write, so it is
            // counted here instead. If the thread could not start, the dropped save is the new
            // one.
            dropped = s.pending.has_value();
            s.pending = std::move(save);
        }
    }
    s.changed.notify_all();
    if (dropped) {
        countFinished();
    }
}

void SavedGameStore::dropPending()
{
    // Empties the slot only; a save the thread has already taken is still written.
    Saver& s = saver();
    bool dropped = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        dropped = s.pending.has_value();
        s.pending.reset();
    }
    if (dropped) {
        countFinished();
    }
}

bool SavedGameStore::waitForSaves(double boundSeconds)
{
    Saver& s = saver();
    auto idle = [&] { return !s.pending && !s.busy; };
    std::unique_lock<std::mutex> lock(s.mutex);
    // The first second passes without a log line. A bound of 10 waits 1 second, warns, then waits
    // up to 9 more; a bound of 0.5 waits once and gives up silently.
    double first = std::min(boundSeconds, 1.0);
    if (s.changed.wait_for(lock, std::chrono::duration<double>(first), idle)) {
        return true;
    }
    if (boundSeconds <= first) {
        return false;
    }
    auto started = std::chrono::steady_clock::now();
    engine::logWarning("waiting for the background save to finish (over a second so far)");
    bool done = s.changed.wait_for(lock, std::chrono::duration<double>(boundSeconds - first), idle);
    double waited = first + std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (done) {
        engine::logWarning("the background save finished after %.1f s", waited);
    } else {
        engine::logError("the background save did not finish within %.0f s; not waiting longer", waited);
    }
    return done;
}

SavedGameStore::LoadedFrom SavedGameStore::load(const std::string& path, const Accept& accept,
                                                std::string* keptAs)
{
    if (keptAs) {
        keptAs->clear();
    }
    std::string lockMessage;
    // Claimed before anything is read, because loading may also move files. On refusal the answer
    // is Nothing with `keptAs` empty, although a saved game may be there.
    if (!claimFolderOf(path, lockMessage)) {
        engine::logError("saved game %s not loaded: %s", path.c_str(), lockMessage.c_str());
        return LoadedFrom::Nothing;
    }
    Attempt current = attemptLoad(path, accept);
    if (current.accepted) {
        // Lets the first write of this run see whether it still saves the same game.
        noteGame(path, current.game);
        return LoadedFrom::Current;
    }
    std::string previousPath = getPreviousPath(path);
    // Read only when the current file was missing or refused.
    Attempt previous = attemptLoad(previousPath, accept);
    // Neither file exists, as on a first launch, so nothing is logged.
    if (!current.exists && !previous.exists) {
        return LoadedFrom::Nothing;
    }

    if (previous.accepted) {
        if (current.exists) {
            bool moved = false;
            std::string aside = setAside(path, moved);
            engine::logWarning(
                "saved game %s %s; loaded the previous save %s instead (the unreadable file is %s)",
                path.c_str(), current.reason.c_str(), previousPath.c_str(), aside.c_str());
            if (!moved) {
                noteUnreadableInPlace(path);
            }
        } else {
            engine::logWarning("saved game %s is missing; loaded the previous save %s instead", path.c_str(),
                               previousPath.c_str());
        }
        // Noted under the main path, not the previous one, because that is the path write looks
        // up.
        noteGame(path, previous.game);
        return LoadedFrom::Previous;
    }

    std::string notes;
    // Starts true so that a missing current file does not mark the path as blocked further down.
    bool currentMoved = true;
    std::string firstKept;
    if (current.exists) {
        std::string aside = setAside(path, currentMoved);
        // The current file takes precedence in `keptAs`; the previous copy is reported only when
        // there was no current one. A file that could not be moved is reported under its own path.
        firstKept = currentMoved ? aside : path;
        notes += path + " " + current.reason + ", kept as " + aside;
    }
    if (previous.exists) {
        bool thisMoved = false;
        std::string aside = setAside(previousPath, thisMoved);
        if (firstKept.empty()) {
            firstKept = thisMoved ? aside : previousPath;
        }
        notes += std::string(notes.empty() ? "" : "; ") + previousPath + " " + previous.reason +
                 ", kept as " + aside;
    }
    if (keptAs) {
        *keptAs = firstKept;
    }
    engine::logError("no saved game could be loaded (%s); starting a new game", notes.c_str());
    if (!currentMoved) {
        noteUnreadableInPlace(path);
    }
    return LoadedFrom::Nothing;
}

void SavedGameStore::noteGame(const std::string& path, std::int64_t game)
{
    std::lock_guard<std::mutex> lock(bookkeeping().mutex);
    FileState& state = bookkeeping().files[path];
    state.gameKnown = true;
    state.game = game;
}

void SavedGameStore::forgetAll()
{
    std::lock_guard<std::mutex> lock(bookkeeping().mutex);
    // Only the per-path records go. The sequence and finished counts stay, so waits by count still
    // add up, and the next save to any path is not held to be out of date.
    bookkeeping().files.clear();
}

std::uint64_t SavedGameStore::getStartedCount()
{
    return bookkeeping().sequence.load();
}

std::uint64_t SavedGameStore::getFinishedCount()
{
    std::lock_guard<std::mutex> lock(bookkeeping().mutex);
    return bookkeeping().finished;
}

bool SavedGameStore::waitForFinished(std::uint64_t count, double timeoutSeconds)
{
    Bookkeeping& books = bookkeeping();
    std::unique_lock<std::mutex> lock(books.mutex);
    // Answers false when the time runs out first. The predicate is checked before sleeping, so a
    // count already reached returns at once.
    return books.finishedChanged.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                          [&] { return books.finished >= count; });
}

bool SavedGameStore::waitForSavesInFlight(double timeoutSeconds)
{
    // The count is fixed at the moment of the call: with 5 numbers taken and 3 finished, it waits
    // until 5 are finished, and numbers taken later do not lengthen the wait.
    return waitForFinished(bookkeeping().sequence.load(), timeoutSeconds);
}

void SavedGameStore::noteFinished()
{
    // Only for a save that write, submit or dropPending has not counted already; counting one
    // twice would end waitForFinished too early.
    countFinished();
}
