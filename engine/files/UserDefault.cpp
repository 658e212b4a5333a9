/*
 * Keeps typed values as text in a map guarded by m_mutex and carries them to an XML file with the
 * help of one background thread. Setters raise m_version when something really changes; flush()
 * asks the writer for a write, while flushNow() and the destructor write on the calling thread.
 * These paths meet in writePending(), which snapshots the map and replaces the file. A difference
 * between m_version and m_writtenVersion means unsaved changes. Where both mutexes are needed,
 * m_writeMutex is taken before m_mutex, and m_mutex is not held during disk writes.
 */
#include "engine/files/UserDefault.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <optional>
#include <tinyxml2.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRootName = "userDefaults";

std::mutex& instanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Answers a reference so that getInstance() and reset() can change the pointer itself; both hold
// instanceMutex() while they touch it.
UserDefault*& instanceSlot()
{
    static UserDefault* instance = nullptr;
    return instance;
}

// The order must match Kind, whose value is the index: Kind::WholeNumber (1) gives "int". The
// names are stored in the file as the type attribute, so after renaming one, entries saved under
// the old name would be skipped as malformed.
const char* kindName(int kind)
{
    static const char* const names[] = {"bool", "int", "float", "double", "string"};
    return names[kind];
}

// Attribute text with every character that XML would alter or refuse written as a reference,
// so line breaks, tabs and surrounding spaces come back exactly.
void appendEscaped(std::string& out, const std::string& text)
{
    for (char c : text) {
        // char may be signed, and then a UTF-8 byte such as 0xC3 would be negative and pass the
        // control character test below; as unsigned it is 195 and is copied unchanged.
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (byte < 0x20) {
                out += "&#" + std::to_string(byte) + ";";
            } else {
                out.push_back(c);
            }
        }
    }
}

// Accepts the text only when strtod consumes all of it: "12.5" gives 12.5, while "12px" stops at
// the p and gives nothing. Infinities and NaN give nothing too, so the getters fall back to their
// default.
std::optional<double> parseNumber(const std::string& text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    // strtod does not clear errno on success, so an ERANGE left by an earlier call would reject a
    // good number.
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// %g drops trailing zeros: 0.5 becomes "0.5", while 0.1f with 9 digits becomes "0.100000001". The
// longest results at 17 digits, such as -1.7976931348623157e+308, have 24 characters and fit the
// buffer.
std::string formatFloating(double value, int digits)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

// Closes a descriptor on every path out.
struct FileDescriptor {
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

void exitFlush()
{
    UserDefault::reset();
}

} // namespace

// The lock covers the check and the creation, so two threads calling at once get the same
// instance. The mutex is built before the exit hook is registered, so at exit the hook runs before
// the mutex is destroyed.
UserDefault* UserDefault::getInstance()
{
    std::lock_guard<std::mutex> lock(instanceMutex());
    UserDefault*& instance = instanceSlot();
    if (!instance) {
        static bool exitHookInstalled = false;
        if (!exitHookInstalled) {
            // Values flushed but not yet written reach the disk at a normal exit too.
            std::atexit(exitFlush);
            exitHookInstalled = true;
        }
        instance = new UserDefault(FileUtils::getInstance()->getWritablePath() + kFileName);
    }
    return instance;
}

// Pointers handed out by getInstance() dangle after this. The slot is emptied under the lock but
// the delete comes after it, because the destructor joins the writer and may write the file.
// Without an instance it does nothing.
void UserDefault::reset()
{
    UserDefault* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        std::swap(instance, instanceSlot());
    }
    delete instance;
}

// load() touches the map without locking, so it must finish before the writer thread starts.
UserDefault::UserDefault(std::string path) : m_path(std::move(path))
{
    load();
    m_writer = std::thread([this] { writerLoop(); });
}

// The flag is set under m_mutex so the writer cannot miss it between testing its condition and
// going to sleep. The writer leaves without a last write of its own; writePending() after the join
// saves what is left, including values set without a flush().
UserDefault::~UserDefault()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_writer.join();
    writePending();
}

