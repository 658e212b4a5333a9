// JSON text to a dictionary, and the promise of the writer: whatever it writes reads back, and
// writing that again gives the same text.
#include "Storage/JSONUtils.h"
#include "engine/base/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::RefPtr<engine::Dictionary> dictionary = JSONUtils::dictionaryFromString(text);
    JSONUtils::arrayFromString(text);
    if (!dictionary) {
        return 0;
    }
    std::string written = JSONUtils::JSONStringFromParamsDictionary(dictionary);
    if (written.empty()) {
        return 0;
    }
    engine::RefPtr<engine::Dictionary> back = JSONUtils::dictionaryFromString(written);
    if (!back || JSONUtils::JSONStringFromParamsDictionary(back) != written) {
        std::abort();
    }
    return 0;
}
