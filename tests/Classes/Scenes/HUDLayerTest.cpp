// The heads-up display with the game's plates and font: texts, countdown colours, the gold count,
// plates that widen and texts that shrink (and grow back), the level, the faces and the layout
// values it publishes.
#include "Scenes/HUDLayer.h"

#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Platform/GameTypeHelper.h"
#include "Platform/GlobalParam.h"
#include "Platform/NumberFormatter.h"
#include "ScreenHarness.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/text/LabelTTF.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::RefPtr;

namespace {

// 5 × 24 × 3600 seconds, which the countdown shows as 120 hours.
constexpr long kFiveDays = 432000;

// Each test gets its own default player, shared with the logic manager. Values reach the HUD in
// two ways: EXP, speed and time are passed to its update methods, while the gold face also reads
// the player's gold on each frame. That is why gold tests change the player first and then step
// frames.
class HUDLayerTest : public quilltest::ScreenTest {
protected:
    void SetUp() override
    {
        // The same object is kept here and handed to the manager, so gold added through m_user is
        // the gold the HUD finds.
        m_user = UserDataModel::createDefault();
        GameLogicManager::sharedManager()->setUserDataForTesting(m_user);
    }

    // A HUD on screen, built from these values.
    HUDLayer* showHUD(double exp = 0, double speed = 0, long long gold = 0, long seconds = kFiveDays)
    {
        // The local reference ends with this method. The raw pointer it returns stays good only as
        // long as the scene on screen holds the layer.
        RefPtr<HUDLayer> hud = HUDLayer::create(exp, speed, gold, seconds);
        EXPECT_TRUE(hud);
        screen().showInScene(hud);
        return hud.get();
    }

    // The user's gold becomes `gold` (all-time gold grows with it).
    void setUserGold(long long gold) { m_user->increaseCoin(gold - m_user->getCoin()); }

