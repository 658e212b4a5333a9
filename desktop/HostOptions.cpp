#include "HostOptions.h"

#include <cerrno>
#include <cstdlib>

namespace host {
namespace {

bool parseCount(const std::string& text, long maximum, long& out)
{
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < 1 || value > maximum) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

const char* hostUsage()
{
    return "usage: quillstone77 [--size WxH] [--assets DIR] [--frames N] [--screenshot FILE.png] "
           "[--headless]\n"
           "                    [--store accept|cancel|ask]\n";
}

std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& arguments, std::string& error)
{
    HostOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = argument + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--size") {
            if (!value(text)) {
                return std::nullopt;
            }
            std::size_t x = text.find('x');
            long w = 0;
            long h = 0;
            if (x == std::string::npos || !parseCount(text.substr(0, x), 8192, w) ||
                !parseCount(text.substr(x + 1), 8192, h)) {
                error = "--size wants WIDTHxHEIGHT in pixels (1 to 8192), not \"" + text + "\"";
                return std::nullopt;
            }
            options.width = static_cast<int>(w);
            options.height = static_cast<int>(h);
        } else if (argument == "--frames") {
            if (!value(text)) {
                return std::nullopt;
            }
            if (!parseCount(text, 100'000'000, options.frames)) {
                error = "--frames wants a whole number of at least 1, not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (argument == "--screenshot") {
            if (!value(options.screenshot)) {
                return std::nullopt;
            }
            if (options.screenshot.empty()) {
                error = "--screenshot wants a file name";
                return std::nullopt;
            }
        } else if (argument == "--store") {
            if (!value(options.store)) {
                return std::nullopt;
            }
            if (options.store != "accept" && options.store != "cancel" && options.store != "ask") {
                error = "--store wants accept, cancel or ask, not \"" + options.store + "\"";
                return std::nullopt;
            }
        } else if (argument == "--assets") {
            if (!value(options.assetsDir)) {
                return std::nullopt;
            }
        } else {
            error = "unknown argument \"" + argument + "\"";
            return std::nullopt;
        }
    }
    if (options.store.empty()) {
        options.store = options.headless ? "accept" : "ask";
    }
    if (options.headless && options.frames == 0) {
        options.frames = HostOptions::kDefaultHeadlessFrames;
    }
    return options;
}

} // namespace host
