// What summoning a monster costs: stones of each colour and gold ("R", "G", "B", "Y", "C", "Coin";
// a missing key counts as 0).
#pragma once

#include "engine/base/Dictionary.h"

#include <cstdint>

class MonsterCost : public engine::Ref {
public:
    static engine::RefPtr<MonsterCost> create(engine::Dictionary* dictionary);

    virtual bool init(engine::Dictionary* dictionary);
    virtual int getStoneRed() const { return m_stoneRed; }
    virtual int getStoneGreen() const { return m_stoneGreen; }
    virtual int getStoneBlue() const { return m_stoneBlue; }
    virtual int getStoneYellow() const { return m_stoneYellow; }
    virtual int getStoneSpecial() const { return m_stoneSpecial; }
    virtual std::int64_t getCoin() const { return m_coin; }

private:
    int m_stoneRed = 0;
    int m_stoneGreen = 0;
    int m_stoneBlue = 0;
    int m_stoneYellow = 0;
    int m_stoneSpecial = 0;
    std::int64_t m_coin = 0;
};
