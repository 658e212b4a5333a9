// One process at a time on a data folder. The game takes the lock of its writable folder for as
// long as it runs, and the save tool while it writes there, so two instances never write the same
// files. The lock is an advisory lock (flock) on ".quillstone77.lock" inside the folder: the system
// drops it when the process ends, however it ends, so a crash never leaves the folder locked.
#pragma once

#include <string>

namespace engine {

class FolderLock {
public:
    static constexpr const char* kFileName = ".quillstone77.lock";

    // Takes the lock of `folder` for the rest of the process (taking it again is a no-op). Answers
    // false when another process holds it or the folder cannot be used, with a sentence for the
    // player in `message` naming the folder and the cause (the holder's process, a read-only
    // file system, no write permission, not a folder); nothing is logged.
    static bool acquire(const std::string& folder, std::string& message);
    // The same; `heldElsewhere` tells a refusal because another process holds the lock.
    static bool acquire(const std::string& folder, std::string& message, bool& heldElsewhere);
    // The sentence for a data folder that failed with `error` (an errno value).
    static std::string explain(const std::string& folder, int error);
    // Whether this process holds the lock of `folder`.
    static bool isHeld(const std::string& folder);
    // Gives the lock back (tests, and the save tool when it is done).
    static void release(const std::string& folder);
};

} // namespace engine
