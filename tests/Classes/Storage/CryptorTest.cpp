/*
 * Checks password-based AES-128-ECB encryption of text in three forms: raw blocks in memory, the
 * same blocks in a file, and their hexadecimal text. The password becomes a sixteen-character key
 * through deriveKey, the text is filled up with zero bytes to whole 16-byte blocks, and
 * deciphering takes that fill off again. The forms are compared with one another and with the
 * openssl program, so a change to the key, the fill or the cipher mode shows up as differing
 * bytes. The tests that use files write them in a temporary directory of their own.
 */
#include "Storage/Cryptor.h"

#include "Storage/JSONUtils.h"
#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

using quilltest::readFile;
using quilltest::TempDir;
using quilltest::writeFile;

namespace {

// A printable text of `length` bytes (no zero bytes), different at every position.
std::string textOfLength(std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        // Steps of 7 modulo 90 run through all 90 characters from '!' to 'z' before one repeats,
        // because 7 and 90 share no factor. Neighbouring blocks therefore differ, and swapping two
        // of them would show in the result.
        text += static_cast<char>('!' + (i * 7) % 90);
    }
    return text;
}

// Lengths one below, on and one above a multiple of 16, where the fill and the number of blocks
// change, plus 1000, which needs 63 blocks with the last one half filled.
const std::size_t kLengthsAroundBlocks[] = {1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 49, 255, 256, 257, 1000};

// The digits are used as sixteen characters, not as eight digest bytes, which gives the 128 bits
// AES needs. A change in their case or number would make files written earlier unreadable.
TEST(CryptorTest, KeyIsTheFirstSixteenHexDigitsOfTheMD5Digest)
{
    // RFC 1321 test vectors: MD5("abc") = 900150983cd24fb0..., MD5("") = d41d8cd98f00b204...
    EXPECT_EQ(Cryptor::deriveKey("abc"), "900150983cd24fb0");
    EXPECT_EQ(Cryptor::deriveKey(""), "d41d8cd98f00b204");
    EXPECT_EQ(Cryptor::deriveKey("message digest"), "f96b697d7cb7938d");
}

// The openssl command line program is an independent implementation of AES-128-ECB: enciphering the
// zero-padded text with the key of "abc" must give exactly our file's bytes.
TEST(CryptorTest, FileMatchesTheOpensslReferenceForEveryLengthAroundABlock)
{
    // The path comes from the build. CMake's find_program leaves a value with NOTFOUND in it when
    // the search fails, so that counts as missing too and the test fails instead of passing
    // without its reference.
    std::string program = QUILL_OPENSSL_PROGRAM;
    ASSERT_FALSE(program.empty() || program.find("NOTFOUND") != std::string::npos)
        << "the openssl program is needed as the reference (Debian package openssl)";
    TempDir dir;
    for (std::size_t length : kLengthsAroundBlocks) {
        std::string text = textOfLength(length);
        // The outer modulo keeps a full block from gaining a second one of zeros: length 17 gets
        // 15 zero bytes, length 16 gets none.
        std::string padded = text + std::string((16 - length % 16) % 16, '\0');
        writeFile(dir.file("plain"), padded);
        // -K takes the key in hexadecimal, so it holds the ASCII codes of the sixteen key
        // characters: 39 for '9', 30 for '0' and so on. -nopad stops openssl from adding its own
        // padding to text that already fills its blocks.
        std::string command = program + " enc -aes-128-ecb -nopad -K 39303031353039383363643234666230 -in " +
                              dir.file("plain") + " -out " + dir.file("reference");
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        std::string ours = dir.file("ours.bin");
        ASSERT_TRUE(Cryptor::encryptAES128ToFile("abc", text.c_str(), ours.c_str()));
        std::string bytes = readFile(ours);
        // Length 17 gives 16 * (32 / 16) = 32 bytes, length 16 stays at 16.
        EXPECT_EQ(bytes.size(), 16 * ((length + 15) / 16)) << length;
        EXPECT_EQ(bytes, readFile(dir.file("reference"))) << "length " << length;
        EXPECT_EQ(Cryptor::decryptAES128FromFile("abc", ours.c_str()), text) << length;
        EXPECT_EQ(Cryptor::encryptAES128ToBlocks("abc", text), bytes) << length;
    }
}

