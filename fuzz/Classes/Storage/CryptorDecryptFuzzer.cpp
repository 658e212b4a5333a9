// Deciphering any text or bytes, the hexadecimal helpers, and the round trip of the cipher: a text
// without zero bytes deciphers to itself in both forms.
#include "Storage/Cryptor.h"
#include "engine/base/Log.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    // Zero-terminated views stop at the first zero byte, as the interface's C strings do.
    const char* text = input.c_str();
    Cryptor::decryptAES128("quill_fuzz", text);
    Cryptor::decryptAES128FromBlocks("quill_fuzz", input);
    Cryptor::hex2byte(text);
    Cryptor::hexString2byteArray(input);

    std::string plain(text);
    if (Cryptor::decryptAES128("quill_fuzz", Cryptor::encryptAES128("quill_fuzz", plain.c_str()).c_str()) !=
            plain ||
        Cryptor::decryptAES128FromBlocks("quill_fuzz", Cryptor::encryptAES128ToBlocks("quill_fuzz", plain)) !=
            plain) {
        std::abort();
    }
    return 0;
}
