// A list row that shows a fellow (of any kind): its level as "Lv. n" and its effect line, whose
// form follows the kind (EXP per second, tap multiplier, offline bonus). The fellow list, the
// formation and its chooser derive their cells from it.
//
// Numbers with a tenth print by the one-decimal rule: rounded to one decimal place, then the whole
// part alone when the tenths digit is 0 ("2" for 1.96), else whole part and digit ("2.5").
#pragma once

#include "Menus/ListTableViewCell.h"

#include <string>

class SoldierModel;

class SoldierTableViewCell : public ListTableViewCell {
public:
    // The texts of the rows, with %s for the numbers.
    static constexpr const char* kLevelFormat = "Lv. %d";
    static constexpr const char* kEXPIncreaseFormat = "PerSec: +%s";
    static constexpr const char* kClickIncreaseFormat = "クリック x %s";
    static constexpr const char* kOfflineIncreaseFormat = "オフライン + %s%%";
    static constexpr const char* kTotalFormat = "Total: +%s";

    // `value` by the one-decimal rule, the whole part grouped in threes with `separator`.
    static std::string oneDecimalText(double value, char separator);

    virtual void updateLevel(int level);
    // The effect line: EXP per second (grouped with ","), a tap multiplier or an offline bonus
    // (a share, shown × 100 as a percentage; both grouped with ".").
    virtual void updateEXPIncrease(double value);
    virtual void updateClickIncrease(double value);
    virtual void updateOfflineIncrease(double value);
    // The effect line of a fellow's data row, in the form of its kind, from its base value.
    void updateEffectOf(SoldierModel& row);

protected:
    // The label the effect line is written into.
    virtual engine::LabelTTF* effectLine() const { return getEffectLabel(); }
};
