// The README scenes of the lists, drawn headless and checked where a player would look: the
// battlefield dimmed behind them, every text of a row inside its plate and readable on it, the
// cave's question and the won result inside their frames. $QUILL_PICTURE_DIR, when set, receives the PNGs.
#include "ListScenes.h"
#include "Logic/GameLogicManager.h"
#include "Menus/ListTableViewCell.h"
#include "Platform/GlobalParam.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

class ListPicturesTest : public quilltest::ScreenTest {
protected:
    ~ListPicturesTest() override
    {
        TableViewLayer::reset();
        GlobalParam::sharedInstance()->reset();
        GameLogicManager::resetForTesting();
    }
    int brightnessAt(const engine::Image& image, engine::Vec2 point)
    {
        const engine::Color4B c = screen().pixelAt(image, point);
        return c.r + c.g + c.b;
    }
    static engine::Rect worldBox(const engine::Node* node)
    {
        const engine::Rect box = node->getBoundingBox();
        const engine::Node* parent = node->getParent();
        const engine::Vec2 low = parent->convertToWorldSpace(box.origin);
        const engine::Vec2 high = parent->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY()));
        return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    }
    static bool isInside(const engine::Rect& inner, const engine::Rect& outer)
    {
        const float slack = 0.5f;
        return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
               inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
    }
    // WCAG 2's relative luminance of a colour, and the contrast ratio of two luminances.
    static double luminance(engine::Color4B c)
    {
        auto channel = [](std::uint8_t value) {
            const double v = value / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    }
    static double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }
    // The contrast of a label's ink against what is drawn behind it in `image`: the median
    // luminance over the label's box (its glyphs cover well under half of the box, so the median
    // is the ground they stand on).
    double inkContrast(const engine::Image& image, const engine::LabelTTF* label)
    {
        const engine::Rect box = worldBox(label);
        std::vector<double> ground;
        for (float y = box.getMinY() + 0.25f; y < box.getMaxY(); y += 0.5f) {
            for (float x = box.getMinX() + 0.25f; x < box.getMaxX(); x += 0.5f) {
                ground.push_back(luminance(screen().pixelAt(image, engine::Vec2(x, y))));
            }
        }
        if (ground.empty()) {
            return 0;
        }
        std::nth_element(ground.begin(), ground.begin() + static_cast<std::ptrdiff_t>(ground.size() / 2),
                         ground.end());
        const engine::Color3B ink = label->getColor();
        return contrast(luminance(engine::Color4B(ink.r, ink.g, ink.b, 255)), ground[ground.size() / 2]);
    }
    // Every shown label of every shown row lies on its row's plate, and reads on it: WCAG 2 AA's
    // 4.5 : 1 between its ink and the plate in the picture (veils of locked rows included). The
    // rows' names all have one size, and texts on one line keep apart.
    void expectRowTextsOnTheirPlates(engine::TableView* table, const engine::Image& image)
    {
        int rows = 0;
        float nameSize = -1;
        for (unsigned idx = 0; idx < table->getNumberOfCells(); ++idx) {
            engine::TableViewCell* cell = table->cellAtIndex(idx);
            if (!cell) {
                continue;
            }
            ++rows;
            // Rows of one list are drawn at one size, however much each would have shrunk alone.
            auto* name = dynamic_cast<engine::LabelTTF*>(cell->getChildByTag(kNameTag));
            if (name && !name->getString().empty()) {
                if (nameSize < 0) {
                    nameSize = name->getFontSize();
                }
                EXPECT_EQ(name->getFontSize(), nameSize) << idx << ": " << name->getString();
            }
            const engine::Rect plate = worldBox(cell->getChildByTag(0));
            std::vector<const engine::LabelTTF*> shown;
            for (const auto& child : cell->getChildren()) {
                auto* label = dynamic_cast<engine::LabelTTF*>(child.get());
                if (label && label->isVisible() && !label->getString().empty()) {
                    shown.push_back(label);
                    EXPECT_TRUE(isInside(worldBox(label), plate)) << idx << ": " << label->getString();
                    const engine::Rect box = worldBox(label);
                    // Rows partly scrolled out of the table are not judged by their hidden part.
                    if (box.getMinY() >= table->getParent()->convertToWorldSpace(table->getPosition()).y) {
                        EXPECT_GE(inkContrast(image, label), 4.5) << idx << ": " << label->getString();
                    }
                }
            }
            // Texts side by side on one line keep a gap, so that they never read as one.
            for (const engine::LabelTTF* a : shown) {
                for (const engine::LabelTTF* b : shown) {
                    const engine::Rect left = worldBox(a);
                    const engine::Rect right = worldBox(b);
                    const bool sameLine =
                        std::abs(left.getMidY() - right.getMidY()) < 0.5f * left.size.height;
                    if (a != b && sameLine && left.getMidX() < right.getMidX()) {
                        EXPECT_GE(right.getMinX() - left.getMaxX(), kLeastGap)
                            << idx << ": " << a->getString() << " | " << b->getString();
                    }
                }
            }
        }
        EXPECT_GE(rows, 3);
    }
    const engine::Vec2 kOutside = engine::Vec2(3, 470);
    // Points between two texts on one line of a row.
    static constexpr float kLeastGap = 4;
    // The name's tag in every kind of row.
    static constexpr int kNameTag = ListTableViewCell::kNameTag;
};

