// Feeds arbitrary bytes to the property-list reader: it must answer a value or null, never crash.
#include "engine/base/Log.h"
#include "engine/files/PlistReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool quiet = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::PlistReader::objectWithContentsOfString(text);
    return 0;
}