// Every failure returns before the first entry is stored, so a refused file leaves m_entries as it
// was. Entries go in without raising m_version, so a plain load does not cause a write.
bool UserDefault::readEntries(const std::string& path, std::string& reason)
{
    std::error_code error;
    // Only a regular file of a sensible size: a pipe would hang the reader, a device never end.
    if (!fs::is_regular_file(path, error)) {
        reason = "not a regular file";
        return false;
    }
    // If the size cannot be read, file_size answers the largest possible value, and the file is
    // refused here too.
    if (fs::file_size(path, error) > kMaxFileBytes) {
        reason = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        return false;
    }
    tinyxml2::XMLDocument document;
    tinyxml2::XMLError result = document.LoadFile(path.c_str());
    if (result != tinyxml2::XML_SUCCESS) {
        // The text is copied into reason because ErrorStr() points into the document, which is
        // gone after the return.
        reason = document.ErrorStr() ? document.ErrorStr() : "unreadable";
        return false;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root || std::strcmp(root->Name(), kRootName) != 0) {
        reason = "not a preferences file";
        return false;
    }
    int skipped = 0;
    for (const auto* entry = root->FirstChildElement("entry"); entry;
         entry = entry->NextSiblingElement("entry")) {
        const char* key = entry->Attribute("key");
        const char* type = entry->Attribute("type");
        const char* value = entry->Attribute("value");
        int kind = -1;
        // Without a type attribute the loop does not run and kind stays -1, which counts the entry
        // as malformed.
        for (int k = 0; type && k <= static_cast<int>(Kind::Text); ++k) {
            if (std::strcmp(type, kindName(k)) == 0) {
                kind = k;
            }
        }
        if (!key || !value || kind < 0) {
            ++skipped;
            continue;
        }
        // When a key occurs twice, the later entry wins.
        m_entries[key] = Entry{static_cast<Kind>(kind), value};
    }
    if (skipped > 0) {
        logWarning("preferences %s: skipped %d malformed entries", path.c_str(), skipped);
    }
    return true;
}

void UserDefault::load()
{
    std::error_code error;
    // exists() follows links and answers false for a link whose target is gone; the second test
    // sends such a link through the corrupt file path. With no store file at all the map stays
    // empty and the previous copy is not consulted.
    if (!fs::exists(m_path, error) && !fs::is_symlink(m_path, error)) {
        return;
    }
    std::string reason;
    if (readEntries(m_path, reason)) {
        return;
    }
    m_entries.clear();
    moveCorruptFileAside(reason.c_str());
    std::string previous = getPreviousPath();
    std::string previousReason;
    // Raising m_version to 1 while m_writtenVersion is 0 marks the recovered values as unsaved.
    if (fs::exists(previous, error) && readEntries(previous, previousReason)) {
        // Written back as the store file at the next write.
        ++m_version;
        logWarning("preferences %s: loaded the previous copy %s instead", m_path.c_str(), previous.c_str());
    } else {
        m_entries.clear();
    }
}

void UserDefault::moveCorruptFileAside(const char* reason)
{
    std::string aside = m_path + ".corrupt";
    std::error_code error;
    // Looks for the first free name, so earlier damaged files are kept: with ".corrupt" and
    // ".corrupt-1" present, this one becomes ".corrupt-2".
    for (int n = 1; fs::exists(aside, error); ++n) {
        aside = m_path + ".corrupt-" + std::to_string(n);
    }
    fs::rename(m_path, aside, error);
    if (error) {
        // The damaged file stays where it is: it must not become the previous copy.
        m_keepPrevious = false;
        logError("preferences %s are corrupt (%s) and could not be moved aside: %s; starting empty",
                 m_path.c_str(), reason, error.message().c_str());
        return;
    }
    logError("preferences %s are corrupt (%s); moved to %s, starting empty", m_path.c_str(), reason,
             aside.c_str());
}

// The caller holds m_mutex and keeps it while using the result, which points into the map and dies
// with the entry.
const UserDefault::Entry* UserDefault::find(const std::string& key) const
{
    auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}

