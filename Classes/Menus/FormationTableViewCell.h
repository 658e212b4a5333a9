// The rows of the party formation (one slot each) and of its chooser (one candidate each): the
// fellow's name, level, effect line (middle row) and the EXP per second it adds at its level as
// the total line (bottom row). An empty slot shows the cave icon, level 0 and no name.
#pragma once

#include "Menus/SoldierTableViewCell.h"

class FormationTableViewCell : public SoldierTableViewCell {
public:
    static constexpr float kStartFontSize = 10;
    static constexpr const char* kEmptySlotIcon = "main_item_cave.png";

    static engine::RefPtr<FormationTableViewCell> create(const engine::Size& size);
    bool initCell(const engine::Size& size, float startFontSize) override;

    // Fills the row of the fellow `id`; an id without a data row is an empty slot.
    virtual void updateInfo(int id);
    // The total line: "Total: +n" by the one-decimal rule, grouped with ",".
    virtual void updateTotalValue(double value);

    engine::LabelTTF* getTotalLabel() const { return getCostLabel(); }

protected:
    // The slot rows also keep the level inside the right limit.
    bool isOverflowing() const override;
    // How far left of the level column the level stands.
    virtual float levelIndent() const { return 0; }
};

class FormationChooseTableViewCell : public FormationTableViewCell {
public:
    static constexpr float kStartFontSize = 14;
    // The chooser's level stands this many points left of the level column.
    static constexpr float kLevelIndent = 7;

    static engine::RefPtr<FormationChooseTableViewCell> create(const engine::Size& size);

protected:
    // The chooser's rows fit their labels as every list row does, not as the formation's slots.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): skipping the formation row's rule is the point.
    bool isOverflowing() const override { return ListTableViewCell::isOverflowing(); }
    float levelIndent() const override { return kLevelIndent; }
};
