#include "MenuScenes.h"

#include "Logic/ModelManager.h"
#include "Logic/SoldierModel.h"
#include "Menus/ListTableViewCell.h"
#include "Platform/GlobalParam.h"
#include "Platform/VisibleRect.h"
#include "engine/base/Value.h"
#include "engine/scene/Sprite.h"

#include <string>

namespace menuscenes {
namespace {

// The trial's reward and the first four fellows of the data tables in the list-menu pattern;
// nothing happens when a row is confirmed.
class PictureList : public ListTableView {
public:
    static engine::RefPtr<PictureList> create()
    {
        engine::RefPtr<PictureList> list = engine::makeRef<PictureList>();
        return list->initList() ? list : nullptr;
    }
    unsigned numberOfCellsInTableView(engine::TableView*) override { return 5; }
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, unsigned idx) override
    {
        engine::RefPtr<engine::TableViewCell> reused = table->dequeueCell();
        engine::RefPtr<ListTableViewCell> cell(dynamic_cast<ListTableViewCell*>(reused.get()));
        if (!cell) {
            cell = ListTableViewCell::create(getCellSize());
        }
        if (idx == 0) {
            cell->updateName("しれんのせいか");
            cell->updateIcon("main_item_cave.png");
        } else if (SoldierModel* fellow = menuscenes::fellowOfTables(static_cast<int>(idx) - 1)) {
            cell->updateName(fellow->getName());
            cell->updateIcon(fellow->getStaticIconSpriteName());
        }
        cell->setLevelText("Lv. " + std::to_string(idx * 7 + 1));
        cell->setCostText("EXP: " + std::to_string((idx + 1) * 1250));
        cell->setEffectText(idx == 0 ? "せいか: 50,000 EXP" : "PerSec: +" + std::to_string(idx * 15));
        cell->checkFontSize();
        cell->setUserObject(engine::Integer::create(static_cast<int>(idx)));
        return cell;
    }

protected:
    void afterHideTable() override {}
    bool performConfirmedAction(int, std::string&) override { return false; }
};

// The backgrounds the game shows these boxes over: the first battlefield (the lists, their
// questions and the wiped-out box open there) and the gold mine (where a crystal is picked up).
// The story's box has the night behind it: nothing.
const char* const kBattlefield = "main_back_1_1.png";
const char* const kGoldMine = "main_back_2.png";

// The background `backgroundFrame` (none when null) with the node that `make` builds over it
// (made once the layout heights are set, as the screens find them), shown, then `seconds` stepped.
template <typename Make>
auto showOverBackground(quilltest::ScreenHarness& screen, const char* backgroundFrame, Make&& make,
                        float seconds)
{
    VisibleRect::reset();
    GlobalParam::sharedInstance()->setHUDHeight(kHudHeight);
    auto front = make();
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Sprite> back =
        backgroundFrame ? engine::Sprite::createWithSpriteFrameName(backgroundFrame) : nullptr;
    if (back) {
        back->setAnchorPoint(engine::Vec2(0, 0));
        scene->addChild(back, 0);
    }
    if (front) {
        scene->addChild(front, 1);
    }
    screen.show(scene);
    screen.stepSeconds(seconds);
    return front.get();
}

} // namespace

SoldierModel* fellowOfTables(int index)
{
    ModelManager* models = ModelManager::sharedManager();
    for (int id : models->getSortedSoldierID()) {
        SoldierModel* row = models->modelForSoldier(id);
        if (row && row->getType() == SoldierType::Fellow && index-- == 0) {
            return row;
        }
    }
    return nullptr;
}

std::string questionFor(int index)
{
    SoldierModel* fellow = fellowOfTables(index);
    return (fellow ? fellow->getName() : std::string("?")) + " を\n\nてにいれる？";
}

void showBackground(quilltest::ScreenHarness& screen)
{
    showOverBackground(
        screen, kBattlefield, [] { return engine::Node::create(); }, 0);
}

CommandTextLayer* showTypewriterBox(quilltest::ScreenHarness& screen)
{
    // The story's box: 10 points in, above the banner, 400 : 190.
    const float width = 320 - 20;
    CommandTextLayer* box = showOverBackground(
        screen, nullptr,
        [&] { return CommandTextLayer::create(engine::Rect(10, 60, width, width / 400 * 190), 18); }, 0);
    if (box) {
        // As the story does: the text measured whole while hidden, centred in the box's height.
        const std::string line =
            "ゆうしゃの ちをひく\nひとりの わかものが、\nだとう まおうに むけて\nたちあがる。";
        CommandText* text = box->getTextControll();
        text->setVisible(false);
        text->setString(line);
        text->setPositionY(box->getSize().height / 2 + text->getContentSize().height / 2);
        text->setString("");
        text->setVisible(true);
        box->playText(line, 5);
        screen.stepSeconds(6);
    }
    return box;
}

PopUpLayer* showQuestionBox(quilltest::ScreenHarness& screen, bool twoButtons)
{
    // The sizes a list gives its question and its result box.
    const float width = 208;
    const engine::Size size = twoButtons ? engine::Size(width, width * 236 / 401) : engine::Size(width, 115);
    const std::string text = twoButtons ? questionFor(0) : "EXP が　たりない。";
    return showOverBackground(
        screen, kBattlefield,
        [&] { return PopUpLayer::create(engine::Vec2(160, 210), size, text, twoButtons); }, 0.5f);
}

StoneCollectLayer* showStoneNotice(quilltest::ScreenHarness& screen)
{
    return showOverBackground(
        screen, kGoldMine, [] { return StoneCollectLayer::create(engine::Vec2(160, 240), 4); }, 0.5f);
}

DeadLayer* showWipedOutBox(quilltest::ScreenHarness& screen)
{
    const char* text =
        "ぜんめつ　してしまった…\n\nふっかつ　まで　あと　29:59\n\nゴールドで　ふっかつ　する？";
    return showOverBackground(
        screen, kBattlefield,
        [&] { return DeadLayer::create(engine::Vec2(160, 250), engine::Size(), text, true); }, 0.5f);
}

ListTableView* showSmallList(quilltest::ScreenHarness& screen, bool withQuestion)
{
    ListTableView* list = showOverBackground(
        screen, kBattlefield, [] { return PictureList::create(); }, 0);
    if (!list) {
        return nullptr;
    }
    list->showTable();
    screen.stepSeconds(0.4f);
    if (withQuestion) {
        list->showConfirmDialog(questionFor(1), true, 2);
        screen.stepSeconds(0.3f);
    }
    return list;
}

} // namespace menuscenes
