/*
 * Enciphers and deciphers text with AES-128 in ECB mode, as raw blocks, hexadecimal digits or a
 * file, and computes SHA-256 digests. Encryption fills the last block with zero bytes, and the
 * methods that return text cut each block at its first zero, so text must hold no zero bytes to
 * come back whole. The cipher paths meet in runCipher, which gets its key from deriveKey and works
 * in place. Cipher and digest calls run under a GateUse, which holds one mutex for the whole
 * process and so lets one thread through at a time. Failures come back as false or an empty
 * string.
 */
#include "Storage/Cryptor.h"

#include "Storage/SafeFile.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

// Every use of the cipher library holds this; once the process has begun to exit, `closed` is set
// (waiting for a use in progress) and nothing uses the library again, so its clean-up at exit never
// runs under a cipher. Never destroyed: it is used during the exit.
struct Gate {
    std::mutex mutex;
    bool closed = false;
};

Gate& gate()
{
    static Gate* instance = new Gate;
    return *instance;
}

// Taking the mutex makes the exit wait for a cipher or digest in progress before the gate closes.
void closeGateAtExit()
{
    std::lock_guard<std::mutex> lock(gate().mutex);
    gate().closed = true;
}

// Holds the gate for one use of the library; `open` is false when the process is exiting.
class GateUse {
public:
    GateUse() : m_lock(gate().mutex)
    {
        // Called with the mutex held, which works because prepare does not take the gate itself.
        Cryptor::prepare();
        if (gate().closed) {
            engine::logError("the cipher is not used while the program exits");
        }
    }
    bool open() const { return !gate().closed; }

private:
    std::lock_guard<std::mutex> m_lock;
};

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Answers -1 for anything but a hexadecimal digit, including the closing zero, so callers can use
// it to find the end of a number.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Runs AES-128-ECB over whole blocks, in place; answers false when the cipher cannot run.
bool runCipher(const char* password, unsigned char* data, std::size_t length, bool encrypt)
{
    if (length == 0) {
        return true;
    }
    // Must come before the GateUse below: deriveKey takes the gate itself, and locking the same
    // std::mutex twice in one thread would deadlock.
    std::string key = Cryptor::deriveKey(password);
    GateUse use;
    if (!use.open()) {
        return false;
    }
    // Declared after the gate use, so it is freed first, while the mutex is still held.
    CipherContext context(EVP_CIPHER_CTX_new());
    // deriveKey answers an empty string on failure, which the size test catches. Padding is off
    // because callers pass whole blocks; with it on, encryption would add a block and decryption
    // would expect padding that is not there.
    if (!context || key.size() != Cryptor::kBlockSize ||
        EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr,
                          reinterpret_cast<const unsigned char*>(key.data()), nullptr,
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
        engine::logError("AES-128 cipher unavailable");
        return false;
    }
    // Processed in slices so that the length always fits the interface's int.
    constexpr std::size_t kSlice = std::size_t{1} << 30;
    for (std::size_t offset = 0; offset < length; offset += kSlice) {
        int sliceLength = static_cast<int>(std::min(kSlice, length - offset));
        int produced = 0;
        if (EVP_CipherUpdate(context.get(), data + offset, &produced, data + offset, sliceLength) != 1 ||
            produced != sliceLength) {
            engine::logError("AES-128 cipher failed");
            return false;
        }
    }
    unsigned char tail[Cryptor::kBlockSize];
    int tailLength = 0;
    // With whole blocks and no padding nothing is left for the final call, so any tail counts as a
    // failure.
    return EVP_CipherFinal_ex(context.get(), tail, &tailLength) == 1 && tailLength == 0;
}

// Appends each deciphered block up to its first zero byte.
void appendUpToZeros(std::string& out, const unsigned char* data, std::size_t length)
{
    for (std::size_t offset = 0; offset < length; offset += Cryptor::kBlockSize) {
        const char* block = reinterpret_cast<const char*>(data + offset);
        const void* zero = std::memchr(block, 0, Cryptor::kBlockSize);
        std::size_t keep =
            zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - block) : Cryptor::kBlockSize;
        out.append(block, keep);
    }
}

