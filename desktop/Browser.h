// Pages the game opens (the maker's app list, a post to share) go to the desktop's browser
// through xdg-open. The URL is one argument of a program started without a shell, so nothing in
// it can change what runs.
#pragma once

#include <string>

namespace host {

// Starts xdg-open on `url` when it is on the PATH and the URL is an http or https one (logged
// otherwise); answers whether it started. Its own output goes nowhere; it is waited for on a
// thread of its own, leaving no zombie.
bool openInBrowser(const std::string& url);

// Whether the text is an http:// or https:// URL without spaces or control characters.
bool isWebUrl(const std::string& url);

} // namespace host
