#include "Menus/SoldierTableViewCell.h"

#include "Logic/SoldierModel.h"
#include "Menus/MenuTexts.h"
#include "Platform/GameTypeHelper.h"

#include <cmath>
#include <cstdio>

namespace {

// Above this the tenths no longer fit a 64-bit count; such values print whole.
constexpr double kLargestWithTenths = 1e17;

} // namespace

std::string SoldierTableViewCell::oneDecimalText(double value, char separator)
{
    if (!std::isfinite(value) || std::fabs(value) >= kLargestWithTenths) {
        return GameTypeHelper::formatNumber(value, separator);
    }
    const long long tenths = std::llround(std::fabs(value) * 10);
    const std::string sign = value < 0 && tenths != 0 ? "-" : "";
    const std::string whole = sign + GameTypeHelper::formatNumber(tenths / 10, separator);
    const long long digit = tenths % 10;
    return digit == 0 ? whole : whole + "." + std::to_string(digit);
}

void SoldierTableViewCell::updateLevel(int level)
{
    char text[32];
    std::snprintf(text, sizeof text, kLevelFormat, level);
    setLevelText(text);
}

void SoldierTableViewCell::updateEXPIncrease(double value)
{
    effectLine()->setString(MenuTexts::fill(kEXPIncreaseFormat, oneDecimalText(value, ',')));
}

void SoldierTableViewCell::updateClickIncrease(double value)
{
    effectLine()->setString(MenuTexts::fill(kClickIncreaseFormat, oneDecimalText(value, '.')));
}

void SoldierTableViewCell::updateOfflineIncrease(double value)
{
    effectLine()->setString(MenuTexts::fill(kOfflineIncreaseFormat, oneDecimalText(value * 100, '.')));
}

void SoldierTableViewCell::updateEffectOf(SoldierModel& row)
{
    const double base = row.getExpIncreaseBase();
    switch (row.getType()) {
    case SoldierType::Click: updateClickIncrease(base); break;
    case SoldierType::Offline: updateOfflineIncrease(base); break;
    default: updateEXPIncrease(base); break;
    }
}
