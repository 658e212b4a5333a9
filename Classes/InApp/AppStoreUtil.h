// The store as the game sees it: buying a gold pack, restoring purchases, the free-update offer and
// the reward points of the offer walls. One shared instance (the platform's store, see
// AppStoreUtil_Android); results come back later, on the engine's thread, to the delegate that
// asked. Main thread only.
#pragma once

#include <string>

// Told the results of the store's operations. A delegate that goes away while a result may still
// come must tell the store (AppStoreUtil::forgetDelegate), so that no result reaches freed memory.
class AppStoreUtilDelegate {
public:
    virtual ~AppStoreUtilDelegate() = default;
    // A purchase or restore ended (successfully or not); `productId` is empty for a restore.
    virtual void appStoreUtilCallbackDidFinishStoreOperation(const std::string& productId) = 0;
    // The product was bought and paid for.
    virtual void appStoreUtilCallbackDidBuyItem(const std::string& productId) = 0;
    // A restored item: a 2-bit restore code.
    virtual void appStoreUtilCallbackDidRestore(int item) = 0;
    // The gold bought so far, for the shell's offer wall; -1 when the delegate cannot say.
    virtual int getVemoraCoins() { return -1; }
    virtual void appStoreUtilCallbackFreeUpdateAvailable(int status) { (void)status; }
};

class AppStoreUtil {
public:
    virtual ~AppStoreUtil() = default;

    virtual void showStore(AppStoreUtilDelegate* delegate) { (void)delegate; }
    virtual void showFreeUpdate() {}
    virtual int getFreeUpdateStatus() { return 0; }
    virtual void confirmFreeUpdateStatus(AppStoreUtilDelegate* delegate) { (void)delegate; }
    virtual void buyItem(const std::string& productId, AppStoreUtilDelegate* delegate)
    {
        (void)productId;
        (void)delegate;
    }
    virtual void restore(AppStoreUtilDelegate* delegate) { (void)delegate; }
    virtual int getStock(const std::string& productId)
    {
        (void)productId;
        return 0;
    }
    virtual void setStock(const std::string& productId, int n)
    {
        (void)productId;
        (void)n;
    }
    virtual void addStock(const std::string& productId, int n)
    {
        (void)productId;
        (void)n;
    }
    virtual int popStock(const std::string& productId, int n)
    {
        (void)productId;
        (void)n;
        return 0;
    }
    virtual void addRewardPoint(int points) { (void)points; }
    // Stops telling `delegate` anything, when it is the one results go to.
    virtual void forgetDelegate(AppStoreUtilDelegate* delegate) { (void)delegate; }

    // The registered store; the platform's own until another is shared.
    static AppStoreUtil* sharedAppStoreUtil();

protected:
    // Makes this the shared instance.
    void share();
    // Forgets this as the shared instance, if it is.
    void unshare();
};
