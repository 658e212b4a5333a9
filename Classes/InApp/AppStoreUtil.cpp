/*
 * Keeps one file-wide pointer to the registered store; lookups fall back to the platform's
 * instance, and only the registered object clears it.
 */
#include "InApp/AppStoreUtil.h"

#include "InApp/AppStoreUtil_Android.h"

namespace {

AppStoreUtil* g_shared = nullptr;

} // namespace

AppStoreUtil* AppStoreUtil::sharedAppStoreUtil()
{
    return g_shared ? g_shared : AppStoreUtil_Android::sharedInstance();
}

void AppStoreUtil::share()
{
    g_shared = this;
}

void AppStoreUtil::unshare()
{
    if (g_shared == this) {
        g_shared = nullptr;
    }
}
