// A summoning price as a row of up to six amount badges (half-size icon-and-amount nodes): red,
// blue, green and yellow stones, crystals and gold, in that order, with 5 points between them.
// Kinds with nothing to pay are left out. The row's width is kept for fitting it into a cell. The
// amounts are drawn large, in the dark ink of the row plate they stand on.
#pragma once

#include "Scenes/StoneAndCostNode.h"
#include "engine/scene/Node.h"

#include <array>
#include <cstdint>

class MonsterCostNode : public engine::Node {
public:
    // Badge tags in order: red 0, blue 1, green 2, yellow 3, crystal 4, gold 5.
    static constexpr int kBadgeCount = 6;
    static constexpr float kBadgeScale = 0.5f;
    static constexpr float kBadgeGap = 5;
    // Font size of the amounts, in the badge's own units. The badge's own 20 (made for the gold
    // field) comes out, at half scale and squeezed into the row, at about a third of the icons'
    // height, too small to read; at 32 the amounts stand as high as the icons.
    static constexpr float kAmountFontSize = 32;

    static engine::RefPtr<MonsterCostNode> create();
    bool init() override;

    // Shows the amounts greater than 0, laid out left to right.
    virtual void update(std::int64_t red, std::int64_t blue, std::int64_t green, std::int64_t yellow,
                        std::int64_t crystal, std::int64_t gold);
    // The per-frame update keeps its own name beside the price's.
    using engine::Node::update;
    // The laid-out width (each shown badge's width + 5, added up).
    virtual float getWidth() const { return m_width; }
    StoneAndCostNode* getBadge(int tag) const { return m_badges[static_cast<std::size_t>(tag)]; }

private:
    std::array<StoneAndCostNode*, kBadgeCount> m_badges{};
    float m_width = 0;
};