// Works on entries of any kind: "true" and "false" are taken literally, other text as a number, so
// "2.5" is true, "0" is false and "yes" gives the default.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry* entry = find(key);
    if (!entry) {
        return defaultValue;
    }
    if (entry->text == "true") {
        return true;
    }
    if (entry->text == "false") {
        return false;
    }
    std::optional<double> number = parseNumber(entry->text);
    return number ? *number != 0.0 : defaultValue;
}

// Fractions are cut toward zero, so "3.9" reads as 3 and "-3.9" as -3. The range test comes before
// the cast because converting a double outside int is undefined; "3000000000" gives the default.
int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry* entry = find(key);
    if (!entry) {
        return defaultValue;
    }
    if (entry->kind == Kind::Boolean) {
        return entry->text == "true" ? 1 : 0;
    }
    std::optional<double> number = parseNumber(entry->text);
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(*number);
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const
{
    return static_cast<float>(getDoubleForKey(key, static_cast<double>(defaultValue)));
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry* entry = find(key);
    if (!entry) {
        return defaultValue;
    }
    if (entry->kind == Kind::Boolean) {
        return entry->text == "true" ? 1.0 : 0.0;
    }
    std::optional<double> number = parseNumber(entry->text);
    return number ? *number : defaultValue;
}

// Answers the stored text whatever the kind, so an integer 7 reads as "7". It is a copy, which
// stays valid after the lock is released.
std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry* entry = find(key);
    return entry ? entry->text : defaultValue;
}

bool UserDefault::isKeyPresent(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return find(key) != nullptr;
}

// Storing an equal value leaves m_version alone, so a flush() after it costs no file write. The
// kind counts as part of the value: replacing the integer 1 with the string "1" is a change.
void UserDefault::setValue(const std::string& key, Kind kind, std::string text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        if (found->second.kind == kind && found->second.text == text) {
            return;
        }
        found->second = Entry{kind, std::move(text)};
    } else {
        m_entries.emplace(key, Entry{kind, std::move(text)});
    }
    ++m_version;
}

void UserDefault::setBoolForKey(const std::string& key, bool value)
{
    setValue(key, Kind::Boolean, value ? "true" : "false");
}
void UserDefault::setIntegerForKey(const std::string& key, int value)
{
    setValue(key, Kind::WholeNumber, std::to_string(value));
}
// Nine and seventeen significant digits read back as the same float and double.
void UserDefault::setFloatForKey(const std::string& key, float value)
{
    setValue(key, Kind::SingleFloat, formatFloating(static_cast<double>(value), 9));
}
void UserDefault::setDoubleForKey(const std::string& key, double value)
{
    setValue(key, Kind::DoubleFloat, formatFloating(value, 17));
}
void UserDefault::setStringForKey(const std::string& key, const std::string& value)
{
    setValue(key, Kind::Text, value);
}

void UserDefault::deleteValueForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_entries.erase(key) > 0) {
        ++m_version;
    }
}

void UserDefault::flush()
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A request stays set until the writer picks it up, so further flushes in that time return
        // without waking anyone.
        if (m_version != m_writtenVersion && !m_writeRequested) {
            m_writeRequested = true;
            wake = true;
        }
    }
    if (wake) {
        m_wake.notify_one();
    }
}

// Writes on the calling thread, first waiting on m_writeMutex for a write in progress. A request
// still waiting for the writer then finds the versions equal and does nothing, unless values
// changed again.
bool UserDefault::flushNow()
{
    return writePending();
}

unsigned long UserDefault::getWriteCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writeCount;
}

// The caller holds m_mutex. The map is sorted by key, so equal contents give identical text
// whatever the order of the calls that set them.
std::string UserDefault::serializeLocked() const
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
    out += kRootName;
    out += " version=\"1\">\n";
    for (const auto& [key, entry] : m_entries) {
        out += "  <entry key=\"";
        appendEscaped(out, key);
        out += "\" type=\"";
        out += kindName(static_cast<int>(entry.kind));
        out += "\" value=\"";
        appendEscaped(out, entry.text);
        out += "\"/>\n";
    }
    out += "</";
    out += kRootName;
    out += ">\n";
    return out;
}

