// One row of the purchase shop: the pack's icon on the left of a framed plate, the pack's price
// line above and its bonus line below. Restyled for the row it shows when the table reuses it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/TableView.h"

#include <string>

class IAPCell : public engine::TableViewCell {
public:
    static constexpr int kFrameTag = 1;
    static constexpr int kIconTag = 2;
    static constexpr int kUpperLabelTag = 3;
    static constexpr int kLowerLabelTag = 4;
    static constexpr float kFontSize = 15;
    static constexpr int kRowCount = 9;

    // A cell of `size` with its plate; null when the plate's picture is missing.
    static engine::RefPtr<IAPCell> create(const engine::Size& size);
    bool initWithSize(const engine::Size& size);

    // Shows the pack of `row` (0 to 8): its icon and its two lines.
    void setStyle(int row, const engine::Size& size);
    void setStyle(int row) { setStyle(row, m_size); }
    int getStyle() const { return m_style; }

    // The texts of a row ("" where the row has none), and its icon number.
    static std::string upperText(int row);
    static std::string lowerText(int row);
    static int iconNumber(int row);

private:
    engine::Size m_size;
    int m_style = -1;
};
