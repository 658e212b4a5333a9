/*
 * Reads one item entry as typed values. create() copies the entry, and each getter then looks up
 * its key and parses the text on every call. Nothing is checked at load time, so a bad field shows
 * up only as its getter's default.
 */
#include "Logic/ItemModel.h"

engine::RefPtr<ItemModel> ItemModel::create(const engine::Dictionary& entry)
{
    auto row = engine::makeRef<ItemModel>();
    row->copyEntry(entry);
    return row;
}

// The match is exact, including case; a missing text and an unknown one both give None.
ItemType ItemModel::itemTypeFromText(const std::string* text)
{
    if (!text) {
        return ItemType::None;
    }
    if (*text == "click") {
        return ItemType::Click;
    }
    if (*text == "offline") {
        return ItemType::Offline;
    }
    if (*text == "online") {
        return ItemType::Online;
    }
    if (*text == "stop_clock") {
        return ItemType::StopClock;
    }
    return ItemType::None;
}

int ItemModel::getID() const
{
    return static_cast<int>(wholeNumberForKey("ID").value_or(0));
}
ItemType ItemModel::getType() const
{
    return itemTypeFromText(textForKey("Type"));
}
std::string ItemModel::getName() const
{
    return textForKey("Name", "");
}
std::string ItemModel::getDescription() const
{
    return textForKey("Description", "");
}

std::uint64_t ItemModel::getCostBuy() const
{
    const std::string* text = textForKey("Cost");
    // Missing, unreadable and 0 all meet at 0 here, so the next line turns each into the unpayable
    // price and a broken row is not sold for nothing.
    std::uint64_t cost = text ? parseUnsignedWholeNumber(*text).value_or(0) : 0;
    return cost == 0 ? kUnpayableGold : cost;
}

std::string ItemModel::getStaticIconSpriteName() const
{
    return textForKey("Resouces_name", "main_btn_info.png");
}
std::string ItemModel::getStaticMiniIconSpriteName() const
{
    return textForKey("Icon_name", "main_btn_info.png");
}
int ItemModel::getEffectPercent() const
{
    return static_cast<int>(wholeNumberForKey("Effect_percent").value_or(0));
}

std::int64_t ItemModel::getEffectTimeInSeconds() const
{
    // The cast drops the fraction: "90.7" lasts 90 seconds.
    return static_cast<std::int64_t>(decimalForKey("Effect_time").value_or(0.0));
}

int ItemModel::getRequiredKilledBoss() const
{
    return static_cast<int>(wholeNumberForKey("Boss_lock").value_or(0));
}