    RefPtr<UserDataModel> m_user;
};

TEST_F(HUDLayerTest, StartsOnTheHomeFaceWithTheCountdownOfFiveDays)
{
    HUDLayer* hud = showHUD(1234, 12.5, 0, kFiveDays);
    EXPECT_EQ(hud->getTimeLabel()->getString(), "120:00:00");
    EXPECT_EQ(hud->getExpLabel()->getString(), "1,234 EXP");
    EXPECT_EQ(hud->getExpSpeedLabel()->getString(), "12.5 EXP/sec");
    // Only the home face's three texts are listed: the gold and level labels exist already but are
    // hidden.
    EXPECT_EQ(screen().visibleTexts(), (std::vector<std::string>{"1,234 EXP", "12.5 EXP/sec", "120:00:00"}));
    for (engine::LabelTTF* label : {hud->getExpLabel(), hud->getGoldLabel(), hud->getLevelLabel()}) {
        EXPECT_EQ(label->getFontSize(), 20);
        EXPECT_EQ(label->getFontName(), "ttf_fonts/MisakiGothic_Outline.ttf");
    }
    EXPECT_EQ(hud->getExpSpeedLabel()->getFontSize(), 15);
    EXPECT_EQ(hud->getTimeLabel()->getFontSize(), 15);

    // The plates hang from the top less the advert banner, the countdown under the EXP plate.
    const engine::Rect exp = hud->getExpPlate()->getBoundingBox();
    EXPECT_FLOAT_EQ(exp.getMaxY(), 480 - 50);
    EXPECT_FLOAT_EQ(exp.getMidX(), 160);
    EXPECT_FLOAT_EQ(hud->getTimePlate()->getBoundingBox().getMaxY(), exp.getMinY());
    // The countdown plate is fitted to its text with 20 points to spare in total.
    EXPECT_FLOAT_EQ(hud->getTimePlate()->getContentSize().width,
                    hud->getTimeLabel()->getContentSize().width + 20);
    EXPECT_FLOAT_EQ(hud->getLevelPlate()->getBoundingBox().getMaxY(),
                    hud->getMoneyPlate()->getBoundingBox().getMinY());

    GlobalParam* layout = GlobalParam::sharedInstance();
    EXPECT_FLOAT_EQ(layout->getGoldHeight(), hud->getMoneyPlate()->getContentSize().height);
    // The published height takes in the whole EXP plate and one and a half times the countdown
    // plate below it.
    EXPECT_FLOAT_EQ(layout->getHUDHeight(), hud->getExpPlate()->getContentSize().height +
                                                1.5f * hud->getTimePlate()->getContentSize().height);
    // Published as built, before the plate is fitted to its text: the heights are what counts.
    EXPECT_FLOAT_EQ(layout->getframeLevelRect().getMinY(), hud->getLevelPlate()->getBoundingBox().getMinY());
    EXPECT_FLOAT_EQ(layout->getframeLevelRect().size.height, hud->getLevelPlate()->getContentSize().height);
    EXPECT_FLOAT_EQ(hud->getWidthLimit(), layout->getMaxWidthPosibleTop() + 30);
}

// Each limit is tested on both sides. Exactly 12 hours (43200) is still white and one second less
// is orange; exactly 3 hours (10800) is still orange and one second less is red. At 59 seconds the
// hours field is gone from the text.
TEST_F(HUDLayerTest, TheCountdownTurnsOrangeUnderTwelveHoursAndRedUnderThree)
{
    struct Case {
        long seconds;
        const char* text;
        engine::Color3B color;
    };
    const engine::Color3B white(255, 255, 255), orange(255, 150, 12), red(255, 12, 12);
    HUDLayer* hud = showHUD();
    for (Case c : {Case{43200, "12:00:00", white}, Case{43199, "11:59:59", orange},
                   Case{10800, "03:00:00", orange}, Case{10799, "02:59:59", red}, Case{59, "00:59", red}}) {
        SCOPED_TRACE(c.seconds);
        // Text and colour change within the call itself, so no frame is stepped before the checks.
        hud->updateTime(c.seconds);
        EXPECT_EQ(hud->getTimeLabel()->getString(), c.text);
        EXPECT_EQ(hud->getTimeLabel()->getColor(), c.color);
    }
}

TEST_F(HUDLayerTest, TheEXPSpeedShowsOneDecimalOrNone)
{
    struct Case {
        double speed;
        const char* text;
    };
    HUDLayer* hud = showHUD();
    // The value is rounded to one decimal first, and a zero decimal is then dropped: 12.96 becomes
    // 13.0 and shows as 13, and 0.04 shows as 0. The last case checks that rounding up carries
    // through the separators, from 1,999,999.96 to 2,000,000.
    for (Case c : {Case{12.96, "13 EXP/sec"}, Case{12.44, "12.4 EXP/sec"}, Case{1234.5, "1,234.5 EXP/sec"},
                   Case{0, "0 EXP/sec"}, Case{0.04, "0 EXP/sec"}, Case{1999999.96, "2,000,000 EXP/sec"}}) {
        hud->updateExpPerSec(c.speed);
        EXPECT_EQ(hud->getExpSpeedLabel()->getString(), c.text) << c.speed;
    }
}

// The gold label's numbers frame by frame, as "1,234 G" without the separators and unit.
std::vector<std::string> goldTexts(quilltest::ScreenHarness& screen, HUDLayer* hud, int frames)
{
    std::vector<std::string> texts;
    for (int i = 0; i < frames; ++i) {
        // The step comes before the reading, so the first entry is the text after one frame, not
        // the text at the time of the call.
        screen.step();
        texts.push_back(hud->getGoldLabel()->getString());
    }
    return texts;
}

TEST_F(HUDLayerTest, AChangeOfAHundredGoldCountsInTensThenTheTrueGoldShows)
{
    setUserGold(1000);
    HUDLayer* hud = showHUD(0, 0, 1000);
    hud->toMoneyLayer();
    screen().step();
    EXPECT_EQ(hud->getGoldLabel()->getString(), "1,000 G");

    // The player's gold is set before updateCoin, which takes the new total and the signed change.
    // A tenth of 100 is added per frame: nine steps reach 1,090, one frame repeats it, and the
    // eleventh shows the player's true 1,100.
    setUserGold(1100);
    hud->updateCoin(1100, 100);
    EXPECT_TRUE(hud->isCountingGold());
    EXPECT_EQ(goldTexts(screen(), hud, 11),
              (std::vector<std::string>{"1,010 G", "1,020 G", "1,030 G", "1,040 G", "1,050 G", "1,060 G",
                                        "1,070 G", "1,080 G", "1,090 G", "1,090 G", "1,100 G"}));
    EXPECT_FALSE(hud->isCountingGold());

    // Five gold is too little to count: one frame at the old value, then the true one.
    setUserGold(1105);
    // A tenth of 5 is 0 in whole numbers, so there is no step to count with.
    hud->updateCoin(1105, 5);
    EXPECT_EQ(goldTexts(screen(), hud, 2), (std::vector<std::string>{"1,100 G", "1,105 G"}));

    // A spend counts down the same way.
    setUserGold(1005);
    // The step takes the sign of the change: 1,105 less 10 gives 1,095 on the first frame.
    hud->updateCoin(1005, -100);
    std::vector<std::string> down = goldTexts(screen(), hud, 11);
    EXPECT_EQ(down.front(), "1,095 G");
    EXPECT_EQ(down.back(), "1,005 G");
}

TEST_F(HUDLayerTest, AChangeOfTwoToTheThirtyFirstGoldOrMoreCountsToo)
{
    // 2,147,483,718, which is 70 past the first value a signed 32-bit integer can't hold.
    const long long big = (1LL << 31) + 70;
    setUserGold(big);
    // Built with 0 gold although the player already has the full sum, so the count starts from 0
    // and the change is the whole amount.
    HUDLayer* hud = showHUD(0, 0, 0);
    hud->toMoneyLayer();
    hud->updateCoin(big, big);
    std::vector<std::string> texts = goldTexts(screen(), hud, 12);
    // A tenth of the change per frame (214,748,371), the rest with the true value.
    EXPECT_EQ(texts.front(), "214,748,371 G");
    EXPECT_EQ(texts[4], "1,073,741,855 G");
    // Ten steps of 214,748,371 end 8 short of the total. That remainder makes the count one frame
    // longer than the even change of 100, with the true value on the twelfth.
    EXPECT_EQ(texts[10], "2,147,483,710 G");
    EXPECT_EQ(texts[11], "2,147,483,718 G");
}

TEST_F(HUDLayerTest, ALongEXPTextShrinksBothTextsAtTheWidthLimitAndGrowsBackWhenShorter)
{
    HUDLayer* hud = showHUD(5, 1);
    const float narrow = hud->getExpPlate()->getContentSize().width;
    // Below the limit the plate's width is a whole number of 60-point pieces; at the limit it
    // takes the limit's own width instead.
    EXPECT_EQ(static_cast<int>(narrow) % 60, 0);
    EXPECT_LE(narrow, hud->getWidthLimit());

    hud->updateExpPerSec(123456789012.3);
    // Repeated with the same text because a ratio applied to an already shrunk size would make the
    // font smaller on every pass.
    for (int update = 0; update < 5; ++update) {
        hud->updateExp(1234567890123456.0);
    }
    EXPECT_FLOAT_EQ(hud->getExpPlate()->getContentSize().width, hud->getWidthLimit());
    const float shrunk = hud->getExpLabel()->getFontSize();
    EXPECT_LT(shrunk, 20);
    // Both by the same ratio, and again the same after repeated updates (measured from 20 and 15).
    EXPECT_FLOAT_EQ(hud->getExpSpeedLabel()->getFontSize() / 15, shrunk / 20);
    hud->updateExp(1234567890123456.0);
    EXPECT_FLOAT_EQ(hud->getExpLabel()->getFontSize(), shrunk);
    // The shrunk text fits inside the plate.
    EXPECT_LE(hud->getExpLabel()->getContentSize().width, hud->getWidthLimit());

    // Both texts are made short again, since the two labels shrink by one common ratio.
    hud->updateExpPerSec(1);
    hud->updateExp(5);
    EXPECT_EQ(hud->getExpLabel()->getFontSize(), 20);
    EXPECT_EQ(hud->getExpSpeedLabel()->getFontSize(), 15);
    EXPECT_FLOAT_EQ(hud->getExpPlate()->getContentSize().width, narrow);
}

TEST_F(HUDLayerTest, ATextThatFitsAPlateOfTheWidthLimitKeepsItsSizeThoughTheNextStepIsWider)
{
    HUDLayer* hud = showHUD(0, 1, 0);
    const float limit = hud->getWidthLimit();
    struct Case {
        long long number;
        bool keepsItsSize;
    };
    // At size 20 a digit or comma is 10 points: "1,234,567,890 EXP" is 170 wide, a plate of 190
    // holds it; "123,456,789,012 EXP" (190) needs 210.
    for (const Case& c : {Case{1234567890, true}, Case{123456789012, false}}) {
        SCOPED_TRACE(c.number);
        hud->updateExp(static_cast<double>(c.number));
        EXPECT_FLOAT_EQ(hud->getExpPlate()->getContentSize().width, limit);
        EXPECT_EQ(hud->getExpLabel()->getFontSize() == 20, c.keepsItsSize);
        EXPECT_LE(hud->getExpLabel()->getContentSize().width + 20, limit);

        hud->toMoneyLayer();
        setUserGold(c.number);
        hud->updateCoin(c.number, 0);
        screen().step();
        ASSERT_EQ(hud->getGoldLabel()->getString(), GameTypeHelper::formatNumber(c.number, ',') + " G");
        // Two letters shorter (" G"): the gold keeps its size one group further.
        EXPECT_EQ(hud->getGoldLabel()->getFontSize(), 20);
        hud->toHomeLayer();
    }
}

// The reason for the short styles: the EXP of the final Demon King (2 × 10^15) shrinks the grouped
// text, while in Japanese units or scientific even the widest texts fit at full size.
TEST_F(HUDLayerTest, InTheShortNumberStylesTheEXPTextNeverShrinks)
{
    HUDLayer* hud = showHUD(5, 1);
    hud->updateExpPerSec(2e13);
    hud->updateExp(2e15);
    EXPECT_LT(hud->getExpLabel()->getFontSize(), 20) << "grouped digits do not fit";

    struct Case {
        NumberStyle style;
        double exp;
        double speed;
        const char* expText;
        const char* speedText;
    };
    const std::vector<Case> cases = {
        {NumberStyle::JapaneseUnits, 2e15, 2e13, "2000兆 EXP", "20兆 EXP/sec"},
        {NumberStyle::JapaneseUnits, 99998888777766665555.0, 9999.9, "9999京\u202f8888兆 EXP",
         "9999.9 EXP/sec"},
        {NumberStyle::JapaneseUnits, 8888777766665555.0, 88887777666655.0, "8888兆\u202f7777億 EXP",
         "88兆\u202f8877億 EXP/sec"},
        {NumberStyle::Scientific, 2e15, 2e13, "2.00e15 EXP", "2.00e13 EXP/sec"},
        {NumberStyle::Scientific, 8.88e307, 8.88e306, "8.88e307 EXP", "8.88e306 EXP/sec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expText);
        NumberFormatter::setStyle(c.style);
        hud->updateExpPerSec(c.speed);
        hud->updateExp(c.exp);
        EXPECT_EQ(hud->getExpLabel()->getString(), c.expText);
        EXPECT_EQ(hud->getExpSpeedLabel()->getString(), c.speedText);
        EXPECT_EQ(hud->getExpLabel()->getFontSize(), 20);
        EXPECT_EQ(hud->getExpSpeedLabel()->getFontSize(), 15);
        EXPECT_LE(hud->getExpPlate()->getContentSize().width, hud->getWidthLimit());
    }
}

// The gold face shows every frame; a change of style is seen on the next one, the gold unchanged.
TEST_F(HUDLayerTest, TheGoldFaceFollowsAChangeOfNumberStyle)
{
    setUserGold(123456789);
    HUDLayer* hud = showHUD(0, 0, 123456789);
    hud->toMoneyLayer();
    screen().step();
    EXPECT_EQ(hud->getGoldLabel()->getString(), "123,456,789 G");
    NumberFormatter::setStyle(NumberStyle::JapaneseUnits);
    screen().step();
    EXPECT_EQ(hud->getGoldLabel()->getString(), "1億\u202f2345万 G");
    NumberFormatter::setStyle(NumberStyle::Scientific);
    screen().step();
    EXPECT_EQ(hud->getGoldLabel()->getString(), "1.23e8 G");
}

TEST_F(HUDLayerTest, TheEXPTextsFollowAChangeOfNumberStyleWithoutWaitingForTheirEvents)
{
    // No EXP and no speed event comes (a party that is down earns nothing): the texts change all
    // the same in the next frame.
    HUDLayer* hud = showHUD(123456789, 29900653638.5);
    EXPECT_EQ(hud->getExpLabel()->getString(), "123,456,789 EXP");
    EXPECT_EQ(hud->getExpSpeedLabel()->getString(), "29,900,653,638.5 EXP/sec");
    NumberFormatter::setStyle(NumberStyle::JapaneseUnits);
    screen().step();
    EXPECT_EQ(hud->getExpLabel()->getString(), "1億\u202f2345万 EXP");
    EXPECT_EQ(hud->getExpSpeedLabel()->getString(), "299億\u202f65万 EXP/sec");
    NumberFormatter::setStyle(NumberStyle::Scientific);
    screen().step();
    EXPECT_EQ(hud->getExpSpeedLabel()->getString(), "2.99e10 EXP/sec");
}

TEST_F(HUDLayerTest, ALongGoldTextShrinksEveryFrameNoFurtherAndGrowsBack)
{
    const long long huge = 123456789012345678LL;
    setUserGold(huge);
    HUDLayer* hud = showHUD(0, 0, huge);
    hud->toMoneyLayer();
    screen().step();
    const float shrunk = hud->getGoldLabel()->getFontSize();
    EXPECT_LT(shrunk, 20);
    EXPECT_FLOAT_EQ(hud->getMoneyPlate()->getContentSize().width, hud->getWidthLimit());
    // The gold face is fitted anew on every frame, so thirty more frames would expose a size that
    // creeps downwards.
    screen().step(30);
    EXPECT_FLOAT_EQ(hud->getGoldLabel()->getFontSize(), shrunk);

    // A negative amount goes to the player here and updateCoin is not called, so the label jumps
    // to the new gold on the next frame without counting.
    setUserGold(12);
    screen().step();
    EXPECT_EQ(hud->getGoldLabel()->getString(), "12 G");
    EXPECT_EQ(hud->getGoldLabel()->getFontSize(), 20);
    EXPECT_LT(hud->getMoneyPlate()->getContentSize().width, hud->getWidthLimit());
}

TEST_F(HUDLayerTest, TheLevelOnTheGoldFaceFollowsALevelUpUpToMax)
{
    HUDLayer* hud = showHUD();
    hud->toMoneyLayer();
    EXPECT_EQ(hud->getLevelLabel()->getString(), "Lv. 1");
    screen().step();
    EXPECT_EQ(hud->getLevelLabel()->getString(), "Lv. 1");

    // 3,000 gold earned in all: level 2, shown while the face is up.
    setUserGold(3000);
    // No level event is sent: the frame alone picks up the new level and refits its plate, which
    // is 40 points wider than the text.
    screen().step();
    EXPECT_EQ(hud->getLevelLabel()->getString(), "Lv. 2");
    const float plate = hud->getLevelPlate()->getContentSize().width;
    EXPECT_FLOAT_EQ(plate, hud->getLevelLabel()->getContentSize().width + 40);

    // Adds 105,000 to the 3,000 held, so 108,000 has been earned in all. That is level 11, where
    // the label drops the number.
    setUserGold(108000);
    screen().step();
    EXPECT_EQ(hud->getLevelLabel()->getString(), "Max Lv");
    EXPECT_EQ(m_user->getCoinLevel(), 11);
}

TEST_F(HUDLayerTest, EachTabShowsItsFace)
{
    setUserGold(20);
    HUDLayer* hud = showHUD(10, 1, 20);
    // Four tabs share two faces: home and settings show EXP and countdown, money and alchemy show
    // gold and level.
    struct Face {
        void (HUDLayer::*select)();
        bool home;
    };
    // The order alternates between the faces, starting from a HUD on its home face, so each call
    // has to switch the visible nodes and none can pass by doing nothing.
    for (Face f : {Face{&HUDLayer::toMoneyLayer, false}, Face{&HUDLayer::toHomeLayer, true},
                   Face{&HUDLayer::toAlchemyLayer, false}, Face{&HUDLayer::toSettingLayer, true}}) {
        (hud->*f.select)();
        screen().step();
        SCOPED_TRACE(f.home ? "home face" : "gold face");
        // The casts give plates and labels one common pointer type, which a braced list in a
        // range-for needs.
        for (engine::Node* node :
             {static_cast<engine::Node*>(hud->getExpPlate()), static_cast<engine::Node*>(hud->getExpLabel()),
              static_cast<engine::Node*>(hud->getExpSpeedLabel()),
              static_cast<engine::Node*>(hud->getTimePlate()),
              static_cast<engine::Node*>(hud->getTimeLabel())}) {
            EXPECT_EQ(node->isVisible(), f.home);
        }
        for (engine::Node* node : {static_cast<engine::Node*>(hud->getMoneyPlate()),
                                   static_cast<engine::Node*>(hud->getGoldLabel()),
                                   static_cast<engine::Node*>(hud->getLevelPlate()),
                                   static_cast<engine::Node*>(hud->getLevelLabel())}) {
            EXPECT_EQ(node->isVisible(), !f.home);
        }
    }
    // The loop ended on the settings tab with the home face up, so this switches once more and
    // checks that no EXP or countdown text is left on screen.
    hud->toMoneyLayer();
    EXPECT_EQ(screen().visibleTexts(), (std::vector<std::string>{"20 G", "Lv. 1"}));
}

} // namespace
