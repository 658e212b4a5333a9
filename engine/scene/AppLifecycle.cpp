/*
 * Gates both directions on one flag, flipped before calling out, so a re-entrant repeat returns at
 * once.
 */
#include "engine/scene/AppLifecycle.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Application.h"

namespace engine {

void AppLifecycle::background()
{
    if (m_inBackground) {
        return;
    }
    m_inBackground = true;
    // Handlers hear their cancellations before the application's background hook runs.
    TouchDispatcher::getInstance()->cancelAllTouches();
    m_app.applicationDidEnterBackground();
}

void AppLifecycle::foreground()
{
    if (!m_inBackground) {
        return;
    }
    m_inBackground = false;
    m_app.applicationWillEnterForeground();
}

} // namespace engine
