#include "Scenes/HUDLayer.h"

#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Platform/CommonFunction.h"
#include "Platform/GameTypeHelper.h"
#include "Platform/GlobalParam.h"
#include "Platform/NumberFormatter.h"
#include "Platform/VisibleRect.h"
#include "engine/base/Log.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/text/LabelTTF.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
const char* const kExpPlateFrame = "main_plate_exp.png";
const char* const kMoneyPlateFrame = "main_plate_money.png";
const char* const kTimePlateFrame = "main_plate_time.png";

// The gold level whose label reads "Max Lv".
constexpr int kMaxGoldLevel = 11;
// Plates grow in steps of this many points.
constexpr float kPlateStep = 60;

// Countdown colours: white above 12 hours, orange down to 3 hours, red below.
constexpr long kOrangeFromSeconds = 43199;
constexpr long kRedFromSeconds = 10799;
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kOrange(255, 150, 12);
const engine::Color3B kRed(255, 12, 12);

// The plate width for a text `width` points wide: the text and 10 points each side, rounded up
// to the next step.
float plateTarget(float width)
{
    // A text 100 points wide gives 120 / 60 = 2 steps, so 120 points; one of 101 gives 121 / 60,
    // rounded up to 3 steps, so 180. Steps keep the plate from changing width with every digit.
    return std::ceil((width + 20) / kPlateStep) * kPlateStep;
}

struct PlateFit {
    float plateWidth;
    // What the text's font size is multiplied by (1: it keeps its size).
    float shrink;
};

// A plate for a text `width` points wide grows by steps up to `limit`. A text that still fits a
// plate of the limit with its 10 points each side keeps its size (the next step would only be
// wider than the limit, "1234億 5678万 EXP" is not made smaller for it); a wider one shrinks by
// the limit over the step it would need.
PlateFit fitPlate(float width, float limit)
{
    const float target = plateTarget(width);
    if (limit >= target) {
        return {target, 1};
    }
    return {limit, width + 20 <= limit ? 1 : limit / target};
}

UserDataModel* userData()
{
    return GameLogicManager::sharedManager()->getUserData();
}

int goldLevel()
{
    UserDataModel* user = userData();
    // Level 1 stands in while there is no user data.
    return user ? user->getCoinLevel() : 1;
}

std::string levelText(int level)
{
    if (level == kMaxGoldLevel) {
        return "Max Lv";
    }
    char text[32];
    std::snprintf(text, sizeof text, "Lv. %d", level);
    return text;
}

engine::RefPtr<engine::LabelTTF> makeLabel(const std::string& text, float size)
{
    return engine::LabelTTF::create(text, kFontName, size);
}

} // namespace

engine::RefPtr<HUDLayer> HUDLayer::create(double exp, double expPerSecond, long long gold,
                                          long remainingSeconds)
{
    engine::RefPtr<HUDLayer> made = engine::makeRef<HUDLayer>();
    if (!made->init() || !made->initFrame(exp, expPerSecond, gold, remainingSeconds)) {
        return nullptr;
    }
    made->m_goldRemaining = 0;
    made->m_goldStep = 0;
    made->m_goldShown = 0;
    // Per-frame updates start only once the labels and plates exist, since update() uses them
    // without checking.
    made->scheduleUpdate();
    return made;
}

