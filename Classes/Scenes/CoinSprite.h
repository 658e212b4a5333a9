// A gold coin or a stone lying on the gold field, with the gold it is worth and its kind; it fades
// away when picked up.
#pragma once

#include "Logic/GameKinds.h"
#include "Scenes/GameObjectSprite.h"

#include <cstdint>
#include <string>

class CoinSprite : public GameObjectSprite {
public:
    // Shows the gold coin whatever the kind (changeType shows the kind's frame).
    static engine::RefPtr<CoinSprite> create(std::int64_t value, CoinType type);
    using GameObjectSprite::init;
    virtual bool init(std::int64_t value, CoinType type);

    virtual std::int64_t getValue() const { return m_value; }
    virtual void setValue(std::int64_t value) { m_value = value; }
    virtual CoinType getType() const { return m_type; }
    virtual void setType(CoinType type) { m_type = type; }

    // Opaque and shown.
    virtual void appear();
    // Fades out in 0.5 s, then invisible().
    virtual void disappear();
    // Hidden.
    virtual void invisible();
    // Stores the kind and shows its frame (when the atlas has it).
    virtual void changeType(CoinType type);
    // The sprite frame that shows a coin or stone of that kind.
    static std::string displayFrameNameForType(CoinType type);

private:
    std::int64_t m_value = 0;
    CoinType m_type = CoinType::Gold;
};
