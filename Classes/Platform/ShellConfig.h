// Where the app's online services live: the store's web API host and the maker's web host (its
// app-list pages). Build settings (QUILL_API_HOST, QUILL_WEB_HOST), named once.
#pragma once

#include <string>

namespace ShellConfig {

std::string apiHost();
std::string webHost();
// "https://" + the web host + `path` (which begins with "/").
std::string webPage(const std::string& path);

} // namespace ShellConfig
