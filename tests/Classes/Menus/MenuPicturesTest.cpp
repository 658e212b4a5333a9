// The README scenes of the typewriter box, the boxes and the list menu, drawn headless and
// checked where a player would look: text inside its frame, the veil dimming what is behind,
// the advert button below its box. $QUILL_PICTURE_DIR, when set, receives the PNGs.
#include "Logic/GameLogicManager.h"
#include "Logic/SoldierModel.h"
#include "MenuScenes.h"
#include "Platform/GlobalParam.h"

#include <gtest/gtest.h>

namespace {

// Puts a scene on the harness's screen through a menuscenes helper, keeps its picture, and then
// compares either node boxes or pixels. Box checks bring both sides to world space first, because
// a label and its frame can have different parents. Dimming checks need the bare background drawn
// and pictured before the scene goes up, and then compare the same point in both pictures. The
// helpers return raw pointers, so each result is asserted non-null before its nodes are read.
class MenuPicturesTest : public quilltest::ScreenTest {
protected:
    ~MenuPicturesTest() override
    {
        // Both objects are shared by the whole process, so what a scene put into them would
        // otherwise reach the next test.
        GlobalParam::sharedInstance()->reset();
        GameLogicManager::resetForTesting();
    }
    // The background alone, to compare brightness with.
    engine::Image plainBackground()
    {
        // Draws over whatever the screen showed, so call this before the scene under test is put
        // up.
        menuscenes::showBackground(screen());
        return screen().picture();
    }
    int brightnessAt(const engine::Image& image, engine::Vec2 point)
    {
        const engine::Color4B c = screen().pixelAt(image, point);
        // A plain sum from 0 to 765 that ignores alpha. It is good for comparing two pictures at
        // one point, not as a perceived brightness.
        return c.r + c.g + c.b;
    }
    // Whether the node's box in world space lies inside `frame` (world space).
    static bool isInside(const engine::Node* node, const engine::Rect& frame)
    {
        const engine::Size size = node->getContentSize();
        // Two opposite corners are enough while the node is not rotated. Unlike a bounding box,
        // the corners start at the node's own origin, so its anchor does not matter. There is no
        // tolerance.
        const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2(0, 0));
        const engine::Vec2 high = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
        return low.x >= frame.getMinX() && low.y >= frame.getMinY() && high.x <= frame.getMaxX() &&
               high.y <= frame.getMaxY();
    }
    static engine::Rect worldBox(const engine::Node* node)
    {
        // The bounding box is in the parent's coordinates, so it is the parent that converts it.
        // The node must therefore have a parent.
        const engine::Rect box = node->getBoundingBox();
        const engine::Node* parent = node->getParent();
        const engine::Vec2 low = parent->convertToWorldSpace(box.origin);
        const engine::Vec2 high = parent->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY()));
        return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    }
    // Has to stay clear of every frame and panel drawn here, because the tests take this point as
    // veiled ground.
    const engine::Vec2 kOutside = engine::Vec2(5, 470);
};

TEST_F(MenuPicturesTest, TypewriterBoxKeepsItsTextInsideTheFrame)
{
    CommandTextLayer* box = menuscenes::showTypewriterBox(screen());
    ASSERT_NE(box, nullptr);
    // The shown string equals the full text once the typing is done, so the frame check below
    // covers the longest state and not a half-typed one.
    EXPECT_EQ(box->getTextControll()->getString(), box->getTextControll()->getText());
    screen().keptPicture("typewriter_box");
    EXPECT_TRUE(isInside(box->getTextControll(), worldBox(box->getChildByTag(CommandTextLayer::kFrameTag))));
}

