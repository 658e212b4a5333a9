/*
 * Shows a price as a row of badges, one for each kind that costs something. The six badges are
 * made once, hidden, during init; each price update only refills, shows, hides and moves them. A
 * badge's tag, its slot in the member array, its entry in the kind table and its place in the list
 * of amounts are one and the same index, so these orders must change together.
 */
#include "Menus/MonsterCostNode.h"

#include "Menus/RowTextStyle.h"

namespace {
// The kind each badge shows, in badge order.
constexpr std::array<CoinType, MonsterCostNode::kBadgeCount> kBadgeKinds = {
    CoinType::Red, CoinType::Blue, CoinType::Green, CoinType::Yellow, CoinType::Special, CoinType::Gold};
} // namespace

engine::RefPtr<MonsterCostNode> MonsterCostNode::create()
{
    engine::RefPtr<MonsterCostNode> made = engine::makeRef<MonsterCostNode>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool MonsterCostNode::init()
{
    if (!engine::Node::init()) {
        return false;
    }
    for (int tag = 0; tag < kBadgeCount; ++tag) {
        engine::RefPtr<StoneAndCostNode> badge = StoneAndCostNode::create();
        if (!badge) {
            return false;
        }
        badge->setScale(kBadgeScale);
        badge->setAnchorPoint(engine::Vec2(0, 0));
        badge->setVisible(false);
        // The amounts stand on the row's light plate: white (the badge's own colour, made for the
        // dark gold field) would not read there.
        RowTextStyle::apply(badge->getLabel());
        badge->getLabel()->setFontSize(kAmountFontSize);
        addChild(badge, 0, tag);
        m_badges[static_cast<std::size_t>(tag)] = badge.get();
    }
    return true;
}

void MonsterCostNode::update(std::int64_t red, std::int64_t blue, std::int64_t green, std::int64_t yellow,
                             std::int64_t crystal, std::int64_t gold)
{
    const std::array<std::int64_t, kBadgeCount> amounts = {red, blue, green, yellow, crystal, gold};
    float total = 0;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        StoneAndCostNode* badge = m_badges[i];
        // A hidden badge leaves the running total alone, so the next shown one closes up.
        if (amounts[i] <= 0) {
            badge->setVisible(false);
            continue;
        }
        badge->update(kBadgeKinds[i], static_cast<long long>(amounts[i]));
        badge->setVisible(true);
        badge->setPosition(engine::Vec2(total, 0));
        // Measured after the badge is filled, at its drawn scale. Badges 40 and 30 wide stand at 0
        // and 45 and give a total of 80, so the kept width ends with one gap.
        total += badge->getBoundingBox().size.width + kBadgeGap;
    }
    m_width = total;
}
