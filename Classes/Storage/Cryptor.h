// Text enciphered with AES-128 under a key derived from a password, into a file of raw blocks or
// into hexadecimal text, and deciphered again. The saved game is stored this way.
//
// Key: the first 16 of the 32 lower-case hexadecimal digits of the MD5 digest of the password,
// taken as 16 ASCII bytes. Mode: ECB, each 16-byte block on its own, no IV. Padding: the last block
// is filled with zero bytes (none added when the length is a multiple of 16); deciphering cuts
// each block at its first zero byte, so the text must hold no zero bytes. A file is the enciphered
// blocks back to back, nothing before or after them.
//
// Every operation keeps its state in locals and may run on any thread. The cipher library cleans
// itself up when the process exits; the first use here arranges that a cipher still running then
// (a background save) is finished first and that none starts afterwards (it fails, logged).
#pragma once

#include <string>
#include <string_view>

class Cryptor {
public:
    // Replaces the file at `path` with the enciphered `text`, atomically (a failed or interrupted
    // write leaves the previous file as it was). An empty text leaves the file untouched. Answers
    // whether the file now holds the text; a failure is logged with its reason.
    static bool encryptAES128ToFile(const char* password, const char* text, const char* path);
    // The text held by the file; empty when it cannot be read or is empty. A trailing partial
    // block (a damaged file) is dropped with a warning.
    static std::string decryptAES128FromFile(const char* password, const char* path);

    // The enciphered text as lower-case hexadecimal digits; empty for empty text.
    static std::string encryptAES128(const char* password, const char* text);
    // The text held by hexadecimal digits (either case; an odd last digit is ignored).
    static std::string decryptAES128(const char* password, const char* hex);

    // The low byte of the hexadecimal number at the start of `text`; 0 when there is none.
    static char hex2byte(const char* text);
    // One byte for each two characters, read with strtol in base 16 (0 when they hold no digit).
    static std::string hexString2byteArray(std::string text);

    // The enciphered blocks of `text` as raw bytes (the file's contents); empty for empty text.
    static std::string encryptAES128ToBlocks(const char* password, std::string_view text);
    // The text held by raw enciphered blocks; a trailing partial block is ignored.
    static std::string decryptAES128FromBlocks(const char* password, std::string_view blocks);

    // The deciphered whole blocks of `blocks` exactly as they are, zero padding included; false
    // (logged) when the cipher cannot run. A trailing partial block is ignored.
    static bool decipherBlocks(const char* password, std::string_view blocks, std::string& plain);

    // The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits; empty when the digest cannot
    // be computed (logged).
    static std::string sha256Hex(std::string_view bytes);

    // The 16-byte key derived from `password` (ASCII hexadecimal digits).
    static std::string deriveKey(const char* password);

    // Initialises the cipher library and arranges the clean exit described above. Called by every
    // operation; callers that register exit work of their own which must run while the cipher still
    // works (the saving thread) call it before registering theirs.
    static void prepare();

    static constexpr std::size_t kBlockSize = 16;
};