TEST(CryptorTest, FileEdgeCases)
{
    TempDir dir;
    std::string path = dir.file("save.bin");

    // An empty text neither creates nor changes the file.
    EXPECT_FALSE(Cryptor::encryptAES128ToFile("pw", "", path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(Cryptor::encryptAES128ToFile("pw", textOfLength(40).c_str(), path.c_str()));
    std::string before = readFile(path);
    EXPECT_FALSE(Cryptor::encryptAES128ToFile("pw", "", path.c_str()));
    EXPECT_EQ(readFile(path), before);

    // A shorter text over a longer file leaves only the new blocks.
    ASSERT_TRUE(Cryptor::encryptAES128ToFile("pw", "short", path.c_str()));
    EXPECT_EQ(readFile(path).size(), 16u);
    EXPECT_EQ(Cryptor::decryptAES128FromFile("pw", path.c_str()), "short");

    // A missing file and an empty file give empty text.
    EXPECT_EQ(Cryptor::decryptAES128FromFile("pw", dir.file("missing").c_str()), "");
    writeFile(dir.file("empty"), "");
    EXPECT_EQ(Cryptor::decryptAES128FromFile("pw", dir.file("empty").c_str()), "");

    // A wrong password gives other text, which the JSON reader refuses.
    ASSERT_TRUE(Cryptor::encryptAES128ToFile("pw", R"({"a":"1"})", path.c_str()));
    // The right password comes first, to show that the refusal below is due to the password and
    // not to the file.
    EXPECT_NE(JSONUtils::dictionaryFromString(Cryptor::decryptAES128FromFile("pw", path.c_str())), nullptr);
    EXPECT_EQ(JSONUtils::dictionaryFromString(Cryptor::decryptAES128FromFile("other", path.c_str())),
              nullptr);
}

TEST(CryptorTest, DamagedFileLengthIsReadWithoutGoingPastTheEnd)
{
    TempDir dir;
    std::string path = dir.file("save.bin");
    std::string text = textOfLength(32);
    ASSERT_TRUE(Cryptor::encryptAES128ToFile("pw", text.c_str(), path.c_str()));
    std::string blocks = readFile(path);
    for (std::size_t extra : {1u, 8u, 15u}) {
        // 33, 40 and 47 bytes: two whole blocks and an unfinished third. The whole blocks are
        // still read in full and the rest is dropped with one log message, counted afresh on each
        // pass because the capture is made inside the loop.
        writeFile(path, blocks + std::string(extra, 'x'));
        quilltest::LogCapture log;
        EXPECT_EQ(Cryptor::decryptAES128FromFile("pw", path.c_str()), text) << extra;
        EXPECT_EQ(log.count(), 1u);
    }
    // Shorter than one block: nothing to decipher.
    writeFile(path, blocks.substr(0, 10));
    quilltest::LogCapture log;
    EXPECT_EQ(Cryptor::decryptAES128FromFile("pw", path.c_str()), "");
}

TEST(CryptorTest, ZeroBytesCutTheRestOfTheirBlock)
{
    // The explicit length 7 keeps the zero byte and "def" in the string; without it the text would
    // end after "abc". With the sixteen 'g' this makes 23 bytes, so two blocks.
    std::string text = std::string("abc\0def", 7) + std::string(16, 'g');
    std::string blocks = Cryptor::encryptAES128ToBlocks("pw", text);
    ASSERT_EQ(blocks.size(), 32u);
    // The first block holds "abc", a zero, "def" and nine 'g', and is cut at the zero. The second
    // holds seven 'g' and nine zeros of fill. Joined they give "abc" and seven 'g', so text with
    // zero bytes inside does not survive the round trip.
    EXPECT_EQ(Cryptor::decryptAES128FromBlocks("pw", blocks), "abc" + std::string(7, 'g'));
}

TEST(CryptorTest, HexadecimalForm)
{
    std::string hex = Cryptor::encryptAES128("abc", "hello");
    ASSERT_EQ(hex.size(), 32u);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Cryptor::decryptAES128("abc", hex.c_str()), "hello");
    std::string upper = hex;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(Cryptor::decryptAES128("abc", upper.c_str()), "hello");
    // An odd last digit is ignored.
    EXPECT_EQ(Cryptor::decryptAES128("abc", (hex + "f").c_str()), "hello");
    EXPECT_EQ(Cryptor::encryptAES128("abc", ""), "");
    EXPECT_EQ(Cryptor::decryptAES128("abc", ""), "");

    // Hex text of the raw blocks, for every length around a block.
    for (std::size_t length : kLengthsAroundBlocks) {
        std::string text = textOfLength(length);
        std::string h = Cryptor::encryptAES128("k", text.c_str());
        EXPECT_EQ(h.size(), 32 * ((length + 15) / 16));
        // Ties the two forms together: decoding the digits must give the very blocks that the raw
        // form makes.
        EXPECT_EQ(Cryptor::hexString2byteArray(h), Cryptor::encryptAES128ToBlocks("k", text));
        EXPECT_EQ(Cryptor::decryptAES128("k", h.c_str()), text);
    }
}

TEST(CryptorTest, HexHelpers)
{
    struct Case {
        const char* text;
        unsigned char expected;
    };
    // The results are those of strtol in base 16 narrowed to one byte: reading stops at the first
    // other character, leading blanks and "0x" are accepted, and "1ff" keeps its low byte 0xff.
    const Case cases[] = {{"ff", 0xff}, {"0A", 0x0a},  {"a", 0x0a},  {"5z", 0x05},  {"zz", 0x00},
                          {"", 0x00},   {"1ff", 0xff}, {" 7", 0x07}, {"0x1F", 0x1f}};
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<unsigned char>(Cryptor::hex2byte(c.text)), c.expected) << c.text;
    }
    // Digits are taken in pairs: "0a", "FF" and "z1", where the last has no leading digit and
    // becomes a zero byte. The length 3 is needed for the expected string to include that zero.
    EXPECT_EQ(Cryptor::hexString2byteArray("0aFFz1"), std::string("\x0a\xff\x00", 3));
    // A digit left without a partner still makes a byte, here 0x0c after 0xab.
    EXPECT_EQ(Cryptor::hexString2byteArray("abc"), std::string("\xab\x0c", 2));
    EXPECT_EQ(Cryptor::hexString2byteArray(""), "");
}

} // namespace
