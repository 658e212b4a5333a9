// quillstone77-engine-demo: the engine's demo scene, in a window or headless, through the desktop
// host (`--help` lists the flags; a script drives it as it drives the game).
#include "DemoApplication.h"
#include "HeadlessHost.h"
#include "Host.h"
#include "HostOptions.h"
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
        std::fprintf(stderr, "quillstone77-engine-demo: %s\n%s", error.c_str(), host::hostUsage());
        return 2;
    }
    if (options->help) {
        std::fputs(host::hostHelp(), stdout);
        return 0;
    }
    host::applyLogOptions(*options);
    std::optional<host::Script> script;
    if (!options->script.empty()) {
        script = host::loadScript(options->script, error);
        if (!script) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    const host::Script* commands = script ? &*script : nullptr;
    demo::DemoApplication app(QUILL_DEMO_ASSETS_DIR);
    if (options->headless) {
        return host::runHeadless(*options, app, QUILL_DEFAULT_ASSETS_DIR, commands);
    }
    return host::runInWindow(*options, app, QUILL_DEFAULT_ASSETS_DIR, commands);
}