TEST_F(ListPicturesTest, TheListsDimTheFieldAndKeepTheirTextsOnTheirRows)
{
    listscenes::showHost(screen());
    const engine::Image plain = screen().picture();

    FellowTableView* fellows = listscenes::showFellowList(screen());
    ASSERT_NE(fellows, nullptr);
    engine::Image image = screen().keptPicture("fellow_list");
    EXPECT_LT(brightnessAt(image, kOutside), brightnessAt(plain, kOutside));
    expectRowTextsOnTheirPlates(fellows->getTableView(), image);

    FormationTableView* formation = listscenes::showFormation(screen(), false);
    ASSERT_NE(formation, nullptr);
    image = screen().keptPicture("formation");
    EXPECT_LT(brightnessAt(image, kOutside), brightnessAt(plain, kOutside));
    expectRowTextsOnTheirPlates(formation->getTableView(), image);
    EXPECT_TRUE(isInside(worldBox(formation->getHeaderLabel()),
                         worldBox(formation->getContainer()->getChildByTag(FormationTableView::kHeaderTag))));

    formation = listscenes::showFormation(screen(), true);
    ASSERT_NE(formation->getChooser(), nullptr);
    image = screen().keptPicture("formation_chooser");
    expectRowTextsOnTheirPlates(formation->getChooser()->getTableView(), image);

    ItemTableView* shop = listscenes::showItemShop(screen());
    ASSERT_NE(shop, nullptr);
    image = screen().keptPicture("item_shop");
    expectRowTextsOnTheirPlates(shop->getTableView(), image);
}

TEST_F(ListPicturesTest, TheTrialCaveKeepsItsQuestionAndItsResultInsideTheirFrames)
{
    listscenes::showHost(screen());
    const engine::Image plain = screen().picture();

    GambleLayer* cave = listscenes::showTrialCave(screen());
    ASSERT_NE(cave, nullptr);
    engine::Image image = screen().keptPicture("trial_cave");
    EXPECT_LT(brightnessAt(image, kOutside), brightnessAt(plain, kOutside));
    const engine::Rect frame = worldBox(cave->getFrame());
    // The question's lines (its box reaches lower than they do) stand inside the frame and above
    // the buttons.
    engine::LabelTTF* question = cave->getTextLabel();
    // A second label with the same text, font and size but no fixed dimensions, so its height is
    // that of the lines alone.
    engine::RefPtr<engine::LabelTTF> lines =
        engine::LabelTTF::create(question->getString(), question->getFontName(), question->getFontSize());
    const engine::Rect questionBox = worldBox(question);
    const float linesBottom = questionBox.getMaxY() - lines->getContentSize().height;
    EXPECT_LE(questionBox.getMaxY(), frame.getMaxY());
    EXPECT_GE(questionBox.getMinX(), frame.getMinX());
    EXPECT_LE(questionBox.getMaxX(), frame.getMaxX());
    for (const auto& button : cave->getMenu()->getChildren()) {
        // The top of each button must stay below the last line of text; comparing with the box's
        // lower edge would be too strict.
        EXPECT_LT(worldBox(button.get()).getMaxY(), linesBottom);
        EXPECT_TRUE(isInside(worldBox(button.get()), frame));
    }
    EXPECT_TRUE(isInside(worldBox(cave->getCave()), frame));

    cave = listscenes::showTrialWon(screen());
    ASSERT_NE(cave, nullptr);
    // Asserted before the box is looked up, because the result box belongs to a won draw.
    ASSERT_TRUE(cave->isWon());
    image = screen().keptPicture("trial_won");
    EXPECT_LT(brightnessAt(image, kOutside), brightnessAt(plain, kOutside));
    auto* box = dynamic_cast<PopUpLayer*>(cave->getChildByTag(GambleLayer::kResultTag));
    ASSERT_NE(box, nullptr);
    // The result is compared with the frame of its own box, not with the cave's frame used for the
    // question.
    EXPECT_TRUE(isInside(worldBox(box->getTextLabel()), worldBox(box->getFrame())));
}

} // namespace
