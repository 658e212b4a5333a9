// The heads-up display at the top of the root scene. Two faces: on the home and settings tabs the
// EXP, the EXP per second and the countdown to the Demon King's conquest; on the gold and
// summoning tabs the gold and the gold mine level. Each plate stretches with its text in steps of
// 60 points up to a width limit, past which the text shrinks; a change of gold counts over about
// ten frames. The plates' heights are published to GlobalParam for the screens under it.
#pragma once

#include "Platform/NumberFormatter.h"
#include "engine/scene/Layer.h"

#include <cstdint>
#include <string>

namespace engine {
class LabelTTF;
class Scale9Sprite;
} // namespace engine

class HUDLayer : public engine::Layer {
public:
    // Font sizes the texts start from (and are measured at on every update).
    static constexpr float kLargeFontSize = 20;
    static constexpr float kSmallFontSize = 15;
    // Frames a change of gold takes to count.
    static constexpr int kGoldCountFrames = 10;

    static engine::RefPtr<HUDLayer> create(double exp, double expPerSecond, long long gold,
                                           long remainingSeconds);

    // "12,345 EXP" (or in the number style chosen in the settings); refits the EXP plate to the wider of the
    // two EXP texts.
    virtual void updateExp(double exp);
    // "13 EXP/sec" or "12.4 EXP/sec" (one decimal, none when it is 0).
    virtual void updateExpPerSec(double expPerSecond);
    // With delta 0 shows "12,345 G" at once; otherwise counts towards `gold` from gold − delta
    // over the next frames.
    virtual void updateCoin(long long gold, long long delta);
    // The countdown: white above 12 hours, orange down to 3 hours, red below.
    virtual void updateTime(long seconds);
    // "Lv. N", or "Max Lv" at the last level (11).
    virtual void updateLevel(int goldLevel);

    // The face shown above each tab.
    virtual void toHomeLayer();
    virtual void toMoneyLayer();
    virtual void toAlchemyLayer();
    virtual void toSettingLayer();

    // Counts gold changes and shows the true gold and level otherwise.
    void update(float dt) override;

    // The parts, for the screens' tests.
    engine::Scale9Sprite* getExpPlate() const { return m_expPlate; }
    engine::Scale9Sprite* getMoneyPlate() const { return m_moneyPlate; }
    engine::Scale9Sprite* getLevelPlate() const { return m_levelPlate; }
    engine::Scale9Sprite* getTimePlate() const { return m_timePlate; }
    engine::LabelTTF* getExpLabel() const { return m_expLabel; }
    engine::LabelTTF* getExpSpeedLabel() const { return m_expSpeedLabel; }
    engine::LabelTTF* getGoldLabel() const { return m_goldLabel; }
    engine::LabelTTF* getTimeLabel() const { return m_timeLabel; }
    engine::LabelTTF* getLevelLabel() const { return m_levelLabel; }
    float getWidthLimit() const { return m_widthLimit; }
    bool isCountingGold() const { return m_goldRemaining != 0; }

private:
    bool initFrame(double exp, double expPerSecond, long long gold, long remainingSeconds);
    void showHomeFace(bool home);
    // The gold, the level text and its plate, fitted again.
    void showGold(long long gold);

    engine::Scale9Sprite* m_expPlate = nullptr;
    engine::Scale9Sprite* m_moneyPlate = nullptr;
    engine::Scale9Sprite* m_levelPlate = nullptr;
    engine::Scale9Sprite* m_timePlate = nullptr;
    engine::LabelTTF* m_expLabel = nullptr;
    engine::LabelTTF* m_expSpeedLabel = nullptr;
    engine::LabelTTF* m_goldLabel = nullptr;
    engine::LabelTTF* m_timeLabel = nullptr;
    engine::LabelTTF* m_levelLabel = nullptr;

    std::int64_t m_goldRemaining = 0;
    std::int64_t m_goldStep = 0;
    std::int64_t m_goldShown = 0;
    float m_widthLimit = 0;

    // What the texts were last fitted for, so the per-frame update redoes nothing that did not
    // change.
    bool m_goldFitted = false;
    long long m_fittedGold = 0;
    NumberStyle m_fittedStyle = NumberStyle::Grouped;
    // The EXP texts as last written, so a change of number style rewrites them at once.
    double m_shownExp = 0;
    double m_shownExpPerSecond = 0;
    NumberStyle m_expStyle = NumberStyle::Grouped;
    int m_fittedLevel = -1;
    float m_fittedLevelFontSize = 0;
};