// Takes its own copy of the blocks and deciphers it in place. An empty answer can mean a failure
// as well as an empty text.
std::string decipherWholeBlocks(const char* password, std::string blocks)
{
    std::string text;
    auto* data = reinterpret_cast<unsigned char*>(blocks.data());
    if (!runCipher(password, data, blocks.size(), false)) {
        return text;
    }
    text.reserve(blocks.size());
    appendUpToZeros(text, data, blocks.size());
    return text;
}

} // namespace

// Can be called repeatedly and from several threads; call_once runs the set-up a single time. It
// must precede other uses of the library, whose first initialisation would otherwise register the
// clean-up at exit.
void Cryptor::prepare()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The library is told not to clean up at exit: the saving thread may still be ciphering
        // then (its wait at exit is bounded), and the library's clean-up frees the locks that a
        // cipher in progress takes. The process's end frees its memory anyway. The gate still
        // stops new uses once the program exits.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        std::atexit(closeGateAtExit);
    });
}

std::string Cryptor::sha256Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    {
        GateUse use;
        if (!use.open() ||
            EVP_Digest(bytes.data(), bytes.size(), digest, &digestLength, EVP_sha256(), nullptr) != 1 ||
            digestLength != 32) {
            engine::logError("SHA-256 digest unavailable");
            return {};
        }
    }
    static const char hexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (unsigned int i = 0; i < digestLength; ++i) {
        hex += hexDigits[digest[i] >> 4];
        hex += hexDigits[digest[i] & 0xf];
    }
    return hex;
}

// Keeps zero bytes, unlike the methods that return text, so it suits binary data. A partial block
// at the end is dropped: 37 bytes give 32. Fewer than 16 bytes give an empty result and true, and
// a failure clears the result.
bool Cryptor::decipherBlocks(const char* password, std::string_view blocks, std::string& plain)
{
    plain.assign(blocks.substr(0, blocks.size() - blocks.size() % kBlockSize));
    if (!runCipher(password, reinterpret_cast<unsigned char*>(plain.data()), plain.size(), false)) {
        plain.clear();
        return false;
    }
    return true;
}

// The key is the text of the digits, not the digest bytes: 8 digest bytes become 16 lowercase
// characters, which are the 16 key bytes. A byte 0x3f gives "3f". Changing the digest, the letter
// case or the length would make existing data undecipherable. A null password counts as an empty
// one.
std::string Cryptor::deriveKey(const char* password)
{
    const char* safePassword = password ? password : "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    GateUse use;
    if (!use.open()) {
        return {};
    }
    if (EVP_Digest(safePassword, std::strlen(safePassword), digest, &digestLength, EVP_md5(), nullptr) != 1 ||
        digestLength < kBlockSize / 2) {
        engine::logError("MD5 digest unavailable");
        return {};
    }
    static const char hexDigits[] = "0123456789abcdef";
    std::string key;
    key.reserve(kBlockSize);
    // 16 hexadecimal digits are the first 8 digest bytes.
    for (std::size_t i = 0; i < kBlockSize / 2; ++i) {
        key += hexDigits[digest[i] >> 4];
        key += hexDigits[digest[i] & 0xf];
    }
    return key;
}

std::string Cryptor::encryptAES128ToBlocks(const char* password, std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    // Rounds up to whole blocks: 20 bytes give (20 + 15) / 16 = 2 blocks, while 16 bytes give 1
    // with no extra block.
    std::size_t blockCount = (text.size() + kBlockSize - 1) / kBlockSize;
    std::string blocks(blockCount * kBlockSize, '\0');
    std::memcpy(blocks.data(), text.data(), text.size());
    if (!runCipher(password, reinterpret_cast<unsigned char*>(blocks.data()), blocks.size(), true)) {
        return {};
    }
    return blocks;
}

std::string Cryptor::decryptAES128FromBlocks(const char* password, std::string_view blocks)
{
    // A partial block at the end is ignored without a message; the file variant logs a warning.
    std::size_t whole = blocks.size() - blocks.size() % kBlockSize;
    return decipherWholeBlocks(password, std::string(blocks.substr(0, whole)));
}

