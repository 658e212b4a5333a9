// The six gold packs sold in the store and what a finished purchase does: one credit from the
// shell (GameLogicManager::creditFromShell, applied on the next frame or before any save that
// comes first) grants the gold, grows the purchase counters and reports the analytics event with
// the new totals. The purchase shop and the store (when no shop
// is there to hear the result) share it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace IAPProducts {

constexpr int kPackCount = 6;

// The product id of pack 0 to 5 ("quillstone77_item1" to "quillstone77_item6"); "" outside.
std::string productId(int pack);
// The gold of pack 0 to 5 (20000 to 1240000); 0 outside.
std::int64_t goldOfPack(int pack);
// The price of pack 0 to 5 in yen (100 to 5000), as the shop's rows show it; 0 outside.
int priceOfPack(int pack);
// The pack of a product id; nothing for an unknown id.
std::optional<int> packOfProduct(const std::string& productId);

// Grants `gold` and counts the purchase: "inAppCoin" += gold, "inAppCount" += 1, and the event
// "InAppTotal:<coin>/Count:<count>", all in one credit from the shell.
void creditPurchase(std::int64_t gold);

} // namespace IAPProducts
