/*
 * Adds labels, two progress timers and a scrolling list to a given node, all above the plate and
 * its star in z-order. The gauge pictures are painted in code and turned into textures, while
 * labels and list rows use the demo font. The list node is its table's data source and delegate at
 * once: the table asks it for cells, and a touch on one changes the chosen row and reloads the
 * table, which asks for the cells again. Motion comes from repeating actions and from one timer on
 * the EXP label.
 */
#include "DemoWidgets.h"

#include "Platform/GameTypeHelper.h"
#include "engine/actions/Actions.h"
#include "engine/draw/GLTexture.h"
#include "engine/draw/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "engine/text/LabelTTF.h"

#include <cstdio>
#include <memory>
#include <string>

namespace demo {

using engine::Color3B;
using engine::Color4B;
using engine::LabelTTF;
using engine::RefPtr;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;

namespace {

// The gauge's picture, drawn here: a light rim around a bar that fades from orange to red.
RefPtr<engine::Sprite> gaugeSprite(const Size& points)
{
    // The picture is made in pixels, so a gauge of 120 × 12 points becomes 240 × 24 at scale 2.
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    const int width = static_cast<int>(points.width * scale);
    const int height = static_cast<int>(points.height * scale);
    engine::Image image(width, height, Color4B(250, 236, 200, 255));
    // Starting at 2 and stopping 2 short leaves the image's fill colour visible as a rim of 2
    // pixels on all sides.
    for (int x = 2; x < width - 2; ++x) {
        const int red = 255;
        // Multiplying before dividing keeps the fade smooth in whole numbers. At width 240, green
        // runs from 169 at x = 2 to 22 at x = 237, so it fits a byte.
        const int green = 170 - 150 * x / width;
        image.fillRect(x, 2, 1, height - 4, Color4B(red, static_cast<std::uint8_t>(green), 20, 255));
    }
    RefPtr<engine::GLTexture> texture = engine::GLTexture::createWithImage(std::move(image));
    if (!texture) {
        return nullptr;
    }
    // The sprite is given the texture as its base type, through a new RefPtr made from the same
    // object.
    return engine::Sprite::createWithTexture(RefPtr<engine::Texture2D>(texture.get()));
}

// A list of monsters: the demo layer's data source and delegate for its table view.
class DemoList : public engine::Node, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static RefPtr<DemoList> create() { return engine::createAndInit<DemoList>(); }

    bool init() override
    {
        if (!Node::init()) {
            return false;
        }
        RefPtr<engine::TableView> table = engine::TableView::create(this, kListRect.size);
        if (!table) {
            return false;
        }
        table->setDelegate(this);
        table->setPosition(kListRect.origin);
        addChild(table, 0);
        // The cells can be requested before m_chosen exists because tableCellAtIndex does not use
        // that label; tableCellTouched does, so it must be set by the time a row is touched.
        table->reloadData();
        m_chosen = LabelTTF::create("タップ：　なし", kDemoFont, 8, Size(kListRect.size.width, 0),
                                    TextHAlignment::Left);
        m_chosen->setAnchorPoint(Vec2(0, 0));
        m_chosen->setPosition(kListRect.origin + Vec2(0, -14));
        addChild(m_chosen, 1);
        return true;
    }

    unsigned numberOfCellsInTableView(engine::TableView*) override { return kListRows; }
    Size cellSizeForTable(engine::TableView*) override { return Size(kListRect.size.width, kListRowHeight); }

    RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, unsigned idx) override
    {
        // A cell from the table may have shown another row. The background and label are therefore
        // built only for a new cell, while text, colour and opacity are set again on every call.
        RefPtr<engine::TableViewCell> cell = table->dequeueCell();
        if (!cell) {
            cell = engine::TableViewCell::create();
            RefPtr<engine::LayerColor> back = engine::LayerColor::create(
                Color4B(255, 255, 255, 255), kListRect.size.width, kListRowHeight - 2);
            cell->addChild(back, 0, kBackTag);
            RefPtr<LabelTTF> label =
                LabelTTF::create("", kDemoFont, 10, Size(kListRect.size.width - 8, kListRowHeight - 2),
                                 TextHAlignment::Left, TextVAlignment::Center);
            label->setAnchorPoint(Vec2(0, 0));
            label->setPosition(4, 0);
            cell->addChild(label, 1, kLabelTag);
        }
        static const char* const kNames[] = {"スライム", "ゴブリン", "ドラゴン", "まほうつかい", "ゴーレム"};
        char text[64];
        // Numbers shown start at 1 and the five names repeat: index 6 gives number 07 with the
        // second name.
        std::snprintf(text, sizeof(text), "No.%02u　%s", idx + 1, kNames[idx % 5]);
        if (auto* label = static_cast<LabelTTF*>(cell->getChildByTag(kLabelTag))) {
            label->setString(text);
        }
        if (engine::Node* back = cell->getChildByTag(kBackTag)) {
            back->setColor(idx % 2 == 0 ? Color3B(60, 80, 150) : Color3B(40, 55, 110));
            back->setOpacity(idx == m_chosenRow ? 255 : 200);
        }
        return cell;
    }

    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override
    {
        // The index is read before the reload below, which may hand the cell to another row.
        m_chosenRow = cell->getIdx();
        char text[64];
        std::snprintf(text, sizeof(text), "タップ：　No.%02u", m_chosenRow + 1);
        m_chosen->setString(text);
        // Redraw the rows in place so the chosen one stands out.
        Vec2 offset = table->getContentOffset();
        table->reloadData();
        table->setContentOffset(offset);
    }

private:
    static constexpr int kBackTag = 1;
    static constexpr int kLabelTag = 2;
    RefPtr<LabelTTF> m_chosen;
    // Compared with each row's index when its cell is filled; the match is drawn at full opacity,
    // the others at 200.
    unsigned m_chosenRow = engine::TableViewCell::kInvalidIndex;
};

