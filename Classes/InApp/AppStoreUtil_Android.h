// The platform's store: every request is a call of the shell's static method ("buyItem",
// "restore", "showFreeUpdate"), and the shell reports each result through the incoming native
// methods (ShellCallbacks), which reach the delegate that asked last. With no delegate, a bought
// product is still credited (the shop that asked may have been closed and destroyed meanwhile).
// Exactly one exists, made on first use (the phone's library makes it when it is loaded).
#pragma once

#include "InApp/AppStoreUtil.h"

#include <string>

class AppStoreUtil_Android : public AppStoreUtil, public AppStoreUtilDelegate {
public:
    // The one instance; it shares itself as the store.
    static AppStoreUtil_Android* sharedInstance();
    // The host of the store's web API, a build setting.
    static std::string getVemoraAPIHost();

    ~AppStoreUtil_Android() override;

    virtual AppStoreUtilDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(AppStoreUtilDelegate* delegate) { m_delegate = delegate; }

    void showFreeUpdate() override;
    // Remember the delegate, then ask the shell.
    void buyItem(const std::string& productId, AppStoreUtilDelegate* delegate) override;
    void restore(AppStoreUtilDelegate* delegate) override;
    // Reward points of the offer walls become gold; points of 0 or less are ignored (logged).
    void addRewardPoint(int points) override;
    void forgetDelegate(AppStoreUtilDelegate* delegate) override;

    // Forwarded to the delegate when there is one.
    void appStoreUtilCallbackDidFinishStoreOperation(const std::string& productId) override;
    // Without a delegate the store credits a known product itself, as the shop would have.
    void appStoreUtilCallbackDidBuyItem(const std::string& productId) override;
    void appStoreUtilCallbackDidRestore(int item) override;
    // -2 without a delegate.
    int getVemoraCoins() override;
    void appStoreUtilCallbackFreeUpdateAvailable(int status) override;

private:
    AppStoreUtil_Android();

    AppStoreUtilDelegate* m_delegate = nullptr;
};
