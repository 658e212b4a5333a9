// An icon of a coin or stone with an amount beside it. A stand-in until the screen is built: an empty sprite
// with the amount label as child tag 1.
#pragma once

#include "Logic/GameKinds.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"

class StoneAndCostNode : public engine::Sprite {
public:
    static engine::RefPtr<StoneAndCostNode> create();
    bool init() override;

    // Shows `amount` of the coin or stone kind `type`.
    virtual void update(CoinType type, long long amount);
    virtual engine::LabelTTF* getLabel() const { return m_label; }

    // The per-frame update keeps its own name beside the amount's.
    using engine::Node::update;

private:
    engine::LabelTTF* m_label = nullptr;
};