void addLabels(engine::Node* layer)
{
    if (RefPtr<LabelTTF> title = LabelTTF::create(kDemoTitle, kDemoFont, 12)) {
        title->setPosition(kTitleCentre);
        title->enableOutline(Color4B(20, 20, 60, 255), 1);
        layer->addChild(title, 7);
    }
    RefPtr<LabelTTF> exp = LabelTTF::create("0 EXP", kDemoFont, 10);
    if (exp) {
        // Anchored at the right edge, so the number grows to the left and its last digit stays in
        // place.
        exp->setAnchorPoint(Vec2(1, 0.5f));
        exp->setPosition(250, 392);
        exp->setColor(Color3B(255, 150, 12));
        layer->addChild(exp, 7);
        // A number that changes ten times a second, as the EXP on the heads-up display does.
        LabelTTF* label = exp.get();
        // Kept on the heap so that the value lasts between calls and copies of the callback share
        // it.
        auto counter = std::make_shared<unsigned long long>(0);
        exp->schedule(
            [label, counter](float) {
                *counter = *counter * 3 / 2 + 7;
                if (*counter > 900000000000ULL) {
                    *counter = 0;
                }
                label->setString(GameTypeHelper::formatNumber(*counter, ',') + " EXP");
            },
            "demo.exp", 0.1f);
    }
    if (RefPtr<LabelTTF> caption = LabelTTF::create("まおうの　ちから\nあと　すこし！", kDemoFont, 8)) {
        // Centred over the gauge bar, at (95, 320).
        caption->setPosition(kGaugeRect.getMidX(), kGaugeRect.getMaxY() + 12);
        layer->addChild(caption, 7);
    }
}

void addTimers(engine::Node* layer)
{
    if (RefPtr<engine::Sprite> bar = gaugeSprite(kGaugeRect.size)) {
        RefPtr<engine::ProgressTimer> gauge = engine::ProgressTimer::create(bar);
        gauge->setType(engine::ProgressTimerType::Bar);
        gauge->setMidpoint(Vec2(0, 0));
        // Change along x alone, with the midpoint at x = 0, makes the bar grow from its left edge
        // at full height.
        gauge->setBarChangeRate(Vec2(1, 0));
        gauge->setAnchorPoint(Vec2(0, 0));
        gauge->setPosition(kGaugeRect.origin);
        // Fills in 3 seconds, stays full for half a second, then starts again from empty.
        gauge->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ProgressFromTo::create(3, 0, 100), engine::DelayTime::create(0.5f)})));
        layer->addChild(gauge, 7);
    }
    // Despite its name, this holds no star: it is the gauge picture painted as a square of 40
    // points.
    if (RefPtr<engine::Sprite> star = gaugeSprite(Size(40, 40))) {
        RefPtr<engine::ProgressTimer> radial = engine::ProgressTimer::create(star);
        radial->setType(engine::ProgressTimerType::Radial);
        radial->setPosition(kRadialCentre);
        // Empties and refills in 2 seconds each; a round ends at 100, where the next begins, so
        // the loop shows no jump.
        radial->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ProgressFromTo::create(2, 100, 0), engine::ProgressFromTo::create(2, 0, 100)})));
        layer->addChild(radial, 7);
    }
}

} // namespace

void addDemoWidgets(engine::Node* layer)
{
    if (!layer) {
        return;
    }
    addLabels(layer);
    addTimers(layer);
    // The list is null when its table cannot be created; the labels and timers already added stay.
    if (RefPtr<DemoList> list = DemoList::create()) {
        layer->addChild(list, 7);
    }
}

} // namespace demo
