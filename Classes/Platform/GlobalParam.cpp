/*
 * Hands out one instance, made on first use and never deleted, and works out the usable top width
 * afresh from the Director's sizes.
 */
#include "Platform/GlobalParam.h"

#include "engine/scene/Director.h"

GlobalParam* GlobalParam::sharedInstance()
{
    static GlobalParam* instance = new GlobalParam();
    return instance;
}

float GlobalParam::getMaxWidthPosibleTop() const
{
    engine::Director* director = engine::Director::getInstance();
    engine::Size frame = director->getFrameSize();
    if (frame.width <= 0) {
        return director->getVisibleSize().width;
    }
    float margin = (frame.width == 1536 && frame.height == 2048) ? 150.0f : 75.0f;
    // Window width 768 at content scale 2 on the 1536 × 2048 frame gives 1, so 300 comes off the
    // visible width.
    float pointsPerPixel = director->getWinSize().width * director->getContentScaleFactor() / frame.width;
    return director->getVisibleSize().width - pointsPerPixel * 2 * margin;
}

void GlobalParam::reset()
{
    m_goldHeight = 0;
    m_hudHeight = 0;
    m_tabHeight = 0;
    m_frameLevelRect = engine::Rect();
}
