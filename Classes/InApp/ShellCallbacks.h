// What the platform shell reports back, one function per incoming native method of its Java
// classes (the purchase activity, the offer walls, the main activity). The phone's JNI entries
// convert their arguments and call these; the desktop's simulated store calls them too, so both
// run the same code. Main (renderer) thread only.
#pragma once

#include <string>

namespace ShellCallbacks {

// PurchaseActivity: a purchase ended (bought or not), a restore ended, a product was bought, an
// item was restored (only its low two bits are the restore code).
void didFinishBuyItemOperation(const std::string& productId);
void didFinishRestoreOperation();
void didBuyItem(const std::string& productId);
void didRestore(int item);
// PurchaseActivity asks for the store's web API host and the gold bought so far.
std::string getVemoraAPIHost();
int getVemoraCoins();
// AppDriverActivity and TapJoyHelper: reward points earned on an offer wall.
void addRewardPoint(int points);
// TapJoyActivity: the offer wall closed.
void continueToGame();
// Quillstone77: the sharing post ended; a successful one earns 10000 gold.
void didTwitter(bool success);

constexpr long long kTwitterGold = 10000;

} // namespace ShellCallbacks
