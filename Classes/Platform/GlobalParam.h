// Layout heights shared between screens: the HUD publishes the heights of its plates and the
// rectangle of its gold-level plate, the root scene the height of the tab bar, and the other
// screens place themselves between them. One instance, made on first use.
#pragma once

#include "engine/base/Geometry.h"

class GlobalParam {
public:
    static GlobalParam* sharedInstance();

    virtual float getGoldHeight() const { return m_goldHeight; }
    virtual void setGoldHeight(float height) { m_goldHeight = height; }
    virtual float getHUDHeight() const { return m_hudHeight; }
    virtual void setHUDHeight(float height) { m_hudHeight = height; }
    virtual float getTabHeight() const { return m_tabHeight; }
    virtual void setTabHeight(float height) { m_tabHeight = height; }
    virtual engine::Rect getframeLevelRect() const { return m_frameLevelRect; }
    virtual void setframeLevelRect(const engine::Rect& rect) { m_frameLevelRect = rect; }
    virtual ~GlobalParam() = default;

    // The widest the top of the battle screen may be used: the visible width less twice a margin
    // of 150 device pixels on a 1536 × 2048 frame, else 75, in points.
    float getMaxWidthPosibleTop() const;

    // Back to all zero (tests).
    void reset();

private:
    GlobalParam() = default;

    float m_goldHeight = 0;
    float m_hudHeight = 0;
    float m_tabHeight = 0;
    engine::Rect m_frameLevelRect;
};
