/*
 * Passes the shell's reports on to the store object or, for a shared post, to the game logic. It
 * keeps no state of its own, and gold is queued through creditFromShell instead of being added on
 * the spot.
 */
#include "InApp/ShellCallbacks.h"

#include "InApp/AppStoreUtil_Android.h"
#include "Logic/GameLogicManager.h"
#include "Platform/NativeInterface.h"

namespace ShellCallbacks {
namespace {

void bridgeLog(const std::string& line)
{
    EngineExt::NativeInterface::getBackend()->log(line);
}

AppStoreUtil* store()
{
    return AppStoreUtil_Android::sharedInstance();
}

AppStoreUtilDelegate* storeAsDelegate()
{
    return AppStoreUtil_Android::sharedInstance();
}

} // namespace

void didFinishBuyItemOperation(const std::string& productId)
{
    bridgeLog("appStoreUtilCallbackDidFinishStoreOperation(JNI)");
    storeAsDelegate()->appStoreUtilCallbackDidFinishStoreOperation(productId);
}

void didFinishRestoreOperation()
{
    // A restore names no product, so its end uses the purchase's delegate call with an empty id.
    storeAsDelegate()->appStoreUtilCallbackDidFinishStoreOperation(std::string());
}

void didBuyItem(const std::string& productId)
{
    bridgeLog("appStoreUtilCallbackDidFinishStoreOperation(JNI)");
    storeAsDelegate()->appStoreUtilCallbackDidBuyItem(productId);
}

void didRestore(int item)
{
    // The mask keeps 0 to 3: an item of 6 is passed on as 2.
    storeAsDelegate()->appStoreUtilCallbackDidRestore(item & 3);
}

std::string getVemoraAPIHost()
{
    return AppStoreUtil_Android::getVemoraAPIHost();
}

int getVemoraCoins()
{
    return storeAsDelegate()->getVemoraCoins();
}

void addRewardPoint(int points)
{
    bridgeLog("addRewardPoint(JNI)");
    store()->addRewardPoint(points);
}

void continueToGame()
{
    bridgeLog("TapJoy:continueToGame");
}

void didTwitter(bool success)
{
    bridgeLog("didTwitter");
    if (success) {
        GameLogicManager* logic = GameLogicManager::sharedManager();
        // The queued credit also stamps the day of the share; a failed post does neither.
        logic->creditFromShell([logic] { logic->increaseCoinByShareTwitter(kTwitterGold); });
    }
}

} // namespace ShellCallbacks
