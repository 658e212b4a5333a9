#include "DisplayWatch.h"

#include "engine/base/Log.h"

#include <X11/Xlib.h>
#include <cstdlib>

namespace host {
namespace {

void (*g_save)() = nullptr;
int g_quietErrors = 0;
int (*g_previousErrorHandler)(Display*, XErrorEvent*) = nullptr;

int onConnectionLost(Display* /*display*/)
{
    engine::logError("window: the connection to the display was lost; saving the game and exiting");
    if (void (*save)() = g_save) {
        g_save = nullptr;
        save();
    }
    // Xlib ends the process when this handler returns; nothing of the display may be used again,
    // so no destructor runs either.
    std::_Exit(kDisplayLostExitCode);
}

int countError(Display* /*display*/, XErrorEvent* /*event*/)
{
    ++g_quietErrors;
    return 0;
}

} // namespace

void saveWhenTheDisplayIsLost(void (*save)())
{
    g_save = save;
    XSetIOErrorHandler(save ? onConnectionLost : nullptr);
}

QuietDisplayErrors::QuietDisplayErrors()
{
    g_quietErrors = 0;
    g_previousErrorHandler = XSetErrorHandler(countError);
}

QuietDisplayErrors::~QuietDisplayErrors()
{
    XSetErrorHandler(g_previousErrorHandler);
}

int QuietDisplayErrors::count() const
{
    return g_quietErrors;
}

} // namespace host