bool HUDLayer::initFrame(double exp, double expPerSecond, long long gold, long remainingSeconds)
{
    engine::RefPtr<engine::Scale9Sprite> expPlate =
        engine::Scale9Sprite::createWithSpriteFrameName(kExpPlateFrame, engine::Rect(10, 9, 300, 28));
    engine::RefPtr<engine::Scale9Sprite> moneyPlate =
        engine::Scale9Sprite::createWithSpriteFrameName(kMoneyPlateFrame, engine::Rect(10, 9, 300, 14));
    engine::RefPtr<engine::Scale9Sprite> levelPlate =
        engine::Scale9Sprite::createWithSpriteFrameName(kMoneyPlateFrame, engine::Rect(10, 9, 300, 14));
    engine::RefPtr<engine::Scale9Sprite> timePlate =
        engine::Scale9Sprite::createWithSpriteFrameName(kTimePlateFrame, engine::Rect(10, 9, 300, 12));
    engine::RefPtr<engine::LabelTTF> expLabel = makeLabel(" EXP", kLargeFontSize);
    engine::RefPtr<engine::LabelTTF> speedLabel = makeLabel(" EXP/sec", kSmallFontSize);
    engine::RefPtr<engine::LabelTTF> goldLabel = makeLabel(" G", kLargeFontSize);
    engine::RefPtr<engine::LabelTTF> timeLabel = makeLabel("120:00:00", kSmallFontSize);
    engine::RefPtr<engine::LabelTTF> levelLabel = makeLabel("Lv. 1", kLargeFontSize);
    // Checked before a member is set or a child added, so a failure leaves the layer empty.
    if (!expPlate || !moneyPlate || !levelPlate || !timePlate) {
        engine::logError("HUDLayer: the plate frames are missing");
        return false;
    }
    // Plain pointers: the layer's child list keeps the nodes once they are added below.
    m_expPlate = expPlate.get();
    m_moneyPlate = moneyPlate.get();
    m_levelPlate = levelPlate.get();
    m_timePlate = timePlate.get();
    m_expLabel = expLabel.get();
    m_expSpeedLabel = speedLabel.get();
    m_goldLabel = goldLabel.get();
    m_timeLabel = timeLabel.get();
    m_levelLabel = levelLabel.get();

    // The whole block hangs below the ad strip. Plates are anchored at their top centre, so a
    // later change of width spreads evenly to both sides and the labels stay centred.
    const engine::Vec2 top(VisibleRect::center().x, VisibleRect::top().y - CommonFunction::getAdHeight());
    expPlate->setAnchorPoint(engine::Vec2(0.5f, 1));
    expPlate->setPosition(top);
    addChild(expPlate, 0, 0);
    moneyPlate->setAnchorPoint(engine::Vec2(0.5f, 1));
    moneyPlate->setPosition(top);
    addChild(moneyPlate, 1, 1);

    // Boxes are read after the plate is anchored and placed, as the labels and the time plate take
    // their positions from them.
    const engine::Rect expBox = expPlate->getBoundingBox();
    expLabel->setPosition(
        engine::Vec2(expPlate->getPositionX(), expBox.getMaxY() - expLabel->getContentSize().height / 2 - 8));
    addChild(expLabel, 2, 2);
    speedLabel->setPosition(engine::Vec2(expBox.getMidX(), expBox.getMinY() + expBox.size.height / 4));
    addChild(speedLabel, 2, 2);

    const engine::Rect moneyBox = moneyPlate->getBoundingBox();
    goldLabel->setPosition(engine::Vec2(moneyBox.getMidX(), moneyBox.getMidY() - 2));
    goldLabel->setVisible(false);
    addChild(goldLabel, 2, 2);

    levelPlate->setAnchorPoint(moneyPlate->getAnchorPoint());
    // Hangs from the lower edge of the money plate, as the time plate hangs from the EXP plate.
    levelPlate->setPosition(engine::Vec2(moneyBox.getMidX(), moneyBox.getMinY()));
    addChild(levelPlate, 3, 3);
    const engine::Rect levelBox = levelPlate->getBoundingBox();
    levelLabel->setPosition(engine::Vec2(levelBox.getMidX(), levelBox.getMidY() - 2));
    levelLabel->setVisible(false);
    addChild(levelLabel, 4, 4);

    timePlate->setAnchorPoint(engine::Vec2(0.5f, 1));
    timePlate->setPosition(engine::Vec2(expBox.getMidX(), expBox.getMinY()));
    addChild(timePlate, 6, 6);
    const engine::Rect timeBox = timePlate->getBoundingBox();
    timeLabel->setPosition(engine::Vec2(timeBox.getMidX(), timeBox.getMidY()));
    addChild(timeLabel, 7, 7);

    // Other screens lay themselves out by these values, so they are published from the plates'
    // starting sizes, before the texts below resize them.
    GlobalParam* layout = GlobalParam::sharedInstance();
    layout->setGoldHeight(moneyPlate->getContentSize().height);
    layout->setHUDHeight(expPlate->getContentSize().height + 1.5f * timePlate->getContentSize().height);
    layout->setframeLevelRect(levelPlate->getBoundingBox());
    // Must be set before the update calls below, which fit their texts against it.
    m_widthLimit = layout->getMaxWidthPosibleTop() + 30;

    // The home tab shows first.
    showHomeFace(true);
    updateExp(exp);
    updateExpPerSec(expPerSecond);
    updateCoin(gold, 0);
    updateLevel(goldLevel());
    updateTime(remainingSeconds);
    return true;
}

