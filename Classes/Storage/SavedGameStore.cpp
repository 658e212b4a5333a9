#include "Storage/SavedGameStore.h"

#include "Storage/Cryptor.h"
#include "Storage/JSONUtils.h"
#include "Storage/SafeFile.h"
#include "engine/base/Log.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>

#ifndef QUILL_SAVE_PASSWORD
#error "QUILL_SAVE_PASSWORD must be defined by the build"
#endif

namespace {

struct FileState {
    // Sequence of the last save written to this path (0: none in this run).
    std::uint64_t lastWritten = 0;
    bool gameKnown = false;
    std::int64_t game = 0;
    // False while the file at the path is one that failed to load and could not be moved aside:
    // it must not become the previous copy.
    bool currentUsable = true;
};

struct Bookkeeping {
    std::mutex mutex;
    std::condition_variable finishedChanged;
    std::map<std::string, FileState> files;
    std::uint64_t finished = 0;
    std::atomic<std::uint64_t> sequence{0};
};

// Never destroyed: detached save threads may still finish while the process exits.
Bookkeeping& bookkeeping()
{
    static Bookkeeping* instance = new Bookkeeping;
    return *instance;
}

void countFinished()
{
    Bookkeeping& books = bookkeeping();
    {
        std::lock_guard<std::mutex> lock(books.mutex);
        ++books.finished;
    }
    books.finishedChanged.notify_all();
}

struct Attempt {
    bool exists = false;
    bool accepted = false;
    std::string reason;
    std::int64_t game = 0;
};

Attempt attemptLoad(const std::string& file, const SavedGameStore::Accept& accept)
{
    Attempt attempt;
    std::string bytes;
    if (!SafeFile::read(file, bytes)) {
        if (errno == ENOENT) {
            return attempt;
        }
        attempt.exists = true;
        attempt.reason = std::string("cannot be read (") + std::strerror(errno) + ")";
        return attempt;
    }
    attempt.exists = true;
    if (bytes.empty()) {
        attempt.reason = "is empty";
        return attempt;
    }
    if (bytes.size() % Cryptor::kBlockSize != 0) {
        engine::logWarning("%s is %zu bytes long, not whole %zu-byte blocks; its last %zu bytes are ignored",
                           file.c_str(), bytes.size(), Cryptor::kBlockSize,
                           bytes.size() % Cryptor::kBlockSize);
    }
    std::string text = Cryptor::decryptAES128FromBlocks(SavedGameStore::getPassword(), bytes);
    auto record = JSONUtils::dictionaryFromString(std::move(text));
    if (!record) {
        attempt.reason = "does not decipher to a saved record";
        return attempt;
    }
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
    return moved ? aside : file + " (could not be moved)";
}

} // namespace

const char* SavedGameStore::getPassword()
{
    return QUILL_SAVE_PASSWORD;
}

std::uint64_t SavedGameStore::nextSequence()
{
    return bookkeeping().sequence.fetch_add(1) + 1;
}

bool SavedGameStore::write(const Save& save)
{
    Bookkeeping& books = bookkeeping();
    std::string blocks = Cryptor::encryptAES128ToBlocks(getPassword(), save.text);
    if (blocks.empty()) {
        engine::logError("saved game %s not written: nothing to encipher", save.path.c_str());
        countFinished();
        return false;
    }

    bool outOfDate = false;
    bool keepCurrent = true;
    SafeFile::Previous previous = SafeFile::Previous::Keep;
    {
        std::lock_guard<std::mutex> lock(books.mutex);
        FileState& state = books.files[save.path];
        outOfDate = state.lastWritten != 0 && save.sequence <= state.lastWritten;
        keepCurrent = state.currentUsable;
        if (state.gameKnown && state.game != save.game) {
            previous = SafeFile::Previous::Discard;
        }
    }
    if (outOfDate) {
        // A later save is already in place: writing this one would turn the clock back.
        countFinished();
        return true;
    }

    bool written = previous == SafeFile::Previous::Discard || keepCurrent
                       ? SafeFile::replace(save.path, blocks, getPreviousPath(save.path), previous)
                       : SafeFile::replace(save.path, blocks);
    if (written) {
        std::lock_guard<std::mutex> lock(books.mutex);
        FileState& state = books.files[save.path];
        state.lastWritten = save.sequence;
        state.gameKnown = true;
        state.game = save.game;
        state.currentUsable = true;
    }
    countFinished();
    return written;
}

SavedGameStore::LoadedFrom SavedGameStore::load(const std::string& path, const Accept& accept)
{
    Attempt current = attemptLoad(path, accept);
    if (current.accepted) {
        noteGame(path, current.game);
        return LoadedFrom::Current;
    }
    std::string previousPath = getPreviousPath(path);
    Attempt previous = attemptLoad(previousPath, accept);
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
                std::lock_guard<std::mutex> lock(bookkeeping().mutex);
                bookkeeping().files[path].currentUsable = false;
            }
        } else {
            engine::logWarning("saved game %s is missing; loaded the previous save %s instead", path.c_str(),
                               previousPath.c_str());
        }
        noteGame(path, previous.game);
        return LoadedFrom::Previous;
    }

    std::string notes;
    bool moved = true;
    if (current.exists) {
        bool thisMoved = false;
        notes += path + " " + current.reason + ", kept as " + setAside(path, thisMoved);
        moved = moved && thisMoved;
    }
    if (previous.exists) {
        bool thisMoved = false;
        notes += std::string(notes.empty() ? "" : "; ") + previousPath + " " + previous.reason +
                 ", kept as " + setAside(previousPath, thisMoved);
        moved = moved && thisMoved;
    }
    engine::logError("no saved game could be loaded (%s); starting a new game", notes.c_str());
    if (!moved) {
        std::lock_guard<std::mutex> lock(bookkeeping().mutex);
        bookkeeping().files[path].currentUsable = false;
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
    bookkeeping().files.clear();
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
    return books.finishedChanged.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                          [&] { return books.finished >= count; });
}

bool SavedGameStore::waitForSavesInFlight(double timeoutSeconds)
{
    return waitForFinished(bookkeeping().sequence.load(), timeoutSeconds);
}

void SavedGameStore::noteFinished()
{
    countFinished();
}
