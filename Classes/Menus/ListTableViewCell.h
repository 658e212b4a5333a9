// The row of a list menu, shared by the fellow list, the formation, its chooser and the
// summoning list: a background plate, an icon on the left and four labels (name and level on the
// top row, a cost line and an effect line below), all laid out from the cell size W × H, with the
// labels shrunk together until they fit.
//
// Layout: margin m = 0.1 H, icon d × d with d = 0.8 H centred at (m + d / 2, H / 2); text column
// at 1.5 m + d, level column at text column + 0.72 (W − 2 m − d); three text rows whose labels
// stand on heights m, m + (H − 2 m) / 3 and m + 2 (H − 2 m) / 3; lines end before W − m.
#pragma once

#include "Menus/FittingRow.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "engine/text/LabelTTF.h"

#include <string>

class ListTableViewCell : public engine::TableViewCell, public FittingRow {
public:
    // Tags (and z-orders) of the parts.
    static constexpr int kBackgroundTag = 0;
    static constexpr int kIconTag = 1;
    static constexpr int kNameTag = 2;
    static constexpr int kCostTag = 3;
    static constexpr int kEffectTag = 4;
    static constexpr int kLevelTag = 5;
    // Points kept free between the name and the level.
    static constexpr float kNameGap = 6;
    // Font-size step of the fitting loop.
    static constexpr float kFontStep = 0.5f;
    // The three text rows.
    enum class Row { Bottom = 0, Middle = 1, Top = 2 };

    static engine::RefPtr<ListTableViewCell> create(const engine::Size& size, float startFontSize = 14);

    // Builds the background, the icon and the labels (with their placeholder texts) for a cell
    // of `size`; labels start at `startFontSize` points.
    virtual bool initCell(const engine::Size& size, float startFontSize);

    virtual void updateName(const std::string& text);
    // Changes the icon only when the sprite-frame cache has a frame of that name.
    virtual void updateIcon(const std::string& frameName);
    void setLevelText(const std::string& text);
    void setCostText(const std::string& text);
    void setEffectText(const std::string& text);

    // Sets the four labels to the start size, then makes them all 0.5 points smaller while a
    // line runs past its limit (see isOverflowing), at the latest until they have no size left.
    virtual void checkFontSize();
    // The size checkFontSize ended on; limiting it sets the four labels to the smaller size.
    float getFittedFontSize() const override { return m_fittedFontSize; }
    void limitFontSize(float size) override;

    const engine::Size& getCellSize() const { return m_size; }
    float getStartFontSize() const { return m_startFontSize; }
    float getMargin() const { return 0.1f * m_size.height; }
    float getIconSize() const { return 0.8f * m_size.height; }
    float getTextColumnX() const { return 1.5f * getMargin() + getIconSize(); }
    float getLevelColumnX() const;
    // The height the labels of a row stand on.
    float getRowY(Row row) const;
    // Where lines must end.
    virtual float getRightLimit() const { return m_size.width - getMargin(); }
    // Where the name must end: a gap before the level label, so that the two never read as one
    // ("…ゴーストLv. 1").
    virtual float getNameLimit() const;

    engine::Sprite* getBackground() const { return m_background; }
    engine::Sprite* getIcon() const { return m_icon; }
    engine::LabelTTF* getNameLabel() const { return m_name; }
    engine::LabelTTF* getLevelLabel() const { return m_level; }
    engine::LabelTTF* getCostLabel() const { return m_cost; }
    engine::LabelTTF* getEffectLabel() const { return m_effect; }

protected:
    // Whether a label reaches past its limit at the current size: the cost or effect line past
    // the right limit, or the name past the name limit. Cells that check more extend it.
    virtual bool isOverflowing() const;
    // The right edge of a label in the cell, 0 for a hidden or missing one.
    static float rightEdge(const engine::LabelTTF* label);
    // Gives the four labels one size.
    void setLabelsFontSize(float size);
    // What a fitting loop ended on.
    void setFittedFontSize(float size) { m_fittedFontSize = size; }
    // Places a label's lower-left corner at `x` on a text row.
    void placeLabel(engine::LabelTTF* label, float x, Row row);

private:
    void fitIcon();

    engine::Size m_size;
    float m_startFontSize = 14;
    float m_fittedFontSize = 14;
    engine::Sprite* m_background = nullptr;
    engine::Sprite* m_icon = nullptr;
    engine::LabelTTF* m_name = nullptr;
    engine::LabelTTF* m_level = nullptr;
    engine::LabelTTF* m_cost = nullptr;
    engine::LabelTTF* m_effect = nullptr;
};
