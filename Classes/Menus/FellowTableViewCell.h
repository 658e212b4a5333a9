// A row of the fellow list: a fellow, special attack, tap or offline bonus or monster with its
// level, the EXP price of its next level (or of buying it) and its effect; or the trial reward
// row with the trial cave's level, the price of the next one and its reward.
#pragma once

#include "Menus/SoldierTableViewCell.h"

class FellowTableViewCell : public SoldierTableViewCell {
public:
    static constexpr float kStartFontSize = 14;
    static constexpr const char* kCostFormat = "EXP: %s";
    static constexpr const char* kMaxLevelText = "レベル：Max";
    static constexpr const char* kAwardFormat = "せいか: %s EXP";
    // The trial reward row.
    static constexpr const char* kTrialName = "しれんのせいか";
    static constexpr const char* kTrialIcon = "main_item_cave.png";

    static engine::RefPtr<FellowTableViewCell> create(const engine::Size& size);

    // Fills the row of the fellow `id` from its data row and what the player owns; nothing
    // changes for an id without a data row.
    virtual void updateInfo(int id);
    // Fills the trial reward row.
    virtual void updateInfoTrial();
    // The cost line: "EXP: n" (grouped with ",").
    virtual void updateCost(double exp);
    // The cost line of something at its last level.
    virtual void updateCostMax();
    // The effect line of the trial row: "せいか: n EXP" (grouped with ".").
    virtual void updateAward(double exp);
};