void HUDLayer::updateExp(double exp)
{
    m_shownExp = exp;
    m_expStyle = NumberFormatter::getStyle();
    m_expLabel->setFontSize(kLargeFontSize);
    m_expSpeedLabel->setFontSize(kSmallFontSize);
    m_expLabel->setString(NumberFormatter::format(exp, ',') + " EXP");
    const float width = std::max(m_expLabel->getContentSize().width, m_expSpeedLabel->getContentSize().width);
    const PlateFit fit = fitPlate(width, m_widthLimit);
    m_expPlate->setContentSize(engine::Size(fit.plateWidth, m_expPlate->getContentSize().height));
    // Measured from the base sizes each time, so the texts grow back once they are shorter.
    if (fit.shrink < 1) {
        m_expLabel->setFontSize(kLargeFontSize * fit.shrink);
        m_expSpeedLabel->setFontSize(kSmallFontSize * fit.shrink);
    }
}

// Changes the text alone; the plate is fitted to it at the next updateExp().
void HUDLayer::updateExpPerSec(double expPerSecond)
{
    m_shownExpPerSecond = expPerSecond;
    std::string text = NumberFormatter::formatOneDecimal(expPerSecond, ',');
    text += " EXP/sec";
    m_expSpeedLabel->setString(text);
}

void HUDLayer::updateCoin(long long gold, long long delta)
{
    // A change is only queued here and shown by the coming update() calls. For gold 1300 and delta
    // 300 the count starts at 1000. A further change adds to what is left, and the step is worked
    // out anew from the sum. With less left than kGoldCountFrames, the whole division gives step 0
    // and update() ends the count at once.
    if (delta != 0) {
        m_goldRemaining += delta;
        m_goldShown = gold - delta;
        // 64-bit, so a change of 2^31 gold or more counts too.
        m_goldStep = m_goldRemaining / kGoldCountFrames;
        return;
    }
    showGold(gold);
}

void HUDLayer::showGold(long long gold)
{
    // Shown every frame: nothing to do while the number stays.
    const NumberStyle style = NumberFormatter::getStyle();
    if (m_goldFitted && gold == m_fittedGold && style == m_fittedStyle) {
        return;
    }
    m_goldFitted = true;
    m_fittedGold = gold;
    m_fittedStyle = style;
    m_goldLabel->setFontSize(kLargeFontSize);
    m_goldLabel->setString(NumberFormatter::format(gold, ',', style) + " G");
    const PlateFit fit = fitPlate(m_goldLabel->getContentSize().width, m_widthLimit);
    m_moneyPlate->setContentSize(engine::Size(fit.plateWidth, m_moneyPlate->getContentSize().height));
    if (fit.shrink < 1) {
        m_goldLabel->setFontSize(kLargeFontSize * fit.shrink);
    }
}

void HUDLayer::updateTime(long seconds)
{
    m_timeLabel->setString(GameTypeHelper::formatTimeToSecondAndMinuteAndHour(seconds));
    m_timePlate->setContentSize(
        engine::Size(m_timeLabel->getContentSize().width + 20, m_timePlate->getContentSize().height));
    // Exactly 12 hours (43200 s) is still white and 43199 s is orange; 10800 s is orange and 10799
    // s is red.
    if (seconds > kOrangeFromSeconds) {
        m_timeLabel->setColor(kWhite);
    } else if (seconds > kRedFromSeconds) {
        m_timeLabel->setColor(kOrange);
    } else {
        m_timeLabel->setColor(kRed);
    }
}

