// A row of the summoning list: the monster's summoning icon, its name, its price in stones and
// gold (MonsterCostNode) and its EXP per second; while the monster is locked, a dark overlay and
// how many more fellow levels unlock it instead of the price and the EXP line.
//
// Parts (z-order = tag): background 0, icon 1, name 2, price 3, EXP line 4, level 5 (hidden
// while 0, which it always is here), overlay 7, unlock hint 8. Lines end 10 points before the
// family's right limit; the name must end there too.
#pragma once

#include "Menus/ListTableViewCell.h"
#include "Menus/MonsterCostNode.h"
#include "engine/scene/Layer.h"

#include <string>

class MonsterCost;

class AlchemyTableViewCell : public ListTableViewCell {
public:
    static constexpr int kOverlayTag = 7;
    static constexpr int kHintTag = 8;
    static constexpr int kOverlayOpacity = 120;
    static constexpr float kStartFontSize = 14;
    // The texts of the row.
    static constexpr const char* kEXPFormat = "PerSec: +%s";
    static constexpr const char* kUnlockFormat = "なかまの　ごうけいレベル\nがあと %d でアンロック";

    static engine::RefPtr<AlchemyTableViewCell> create(const engine::Size& size);
    bool initCell(const engine::Size& size, float startFontSize) override;

    // Fills the row for the monster `id`; nothing changes for an id without a data row.
    virtual void updateInfo(int id);
    virtual void updateLevel(int level);
    virtual void updateEXPIncrease(double value);
    // Shows the price and shrinks the row of badges to the room left in the cell, if needed.
    virtual void updateCostMonster(MonsterCost* cost);
    // Name, EXP line and level back to 14 points, then 0.5 smaller while the EXP line or the name
    // (or, while locked, the hint, which shrinks with them) reaches past the right limit.
    virtual void checkFontSize(bool locked);
    using ListTableViewCell::checkFontSize;

    float getRightLimit() const override { return ListTableViewCell::getRightLimit() - 10; }
    float getNameLimit() const override { return getRightLimit(); }

    MonsterCostNode* getCostNode() const { return m_costNode; }
    engine::LabelTTF* getHintLabel() const { return m_hint; }
    engine::LayerColor* getOverlay() const { return m_overlay; }
    bool isLocked() const { return m_locked; }

    // "PerSec: +%s" with one decimal when the tenths digit is not 0.
    static std::string expPerSecondText(double value);

private:
    MonsterCostNode* m_costNode = nullptr;
    engine::LabelTTF* m_hint = nullptr;
    engine::LayerColor* m_overlay = nullptr;
    bool m_locked = false;
};
