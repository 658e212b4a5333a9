// An icon of a coin or stone with an amount beside it ("x 3"): the icon is the sprite itself and
// the amount a label to its right (child tag 1). Its size and box cover icon and label together,
// so a row of them can be laid out by their widths.
#pragma once

#include "Logic/GameKinds.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"

class StoneAndCostNode : public engine::Sprite {
public:
    static constexpr int kLabelTag = 1;
    // Points between the icon and the amount.
    static constexpr float kLabelGap = 4;

    static engine::RefPtr<StoneAndCostNode> create();
    bool init() override;

    // Width: the label's right edge; height: the taller of the icon and the label's top edge.
    const engine::Size& getContentSize() const override;
    // The rectangle (0, 0, content size) in the parent's coordinates.
    engine::Rect getBoundingBox() const override;
    virtual engine::LabelTTF* getLabel() const { return m_label; }

    // Shows the icon of the kind `type` and "x `amount`".
    virtual void update(CoinType type, long long amount);
    // The per-frame update keeps its own name beside the amount's.
    using engine::Node::update;

private:
    engine::LabelTTF* m_label = nullptr;
    // Answered by getContentSize (a reference), worked out anew at each call.
    mutable engine::Size m_combinedSize;
};
