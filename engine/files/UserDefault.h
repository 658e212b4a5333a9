// The persistent preference store: small bool, integer, float and text values by key, kept in
// "UserDefault.xml" in the writable path.
//
// The game calls flush() after every write, up to thousands of times in a boss battle, so flush()
// is cheap: it only hands the values to a background writer, which replaces the file at most once
// per kWriteDelayMilliseconds with the latest values, and only when something changed. A value is
// durable once flushNow() has returned: the host calls it when the app goes to the background and
// before it exits (normal process exit calls it too). Replacing the file is atomic: the values are
// written to a temporary file in the same folder, synced, and renamed over the old one.
//
// Each write keeps the file it replaces as "UserDefault.xml.bak", the previous good copy. A store
// file that cannot be read as a preference file (or is no regular file, or is larger than
// kMaxFileBytes) is moved aside (renamed with the suffix ".corrupt", or ".corrupt-N" when that
// exists), logged, and the store starts from the previous copy, or empty when there is none.
//
// Any thread may call it; the game uses it from the main thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.xml";
    static constexpr int kWriteDelayMilliseconds = 100;
    static constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;

    // Created on first use, reading the file in the writable path of that moment.
    static UserDefault* getInstance();
    // Writes what is pending and drops the instance; the next getInstance() reads the file again
    // (tests, and a writable path that changed).
    static void reset();

    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // Answer `defaultValue` when the key was never written or its text does not read as the
    // kind asked for. Bools are stored as "true"/"false".
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {}) const;
    bool isKeyPresent(const std::string& key) const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Schedules a write of the current values on the background writer (cheap).
    void flush();
    // Writes the current values now, if anything changed since the last write, and waits until
    // they are on disk. Answers false when the file could not be written (logged).
    bool flushNow();

    // The store file's full path, and that of its previous copy.
    const std::string& getFilePath() const { return m_path; }
    std::string getPreviousPath() const { return m_path + ".bak"; }
    // Number of times the file has been replaced by this instance (diagnostics, benchmarks).
    unsigned long getWriteCount() const;

private:
    enum class Kind { Boolean, WholeNumber, SingleFloat, DoubleFloat, Text };
    struct Entry {
        Kind kind;
        std::string text;
    };

    explicit UserDefault(std::string path);
    void load();
    // Adds the entries of the file at `path`; false with the reason when it is no preference file.
    bool readEntries(const std::string& path, std::string& reason);
    void moveCorruptFileAside(const char* reason);
    void setValue(const std::string& key, Kind kind, std::string text);
    const Entry* find(const std::string& key) const;
    std::string serializeLocked() const;
    // Writes `contents` atomically; the caller holds m_writeMutex.
    bool writeFile(const std::string& contents);
    bool writePending();
    void writerLoop();

    const std::string m_path;

    mutable std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
    // Changes since the values were last handed to the file.
    unsigned long m_version = 0;
    unsigned long m_writtenVersion = 0;
    unsigned long m_writeCount = 0;
    bool m_writeRequested = false;
    bool m_stopping = false;
    std::condition_variable m_wake;

    // Serialises file replacement between the writer and flushNow(); guards m_failureLogged.
    std::mutex m_writeMutex;
    // One log line per run of failed writes.
    bool m_failureLogged = false;
    // False while the file at the path is a damaged one that could not be moved aside.
    bool m_keepPrevious = true;
    std::thread m_writer;
};

} // namespace engine
