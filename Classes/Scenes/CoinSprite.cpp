#include "Scenes/CoinSprite.h"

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
    if (!GameObjectSprite::init(std::string())) {
        return false;
    }
    m_value = value;
    m_type = type;
    return true;
}

void CoinSprite::appear()
{
    setVisible(true);
}

void CoinSprite::disappear()
{
    setVisible(false);
}

void CoinSprite::invisible()
{
    setVisible(false);
}

void CoinSprite::changeType(CoinType type)
{
    m_type = type;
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
    return "main_item_coin_a.png";
}
