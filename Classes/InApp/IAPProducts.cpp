/*
 * Maps a pack index to its store id, gold and price through parallel tables, and turns a paid
 * amount of gold into one queued credit. An index or id outside the tables gives an empty id, 0 or
 * nothing.
 */
#include "InApp/IAPProducts.h"

#include "Logic/GameLogicManager.h"
#include "Platform/NativeInterface.h"
#include "Storage/PrivateUserDefault.h"

#include <cstdio>

namespace IAPProducts {
namespace {

// Index-matched with kPackYen: pack 3 is 460000 gold for 2000 yen.
constexpr std::int64_t kPackGold[kPackCount] = {20000, 60000, 220000, 460000, 720000, 1240000};
constexpr int kPackYen[kPackCount] = {100, 300, 1000, 2000, 3000, 5000};

} // namespace

std::string productId(int pack)
{
    if (pack < 0 || pack >= kPackCount) {
        return std::string();
    }
    // Packs count from 0 but ids from 1, so pack 2 ends in "item3".
    return "quillstone77_item" + std::to_string(pack + 1);
}

std::int64_t goldOfPack(int pack)
{
    return pack >= 0 && pack < kPackCount ? kPackGold[pack] : 0;
}

int priceOfPack(int pack)
{
    return pack >= 0 && pack < kPackCount ? kPackYen[pack] : 0;
}

std::optional<int> packOfProduct(const std::string& id)
{
    for (int pack = 0; pack < kPackCount; ++pack) {
        if (id == productId(pack)) {
            return pack;
        }
    }
    return std::nullopt;
}

void creditPurchase(std::int64_t gold)
{
    GameLogicManager* logic = GameLogicManager::sharedManager();
    // The gold, the counters and the event are one credit: a purchase is never counted without
    // its gold, nor the gold given twice.
    logic->creditFromShell([logic, gold] {
        logic->increaseCoin(static_cast<std::int32_t>(gold));
        // Totals are worked out before storing, so the event carries the same numbers: 20000
        // bought after one pack of 60000 reports 80000 and count 2.
        int coin = PrivateUserDefault::getInAppCoin() + static_cast<int>(gold);
        int count = PrivateUserDefault::getInAppCount() + 1;
        PrivateUserDefault::setInAppCoin(coin);
        PrivateUserDefault::setInAppCount(count);
        char event[64];
        std::snprintf(event, sizeof event, "InAppTotal:%d/Count:%d", coin, count);
        EngineExt::NativeInterface::reportFlurryWithEvent(event);
    });
}

} // namespace IAPProducts
