// quillstone77: the game on the desktop, in a window playing the phone or headless for pictures.
// See HostOptions.h for the command line.
#include "Browser.h"
#include "HeadlessHost.h"
#include "Host.h"
#include "HostOptions.h"
#include "Platform/DesktopNativeInterface.h"
#include "Platform/GameApplication.h"
#include "Platform/PhoneOnlyNote.h"
#include "Script.h"
#include "WindowHost.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    std::optional<host::HostOptions> options = host::parseHostOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "quillstone77: %s\n%s(--help tells what every flag does)\n", error.c_str(),
                     host::hostUsage());
        return 2;
    }
    if (options->help) {
        std::fputs(host::hostHelp(), stdout);
        return 0;
    }
    host::applyLogOptions(*options);
    // The whole script is read and checked before the first frame.
    std::optional<host::Script> script;
    if (!options->script.empty()) {
        script = host::loadScript(options->script, error);
        if (!script) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    // Before a window opens: a folder the game cannot save in is said at once.
    if (int status = host::claimDataFolder(*options); status != 0) {
        return status;
    }
    // A service only the phone has says so in the game; pages open in the browser, though not
    // from a headless or scripted run, which nobody watches.
    EngineExt::DesktopNativeInterface::setPhoneOnlyNotice(PhoneOnlyNote::show);
    if (!options->headless && options->script.empty()) {
        EngineExt::DesktopNativeInterface::setUrlOpener(host::openInBrowser);
    }
    const host::Script* commands = script ? &*script : nullptr;
    GameApplication app;
    if (options->headless) {
        return host::runHeadless(*options, app, QUILL_DEFAULT_ASSETS_DIR, commands);
    }
    return host::runInWindow(*options, app, QUILL_DEFAULT_ASSETS_DIR, commands);
}
