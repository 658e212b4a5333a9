#include "Scenes/StoneAndCostNode.h"

#include <string>

engine::RefPtr<StoneAndCostNode> StoneAndCostNode::create()
{
    engine::RefPtr<StoneAndCostNode> made = engine::makeRef<StoneAndCostNode>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

bool StoneAndCostNode::init()
{
    if (!engine::Sprite::init()) {
        return false;
    }
    engine::RefPtr<engine::LabelTTF> label =
        engine::LabelTTF::create("", "ttf_fonts/MisakiGothic_Outline.ttf", 20);
    if (!label) {
        return false;
    }
    m_label = label.get();
    addChild(label, 1, 1);
    return true;
}

void StoneAndCostNode::update(CoinType, long long amount)
{
    m_label->setString(std::to_string(amount));
}