bool Cryptor::encryptAES128ToFile(const char* password, const char* text, const char* path)
{
    // An empty text is refused before the file is touched, so this method cannot be used to empty
    // a file.
    if (text == nullptr || *text == '\0' || path == nullptr) {
        return false;
    }
    std::string blocks = encryptAES128ToBlocks(password, text);
    if (blocks.empty()) {
        engine::logError("could not encipher the text for %s", path);
        return false;
    }
    return SafeFile::replace(path, blocks);
}

std::string Cryptor::decryptAES128FromFile(const char* password, const char* path)
{
    std::string blocks;
    if (path == nullptr || !SafeFile::read(path, blocks)) {
        return {};
    }
    if (blocks.size() % kBlockSize != 0) {
        engine::logWarning("%s is %zu bytes long, not whole %zu-byte blocks; the last %zu bytes are ignored",
                           path, blocks.size(), kBlockSize, blocks.size() % kBlockSize);
        // runCipher needs whole blocks, so the remainder goes before deciphering: a 37-byte file
        // is read as 32 bytes.
        blocks.resize(blocks.size() - blocks.size() % kBlockSize);
    }
    return decipherWholeBlocks(password, std::move(blocks));
}

std::string Cryptor::encryptAES128(const char* password, const char* text)
{
    if (text == nullptr || *text == '\0') {
        return {};
    }
    std::string blocks = encryptAES128ToBlocks(password, text);
    static const char hexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(blocks.size() * 2);
    // The unsigned type matters: a negative char would give a negative table index after the
    // shift. Each block becomes 32 digits, and a failed cipher, which leaves no blocks, gives an
    // empty string.
    for (unsigned char byte : blocks) {
        hex += hexDigits[byte >> 4];
        hex += hexDigits[byte & 0xf];
    }
    return hex;
}

std::string Cryptor::decryptAES128(const char* password, const char* hex)
{
    if (hex == nullptr || *hex == '\0') {
        return {};
    }
    // An odd last digit is dropped, so 33 digits are read as 16 bytes. The buffer is rounded up to
    // whole blocks and its unused end stays zero.
    std::size_t byteCount = std::strlen(hex) / 2;
    std::size_t blockCount = (byteCount + kBlockSize - 1) / kBlockSize;
    std::string blocks(blockCount * kBlockSize, '\0');
    for (std::size_t i = 0; i < byteCount; ++i) {
        // A pair is read as a hexadecimal number: no leading digit gives 0, "5z" gives 5.
        int high = hexDigitValue(hex[2 * i]);
        int low = hexDigitValue(hex[2 * i + 1]);
        int value = high < 0 ? 0 : (low < 0 ? high : high * 16 + low);
        blocks[i] = static_cast<char>(value);
    }
    return decipherWholeBlocks(password, std::move(blocks));
}

// Reads a number as strtol does in base 16, but without a sign, and keeps only the lowest byte:
// "0x1ff" gives 0xff. Null or no digits give 0.
char Cryptor::hex2byte(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        ++p;
    }
    // The prefix is skipped only when a digit follows, so "0xg" is read as the single digit 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hexDigitValue(p[2]) >= 0) {
        p += 2;
    }
    unsigned value = 0;
    for (; hexDigitValue(*p) >= 0; ++p) {
        // Masking at each step keeps long input from overflowing while the last two digits still
        // decide the result.
        value = (value * 16 + static_cast<unsigned>(hexDigitValue(*p))) & 0xffu;
    }
    return static_cast<char>(value);
}

// Converts two characters at a time; an odd last one stands alone, so "abc" gives 0xab and 0x0c.
// The result may contain zero bytes, so take its length from size().
std::string Cryptor::hexString2byteArray(std::string text)
{
    std::string bytes;
    bytes.reserve(text.size() / 2 + 1);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        char pair[3] = {text[i], i + 1 < text.size() ? text[i + 1] : '\0', '\0'};
        // strtol stops at the first character that is no digit and also accepts a leading space or
        // sign: "5z" and " 5" give 5, "zz" gives 0, and "-1" gives 0xff after the mask.
        bytes += static_cast<char>(std::strtol(pair, nullptr, 16) & 0xff);
    }
    return bytes;
}