TEST_F(MenuPicturesTest, QuestionAndMessageBoxesDimTheScreenAndHoldTheirText)
{
    const engine::Image plain = plainBackground();
    // Both forms are compared with the one plain picture taken above. The trace tells which form
    // failed.
    for (bool twoButtons : {true, false}) {
        SCOPED_TRACE(twoButtons);
        PopUpLayer* box = menuscenes::showQuestionBox(screen(), twoButtons);
        ASSERT_NE(box, nullptr);
        engine::Image image = screen().keptPicture(twoButtons ? "question_box" : "message_box");
        EXPECT_LT(brightnessAt(image, kOutside), brightnessAt(plain, kOutside));
        const engine::Rect frame = worldBox(box->getFrame());
        EXPECT_TRUE(isInside(box->getTextLabel(), frame));
        // The buttons sit inside the frame, below the text box.
        for (const auto& item : box->getFrame()->getChildren()) {
            // The frame's children are of mixed kinds, and the cast passes over those that are not
            // menus.
            if (auto* menu = dynamic_cast<engine::Menu*>(item.get())) {
                for (const auto& button : menu->getChildren()) {
                    const engine::Rect rect = worldBox(button.get());
                    EXPECT_TRUE(frame.containsPoint(rect.origin));
                    EXPECT_TRUE(frame.containsPoint(engine::Vec2(rect.getMaxX(), rect.getMaxY())));
                    // y grows upwards, so the button's top edge may reach the text box's bottom
                    // edge. Half a point is left for rounding: with the text's bottom at 200, a
                    // top at 200.5 still passes.
                    EXPECT_LE(rect.getMaxY(), worldBox(box->getTextLabel()).getMinY() + 0.5f);
                }
            }
        }
    }
}

TEST_F(MenuPicturesTest, StoneNoticeShowsTheStoneInsideItsFrame)
{
    StoneCollectLayer* notice = menuscenes::showStoneNotice(screen());
    ASSERT_NE(notice, nullptr);
    screen().keptPicture("stone_notice");
    engine::Node* icon = screen().findByFrameName("main_item_gem_5.png");
    // Asserted first because isInside reads the node at once.
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(isInside(icon, worldBox(notice->getFrame())));
    EXPECT_TRUE(isInside(notice->getTextLabel(), worldBox(notice->getFrame())));
}

TEST_F(MenuPicturesTest, WipedOutBoxHasItsAdvertButtonBelow)
{
    DeadLayer* box = menuscenes::showWipedOutBox(screen());
    ASSERT_NE(box, nullptr);
    screen().keptPicture("wiped_out_box");
    engine::Node* ad = screen().findByFrameName("main_btn_ad_2.png");
    ASSERT_NE(ad, nullptr);
    // The whole button is below the frame: its top edge is compared with the frame's bottom edge.
    EXPECT_LT(worldBox(ad).getMaxY(), worldBox(box->getFrame()).getMinY());
    EXPECT_TRUE(isInside(box->getTextLabel(), worldBox(box->getFrame())));
}

TEST_F(MenuPicturesTest, SmallListDimsTheFieldAndShowsItsRows)
{
    const engine::Image plain = plainBackground();
    ListTableView* list = menuscenes::showSmallList(screen(), false);
    ASSERT_NE(list, nullptr);
    engine::Image image = screen().keptPicture("menu_list");
    EXPECT_LT(brightnessAt(image, kOutside), brightnessAt(plain, kOutside));
    // The middle of the panel is the bright row plate, not dimmed.
    EXPECT_GT(brightnessAt(image, list->getTableCentre()), brightnessAt(image, kOutside));
    // The index counts from zero, so 2 is the third fellow. Finding the name proves that the rows
    // come from the tables.
    SoldierModel* third = menuscenes::fellowOfTables(2);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(screen().findByText(third->getName()), nullptr);

    // Shows the list again, this time with its question open, so pointers from the first call are
    // not used after this line.
    menuscenes::showSmallList(screen(), true);
    screen().keptPicture("menu_list_question");
    EXPECT_NE(screen().findByText(menuscenes::questionFor(1)), nullptr);
}

} // namespace
