/*
 * Turns the two hosts set at build time into strings and page addresses; without either setting,
 * compilation stops with a message.
 */
#include "Platform/ShellConfig.h"

#ifndef QUILL_API_HOST
#error "QUILL_API_HOST must name the store's web API host"
#endif
#ifndef QUILL_WEB_HOST
#error "QUILL_WEB_HOST must name the maker's web host"
#endif

namespace ShellConfig {

std::string apiHost()
{
    return QUILL_API_HOST;
}

std::string webHost()
{
    return QUILL_WEB_HOST;
}

std::string webPage(const std::string& path)
{
    return "https://" + webHost() + path;
}

} // namespace ShellConfig
