#include "InApp/AppStoreUtil_Android.h"

#include "InApp/IAPProducts.h"
#include "Logic/GameLogicManager.h"
#include "Platform/NativeInterface.h"
#include "Platform/ShellConfig.h"

#include <utility>

namespace {

// A store call into the shell; a failed lookup is logged with the place of the call.
void callShell(const char* method, const char* signature, std::vector<EngineExt::NativeArg> args, int line)
{
    EngineExt::NativeCall call;
    call.entry = method;
    call.method = method;
    call.signature = signature;
    call.args = std::move(args);
    // The file's own name, without the folders of the machine that built it.
    std::string file = __FILE__;
    call.sourceFile = file.substr(file.find_last_of('/') + 1);
    call.sourceLine = line;
    EngineExt::NativeInterface::call(std::move(call));
}

void bridgeLog(const std::string& line)
{
    EngineExt::NativeInterface::getBackend()->log(line);
}

} // namespace

AppStoreUtil_Android* AppStoreUtil_Android::sharedInstance()
{
    // Never destroyed: a late result from the shell may arrive during the program's exit.
    static AppStoreUtil_Android* instance = new AppStoreUtil_Android();
    return instance;
}

std::string AppStoreUtil_Android::getVemoraAPIHost()
{
    return ShellConfig::apiHost();
}

AppStoreUtil_Android::AppStoreUtil_Android()
{
    share();
}

AppStoreUtil_Android::~AppStoreUtil_Android()
{
    unshare();
}

void AppStoreUtil_Android::showFreeUpdate()
{
    callShell("showFreeUpdate", "()V", {}, __LINE__);
}

void AppStoreUtil_Android::buyItem(const std::string& productId, AppStoreUtilDelegate* delegate)
{
    m_delegate = delegate;
    callShell("buyItem", "(Ljava/lang/String;)V", {productId}, __LINE__);
}

void AppStoreUtil_Android::restore(AppStoreUtilDelegate* delegate)
{
    m_delegate = delegate;
    callShell("restore", "()V", {}, __LINE__);
}

void AppStoreUtil_Android::addRewardPoint(int points)
{
    // Negative points would take gold away; nothing grants them on purpose.
    if (points <= 0) {
        bridgeLog("addRewardPoint: ignored " + std::to_string(points) + " points");
        return;
    }
    GameLogicManager::sharedManager()->increaseCoinForAndroid(static_cast<std::int64_t>(points));
}

void AppStoreUtil_Android::forgetDelegate(AppStoreUtilDelegate* delegate)
{
    if (delegate && m_delegate == delegate) {
        m_delegate = nullptr;
    }
}

void AppStoreUtil_Android::appStoreUtilCallbackDidFinishStoreOperation(const std::string& productId)
{
    if (m_delegate) {
        m_delegate->appStoreUtilCallbackDidFinishStoreOperation(productId);
    }
}

void AppStoreUtil_Android::appStoreUtilCallbackDidBuyItem(const std::string& productId)
{
    if (m_delegate) {
        m_delegate->appStoreUtilCallbackDidBuyItem(productId);
        return;
    }
    // The shop that asked is gone; the player paid all the same.
    std::optional<int> pack = IAPProducts::packOfProduct(productId);
    if (!pack) {
        bridgeLog("appStoreUtilCallbackDidBuyItem: unknown product \"" + productId +
                  "\" with no shop, nothing credited");
        return;
    }
    IAPProducts::creditPurchase(IAPProducts::goldOfPack(*pack));
}

void AppStoreUtil_Android::appStoreUtilCallbackDidRestore(int item)
{
    if (m_delegate) {
        m_delegate->appStoreUtilCallbackDidRestore(item);
    }
}

int AppStoreUtil_Android::getVemoraCoins()
{
    return m_delegate ? m_delegate->getVemoraCoins() : -2;
}

void AppStoreUtil_Android::appStoreUtilCallbackFreeUpdateAvailable(int status)
{
    if (m_delegate) {
        m_delegate->appStoreUtilCallbackFreeUpdateAvailable(status);
    }
}