bool UserDefault::writeFile(const std::string& contents)
{
    std::string temporary = m_path + ".tmp";
    // Runs while errno still belongs to the failed step: the message is built before unlink, and
    // before the descriptor is closed, as either could change it.
    auto failWith = [&](const char* step) {
        if (!m_failureLogged) {
            logError("cannot write the preferences %s (%s): %s", m_path.c_str(), step, std::strerror(errno));
            m_failureLogged = true;
        }
        ::unlink(temporary.c_str());
        return false;
    };
    {
        FileDescriptor file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
        if (file.fd < 0) {
            return failWith("open");
        }
        std::size_t written = 0;
        // write may take fewer bytes than asked: if 4096 of 10000 go out, the next round continues
        // at offset 4096. An interrupted call is repeated, and a count of 0 is a failure, so the
        // loop cannot spin.
        while (written < contents.size()) {
            ssize_t count = ::write(file.fd, contents.data() + written, contents.size() - written);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                return failWith("write");
            }
            written += static_cast<std::size_t>(count);
        }
        // On disk before the rename, so a crash leaves either the old file or the whole new one.
        if (::fsync(file.fd) != 0) {
            return failWith("sync");
        }
    }
    if (m_keepPrevious) {
        // The file being replaced, last written whole, becomes the previous copy: a second name for
        // it, put in place by a rename so the copy is never torn either.
        std::string previous = getPreviousPath();
        // link does not replace an existing name, so a leftover temporary would make it fail.
        std::string previousTemporary = previous + ".tmp";
        ::unlink(previousTemporary.c_str());
        // With no store file to link, as after a damaged one was moved aside, this fails and the
        // existing previous copy stays. The new file is put in place either way.
        if (::link(m_path.c_str(), previousTemporary.c_str()) == 0) {
            ::rename(previousTemporary.c_str(), previous.c_str());
        }
    }
    if (::rename(temporary.c_str(), m_path.c_str()) != 0) {
        return failWith("rename");
    }
    // Whatever was at the path before, it is now a completely written file that the next write may
    // keep as the previous copy.
    m_keepPrevious = true;
    // The rename itself reaches the disk with the folder's entry.
    std::string folder = fs::path(m_path).parent_path().string();
    FileDescriptor dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) {
        ::fsync(dir.fd);
    }
    m_failureLogged = false;
    return true;
}

// m_writeMutex is held throughout, so a second caller waits and then often finds nothing left to
// do. m_mutex is held only around the snapshot and the bookkeeping, so getters and setters do not
// wait for the disk.
bool UserDefault::writePending()
{
    std::lock_guard<std::mutex> writeLock(m_writeMutex);
    std::string contents;
    unsigned long version = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_version == m_writtenVersion) {
            return true;
        }
        contents = serializeLocked();
        version = m_version;
    }
    // m_writtenVersion stays behind after a failure, so the next flush() or flushNow() tries
    // again.
    if (!writeFile(contents)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Records the version of the snapshot, not the current one: if version 5 was written while a
    // setter raised m_version to 6, the two still differ and the new value stays pending.
    m_writtenVersion = version;
    ++m_writeCount;
    return true;
}

// The waits release m_mutex while sleeping. Their conditions also cover a request or stop that was
// set before this thread began to wait.
void UserDefault::writerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_writeRequested || m_stopping; });
        if (m_stopping) {
            return;
        }
        // Flushes that come meanwhile join this write.
        m_wake.wait_for(lock, std::chrono::milliseconds(kWriteDelayMilliseconds),
                        [this] { return m_stopping; });
        // Cleared before the snapshot is taken: a flush() during the write then sets it again and
        // gets another round. Clearing it afterwards would lose that request.
        m_writeRequested = false;
        // writePending() locks m_mutex itself, and a std::mutex must not be locked twice by the
        // same thread.
        lock.unlock();
        writePending();
        lock.lock();
    }
}

} // namespace engine