void HUDLayer::updateLevel(int level)
{
    // Called every frame: nothing to do while the level and the gold text's size stay.
    if (level == m_fittedLevel && m_goldLabel->getFontSize() == m_fittedLevelFontSize &&
        m_levelLabel->getString() == levelText(level)) {
        return;
    }
    m_fittedLevel = level;
    m_fittedLevelFontSize = m_goldLabel->getFontSize();
    m_levelLabel->setFontSize(kLargeFontSize);
    m_levelLabel->setString(levelText(level));
    const float width = m_levelLabel->getContentSize().width;
    const float height = m_levelPlate->getContentSize().height;
    if (m_widthLimit <= width + 20) {
        // Under a tight limit the level takes the gold text's current size, so that both lines
        // match. This is why that size is part of the check above.
        m_levelLabel->setFontSize(m_goldLabel->getFontSize());
        m_levelPlate->setContentSize(engine::Size(m_widthLimit, height));
    } else {
        m_levelPlate->setContentSize(engine::Size(width + 40, height));
    }
}

void HUDLayer::update(float)
{
    long long shown = 0;
    if (m_goldRemaining != 0) {
        m_goldRemaining -= m_goldStep;
        // Ends the count when the rest reaches or passes zero in the step's direction, or when the
        // step is 0. With 25 left and a step of 12, two frames add 12 each; the third would leave
        // -11, so the rest and step become 0 and the shown amount stays at +24. The frame after
        // that reads the real amount, which makes up the last 1.
        if (m_goldStep == 0 || (m_goldStep > 0 && m_goldRemaining <= 0) ||
            (m_goldStep < 0 && m_goldRemaining >= 0)) {
            m_goldRemaining = 0;
            m_goldStep = 0;
        }
        m_goldShown += m_goldStep;
        shown = m_goldShown;
    } else {
        UserDataModel* user = userData();
        // Without user data the last fitted amount is shown again, so the label does not change.
        shown = user ? user->getCoin() : m_fittedGold;
    }
    // Delta 0 shows the amount without queuing a count. Gold goes before the level, whose size can
    // depend on the gold text's.
    updateCoin(shown, 0);
    updateLevel(goldLevel());
    // The speed changes only now and then (and the EXP not at all while the party is down): a
    // number style chosen in the settings shows in them at once, as in the gold.
    if (NumberFormatter::getStyle() != m_expStyle) {
        // The speed text is renewed first because updateExp() measures both labels. updateExp()
        // also records the new style, so this runs once per change.
        updateExpPerSec(m_shownExpPerSecond);
        updateExp(m_shownExp);
    }
}

void HUDLayer::showHomeFace(bool home)
{
    // The two groups are exact opposites, so one face is visible at a time. Hidden labels are
    // still updated and are current when their face returns.
    m_expPlate->setVisible(home);
    m_expLabel->setVisible(home);
    m_expSpeedLabel->setVisible(home);
    m_timePlate->setVisible(home);
    m_timeLabel->setVisible(home);
    m_moneyPlate->setVisible(!home);
    m_goldLabel->setVisible(!home);
    m_levelPlate->setVisible(!home);
    m_levelLabel->setVisible(!home);
}

void HUDLayer::toHomeLayer()
{
    showHomeFace(true);
}

void HUDLayer::toSettingLayer()
{
    showHomeFace(true);
}

void HUDLayer::toMoneyLayer()
{
    showHomeFace(false);
    char text[32];
    std::snprintf(text, sizeof text, "Lv. %d", goldLevel());
    // Gives the level at once, before the next update() runs.
    m_levelLabel->setString(text);
}

void HUDLayer::toAlchemyLayer()
{
    // Alchemy shows the same gold and level face.
    toMoneyLayer();
}
