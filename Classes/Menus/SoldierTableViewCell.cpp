/*
 * Turns a fellow's numbers into the level and effect texts of its row. The effect line has three
 * forms, chosen by the kind of the data row, and all are written through effectLine(), so a
 * derived cell that overrides it redirects every form at once.
 */
#include "Menus/SoldierTableViewCell.h"

#include "Logic/SoldierModel.h"
#include "Menus/MenuTexts.h"
#include "Platform/GameTypeHelper.h"
#include "Platform/NumberFormatter.h"

#include <cmath>
#include <cstdio>

std::string SoldierTableViewCell::oneDecimalText(double value, char separator)
{
    return NumberFormatter::formatOneDecimal(value, separator);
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
    effectLine()->setString(MenuTexts::fill(kClickIncreaseFormat, oneDecimalText(value, ',')));
}

void SoldierTableViewCell::updateOfflineIncrease(double value)
{
    // The value is a share, so 0.25 is shown as 25.
    effectLine()->setString(MenuTexts::fill(kOfflineIncreaseFormat, oneDecimalText(value * 100, ',')));
}

void SoldierTableViewCell::updateEffectOf(SoldierModel& row)
{
    const double base = row.getExpIncreaseBase();
    switch (row.getType()) {
    case SoldierType::Click: updateClickIncrease(base); break;
    case SoldierType::Offline: updateOfflineIncrease(base); break;
    // Every kind other than tap and offline is shown as EXP per second.
    default: updateEXPIncrease(base); break;
    }
}
