// A row of the item shop: a boost item, the next field level or one stone, with its name and gold
// price on the upper line and its description below; a lock plate covers an item that is bought
// or whose kind is in use.
//
// Layout from the cell size W × H (m = 0.1 H, d = 0.8 H): the icon d × d centred at
// (m + d / 2, H / 2); the name at 1.5 m + d and the price 0.55 (W − 2 m − d) further right, both on
// H / 2 + 0.1 (H − 2 m); the description under the name on H / 2 − 0.4 (H − 2 m).
#pragma once

#include "Menus/FittingRow.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "engine/text/LabelTTF.h"

#include <cstdint>
#include <string>

class ItemTableViewCell : public engine::TableViewCell, public FittingRow {
public:
    static constexpr int kBackgroundTag = 0;
    static constexpr int kIconTag = 1;
    static constexpr int kNameTag = 2;
    static constexpr int kCostTag = 3;
    static constexpr int kDescriptionTag = 4;
    static constexpr int kLockTag = 5;
    static constexpr float kFontSize = 15;
    static constexpr float kFontStep = 0.5f;
    // How far before the right edge the price and the description must end.
    static constexpr float kRightMargin = 5;
    // Points kept free between the name and the price after it.
    static constexpr float kNameGap = 6;
    static constexpr int kStoneCount = 5;

    static constexpr const char* kCostFormat = "Gold: %s";
    static constexpr const char* kBoughtText = "すでに　こうにゅうずみ　です。";

    // The stone rows, red, green, blue, yellow, crystal (stone index 0 to 4).
    struct StoneRow {
        const char* name;
        const char* icon;
        const char* description;
    };
    static const StoneRow kStoneRows[kStoneCount];

    static engine::RefPtr<ItemTableViewCell> create(const engine::Size& size);
    virtual bool initCell(const engine::Size& size);

    // The item `id` and its state for the player; nothing changes without a data row.
    virtual void updateInfo(int id);
    // The next field level (or the last one, once reached).
    virtual void updateInfoField();
    // The stone of row `row`, the first stone row being `firstStoneRow`.
    virtual void updateInfoStone(int row, int firstStoneRow);
    virtual void updateName(const std::string& text);
    virtual void updateCost(std::int64_t gold);
    virtual void updateDescription(const std::string& text);
    // Changes the icon only when the sprite-frame cache has a frame of that name.
    virtual void updateIcon(const std::string& frameName);
    virtual void updateIconStone(int index);
    // The three labels back to 15 points; then the description alone 0.5 smaller while it runs
    // past W − 5, and the name and price together 0.5 smaller while the price runs past W − 5
    // or the name into the price (ending less than kNameGap before it, so that a long name never
    // reads as one with its price: "げきからカレーGold: 6,000").
    virtual void checkFontSize();
    // The size name and price fitted to; limiting sets each of the three labels to the smaller
    // of its size and the limit.
    float getFittedFontSize() const override { return m_fittedFontSize; }
    void limitFontSize(float size) override;

    engine::Sprite* getIcon() const { return m_icon; }
    engine::LabelTTF* getNameLabel() const { return m_name; }
    engine::LabelTTF* getCostLabel() const { return m_cost; }
    engine::LabelTTF* getDescriptionLabel() const { return m_description; }
    engine::Sprite* getLock() const { return m_lock; }
    const engine::Size& getCellSize() const { return m_size; }

private:
    void fitIcon();
    void setLabelsFontSize(float size);

    engine::Size m_size;
    engine::Sprite* m_icon = nullptr;
    engine::LabelTTF* m_name = nullptr;
    engine::LabelTTF* m_cost = nullptr;
    engine::LabelTTF* m_description = nullptr;
    engine::Sprite* m_lock = nullptr;
    float m_fittedFontSize = kFontSize;
};
