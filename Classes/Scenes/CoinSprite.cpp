/*
 * Shows one coin or stone as a plain item frame and keeps its value and kind beside the picture.
 * Kind and picture are separate: creation draws the gold coin for whatever kind is given, and
 * changeType() brings the two together. Picking up is a fade that ends in hiding, which appear()
 * undoes.
 */
#include "Scenes/CoinSprite.h"

#include "engine/actions/Actions.h"
#include "engine/scene/SpriteFrameCache.h"

engine::RefPtr<CoinSprite> CoinSprite::create(std::int64_t value, CoinType type)
{
    engine::RefPtr<CoinSprite> made = engine::makeRef<CoinSprite>();
    if (!made->init(value, type)) {
        return nullptr;
    }
    return made;
}

bool CoinSprite::init(std::int64_t value, CoinType type)
{
    // A coin has no description of its own: it is one of the item frames.
    if (!initWithSpriteFrameName(displayFrameNameForType(CoinType::Gold))) {
        return false;
    }
    resetFields(std::string());
    m_value = value;
    m_type = type;
    return true;
}

void CoinSprite::appear()
{
    // The fade leaves the opacity at 0, so making the sprite visible alone would show nothing.
    setOpacity(255);
    setVisible(true);
}

void CoinSprite::disappear()
{
    runAction(engine::Sequence::create(
        {engine::FadeOut::create(0.5f), engine::CallFunc::create([this] { invisible(); })}));
}

void CoinSprite::invisible()
{
    setVisible(false);
}

void CoinSprite::changeType(CoinType type)
{
    // The kind is stored even when the atlas lacks its frame; the old picture then stays.
    m_type = type;
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(displayFrameNameForType(type))) {
        setDisplayFrame(frame);
    }
}

std::string CoinSprite::displayFrameNameForType(CoinType type)
{
    switch (type) {
    case CoinType::Gold: return "main_item_coin_a.png";
    case CoinType::Red: return "main_item_gem_4.png";
    case CoinType::Green: return "main_item_gem_1.png";
    case CoinType::Blue: return "main_item_gem_3.png";
    case CoinType::Yellow: return "main_item_gem_2.png";
    case CoinType::Special: return "main_item_gem_5.png";
    }
    // A value that no case names is drawn as the gold coin.
    return "main_item_coin_a.png";
}
