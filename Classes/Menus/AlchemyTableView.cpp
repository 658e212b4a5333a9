/*
 * Drives a summon from the list to the result box. The rows come from monster ids copied out of
 * the player state. Touching a row opens a question box that carries the id; confirming it pays
 * through GameLogicManager, saves, redraws the stones and starts the summoning scene.
 * returnToCollectView then replaces the scene with the result box, and closing that box hides the
 * list. m_summonedID links these last steps, so it is set before the scene is shown. The list's
 * menu is switched off while a box or the scene is up.
 */
#include "Menus/AlchemyTableView.h"

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Logic/SoldierModel.h"
#include "Logic/UserDataModel.h"
#include "Menus/AlchemyTableViewCell.h"
#include "Menus/MonsterBornLayer.h"
#include "Menus/RowTextStyle.h"
#include "Platform/CommonFunction.h"
#include "Platform/GameTypeHelper.h"
#include "Platform/VisibleRect.h"
#include "Scenes/CoinSprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/Value.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TargetPlatform.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

const char* const kHeaderFrame = "main_frame_2.png";
const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
const char* const kButtonSound = "SE_Button.mp3";
const char* const kShopSound = "SE_Shop.mp3";
constexpr int kSceneZOrder = 21;

// The header's stones in tag order, with their names.
struct StoneRow {
    // Selects both the icon's picture and the player's count, so the two cannot drift apart.
    CoinType kind;
    const char* name;
};
// The order must match the indices below and the three tag arrays of the header: entry 3, the
// crystal, has icon tag 9, name tag 14 and count tag 19.
constexpr std::array<StoneRow, 5> kStones = {{{CoinType::Red, "赤い石"},
                                              {CoinType::Green, "緑の石"},
                                              {CoinType::Yellow, "黄色い石"},
                                              {CoinType::Special, "クリスタル"},
                                              {CoinType::Blue, "青い石"}}};
// Indices into kStones.
constexpr std::size_t kRed = 0, kGreen = 1, kYellow = 2, kCrystal = 3, kBlue = 4;

// The format must hold exactly one %s. A result longer than 255 bytes is cut to fit the buffer.
std::string format1(const char* format, const std::string& value)
{
    char text[256];
    std::snprintf(text, sizeof text, format, value.c_str());
    return text;
}

// An id without a row in the soldier table gives an empty name, so the dialog texts can still be
// built.
std::string monsterName(int id)
{
    SoldierModel* model = ModelManager::sharedManager()->modelForSoldier(id);
    return model ? model->getName() : std::string();
}

// Can be null, so callers check it before use.
UserDataModel* user()
{
    return GameLogicManager::sharedManager()->getUserData();
}

} // namespace

engine::RefPtr<AlchemyTableView> AlchemyTableView::create()
{
    engine::RefPtr<AlchemyTableView> made = engine::makeRef<AlchemyTableView>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

// Destroying m_bornLayer may release a MonsterBornLayer, a type the header only declares and this
// file includes in full.
AlchemyTableView::~AlchemyTableView() = default;

bool AlchemyTableView::init()
{
    // The ids are read before the list is built, so the table has its row count as soon as it asks
    // for it.
    reloadRows();
    ListTableViewStyle style;
    style.closeMenuTag = kCloseMenuTag;
    style.dialogTag = kDialogTag;
    if (!initList(style)) {
        return false;
    }
    // Needs the container, panel frame and table that initList has made.
    initHeader();
    // The rows were laid out for the whole table area; under the header they start at the top.
    engine::TableView* rows = getTableView();
    reloadTableData();
    rows->setContentOffset(rows->minContainerOffset(), false);
    return true;
}

void AlchemyTableView::initHeader()
{
    engine::Node* container = getContainer();
    const engine::Size table = getTableSize();
    const engine::Size cell = getCellSize();
    const engine::Rect frame = getPanelFrame()->getBoundingBox();
    const float centreLine = frame.getMidY();

    engine::RefPtr<engine::Sprite> header = engine::Sprite::createWithSpriteFrameName(kHeaderFrame);
    // Without the picture an empty sprite of one cell's size stands in, so everything placed from
    // the header's box keeps its position.
    if (!header) {
        header = engine::Sprite::create();
        header->setContentSize(cell);
    }
    const engine::Size picture = header->getContentSize();
    if (picture.width > 0 && picture.height > 0) {
        // The smaller ratio keeps the picture's shape and fits it inside one cell.
        header->setScale(std::min(cell.width / picture.width, cell.height / picture.height));
    }
    // The table area is centred on the panel frame and the header fills its top cell. With a
    // centre line of 300, a table height of 400 and a cell height of 100, the header's centre is
    // at 450 and the rows get the span from 100 to 400.
    header->setPosition(engine::Vec2(frame.getMidX(), centreLine + table.height / 2 - cell.height / 2));
    container->addChild(header, kHeaderTag, kHeaderTag);

    // The rows take the rest of the table area, under the header.
    engine::TableView* rows = getTableView();
    rows->setViewSize(engine::Size(table.width, table.height - cell.height));
    rows->setPosition(engine::Vec2(frame.getMidX() - table.width / 2, centreLine - table.height / 2));

    // Read only after scaling and placing, because the icons and labels are laid out from these
    // edges.
    const engine::Rect box = header->getBoundingBox();
    const float fontSize = engine::currentTargetPlatform() == engine::TargetPlatform::IPad ? 11.0f : 12.0f;
    std::array<engine::Sprite*, 5> icons{};
    float iconScale = 1;
    for (std::size_t i = 0; i < kStones.size(); ++i) {
        engine::RefPtr<engine::Sprite> icon =
            engine::Sprite::createWithSpriteFrameName(CoinSprite::displayFrameNameForType(kStones[i].kind));
        // An empty sprite keeps the array filled, since the loops below use every entry without a
        // null check.
        if (!icon) {
            icon = engine::Sprite::create();
        }
        // The anchor is the top left corner, so a column can be filled downwards from its upper
        // edge.
        icon->setAnchorPoint(engine::Vec2(0, 1));
        container->addChild(icon, kIconTags[i], kIconTags[i]);
        icons[i] = icon.get();
    }
    const float redHeight = icons[kRed]->getContentSize().height;
    if (redHeight > 0) {
        // Three icons share the height left after 24 points: 8 above, two gaps of 4 and 8 below. A
        // header 84 high leaves 20 per icon, so a red icon 40 high gives the scale 0.5, which the
        // other icons use too.
        iconScale = (box.size.height - 24) / 3 / redHeight;
    }
    auto placeColumn = [&](std::initializer_list<std::size_t> column, float x) {
        float top = box.getMaxY() - 8;
        for (std::size_t i : column) {
            // The scale comes first, because the next icon's top is taken from this one's scaled
            // box.
            icons[i]->setScale(iconScale);
            icons[i]->setPosition(engine::Vec2(x, top));
            top = icons[i]->getBoundingBox().getMinY() - 4;
        }
    };
    placeColumn({kRed, kBlue, kCrystal}, box.getMinX() + 7.5f);
    placeColumn({kGreen, kYellow}, box.getMidX() + 7.5f);

    for (std::size_t i = 0; i < kStones.size(); ++i) {
        const engine::Rect icon = icons[i]->getBoundingBox();
        engine::RefPtr<engine::LabelTTF> name =
            engine::LabelTTF::create(kStones[i].name, kFontName, fontSize);
        name->setAnchorPoint(engine::Vec2(0, 0));
        RowTextStyle::apply(name.get());
        name->setPosition(engine::Vec2(icon.getMaxX() + 5, icon.getMinY()));
        container->addChild(name, kNameTags[i], kNameTags[i]);

        // Must name the same stones as the first placeColumn call, or a count would end in the
        // wrong column.
        const bool leftColumn = i == kRed || i == kBlue || i == kCrystal;
        engine::RefPtr<engine::LabelTTF> count = engine::LabelTTF::create("", kFontName, fontSize);
        // Anchored at the right, so counts grow leftwards and keep their right edge. In a header
        // from 0 to 300 they end at 142.5 in the left column and at 292.5 in the right one.
        count->setAnchorPoint(engine::Vec2(1, 0));
        RowTextStyle::apply(count.get());
        count->setPosition(
            engine::Vec2(leftColumn ? box.getMidX() - 7.5f : box.getMaxX() - 7.5f, icon.getMinY()));
        container->addChild(count, kCountTags[i], kCountTags[i]);
    }
    updateStoneLabel();
}

// Finds the labels by tag and skips one that is not there. Without a player each count reads 0.
void AlchemyTableView::updateStoneLabel()
{
    UserDataModel* player = user();
    for (std::size_t i = 0; i < kStones.size(); ++i) {
        auto* count = dynamic_cast<engine::LabelTTF*>(getContainer()->getChildByTag(kCountTags[i]));
        if (!count) {
            continue;
        }
        const int held = player ? player->getStoneCount(kStones[i].kind) : 0;
        count->setString(GameTypeHelper::stringFrom(held) + kCountSuffix);
    }
}

// Rebuilds the ids from nothing; without a player or a list the table has no rows. The position in
// m_monsterIDs is the row index.
void AlchemyTableView::reloadRows()
{
    m_monsterIDs.clear();
    UserDataModel* player = user();
    if (!player) {
        return;
    }
    engine::RefPtr<engine::Array> list = player->getAlchemyList();
    if (!list) {
        return;
    }
    for (std::size_t i = 0; i < list->count(); ++i) {
        // Entries that are not integers are dropped, so later rows move up.
        if (auto* id = engine::dynamicCast<engine::Integer>(list->objectAtIndex(i))) {
            m_monsterIDs.push_back(id->getValue());
        }
    }
}

void AlchemyTableView::showTable()
{
    ListTableView::showTable();
    // The offset the list reopens at stays within its rows: no higher than the top and, with
    // three rows or more, no lower than the last screenful.
    engine::TableView* rows = getTableView();
    engine::Vec2 offset = rows->getContentOffset();
    offset.y = std::min(offset.y, 0.0f);
    const auto count = static_cast<float>(m_monsterIDs.size());
    if (m_monsterIDs.size() >= 3) {
        // With a row height of 100, a gap of 10 and 5 rows the lowest offset is -220: -300 becomes
        // -220 and 15 becomes 0. With exactly 3 rows the offset can only be 0.
        offset.y = std::max(offset.y, -(getCellSize().height + kRowGap) * (count - 3));
    }
    updateStoneLabel();
    rows->setContentOffset(offset, false);
}

void AlchemyTableView::afterHideTable()
{
    // The delegate is held as a plain pointer, so it must be cleared before its object goes away.
    if (m_delegate) {
        m_delegate->alchemyViewDidHide();
    }
}

unsigned AlchemyTableView::numberOfCellsInTableView(engine::TableView* table)
{
    (void)table;
    return static_cast<unsigned>(m_monsterIDs.size());
}

engine::RefPtr<engine::TableViewCell> AlchemyTableView::tableCellAtIndex(engine::TableView* table,
                                                                         unsigned idx)
{
    engine::RefPtr<engine::TableViewCell> reused = table->dequeueCell();
    engine::RefPtr<AlchemyTableViewCell> cell(dynamic_cast<AlchemyTableViewCell*>(reused.get()));
    if (!cell) {
        cell = AlchemyTableViewCell::create(getCellSize());
        if (!cell) {
            // A blank cell still gives the table something to place when the row cannot be made.
            return engine::makeRef<engine::TableViewCell>();
        }
    }
    if (idx < m_monsterIDs.size()) {
        const int id = m_monsterIDs[idx];
        cell->updateInfo(id);
        // The row carries its id, so a touch needs no index to find the monster.
        cell->setUserObject(engine::Integer::create(id));
    }
    fitRowToList(cell.get());
    return cell;
}

void AlchemyTableView::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell)
{
    (void)table;
    // A missing cell and a cell that was never given an id both end here as null.
    auto* boxed = cell ? engine::dynamicCast<engine::Integer>(cell->getUserObject()) : nullptr;
    UserDataModel* player = user();
    if (!boxed || !player) {
        return;
    }
    const int id = boxed->getValue();
    // Needed only as an output argument; the number is shown by the row, not here.
    int missing = 0;
    // Owned or still locked: nothing to do, not even a sound.
    if (player->isHaveSoldier(id) || !player->isUnlockedMonster(id, missing)) {
        return;
    }
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    bool shortOfGold = false;
    const bool canBuy = player->isCanBuyMonster(id, shortOfGold);
    // Missing gold is named first; the stones text appears only when the purchase is refused and
    // shortOfGold stays false.
    const std::string text = canBuy        ? format1(kQuestionFormat, monsterName(id))
                             : shortOfGold ? std::string(kShortOfGoldText)
                                           : std::string(kShortOfStonesText);
    // The height keeps the proportion 236 to 401: a table 400 wide gives a box of 320 by about
    // 188.
    const float width = 0.8f * getTableSize().width;
    engine::RefPtr<PopUpLayer> box =
        PopUpLayer::create(VisibleRect::center(), engine::Size(width, width * 236 / 401), text, canBuy);
    if (!box) {
        return;
    }
    box->setDelegate(this);
    // popUpShouldRemoveByClickOK reads the id back from the box, so it acts on the monster that
    // was asked about.
    box->setUserObject(engine::Integer::create(id));
    addChild(box, kDialogTag, kDialogTag);
    setMenuEnable(false);
}

// The text is filled in even when the unlock fails, so the answer has to be checked before it is
// shown.
bool AlchemyTableView::performConfirmedAction(int id, std::string& successText)
{
    successText = format1(kResultFormat, monsterName(id));
    return GameLogicManager::sharedManager()->unlockMonster(id);
}

bool AlchemyTableView::popUpShouldRemoveByClickOK(PopUpLayer* box)
{
    // Switched on first, so that the early exits leave the list usable; a successful summon
    // switches it off again below.
    setMenuEnable(true);
    auto* boxed = engine::dynamicCast<engine::Integer>(box->getUserObject());
    UserDataModel* player = user();
    if (!boxed || !player) {
        return true;
    }
    const int id = boxed->getValue();
    bool shortOfGold = false;
    // Asked again here, because the answer given when the box opened may no longer hold.
    if (!player->isCanBuyMonster(id, shortOfGold)) {
        return true;
    }
    std::string resultText;
    if (!performConfirmedAction(id, resultText)) {
        ListTableView::showInfoDialog(kErrorText);
        return true;
    }
    m_summonedID = id;
    // Saved before the scene starts, so the summon does not depend on the scene being played to
    // its end.
    GameLogicManager::sharedManager()->saveDataImmediately();
    updateStoneLabel();
    // The ids stay as they are until the next opening: the summoned monster keeps its row (now
    // owned, so touching it does nothing).
    reloadTableKeepingOffset();
    setMenuEnable(false);
    showMonster();
    CommonFunction::myEffectPlayWithFile(kShopSound);
    return true;
}

bool AlchemyTableView::popUpShouldRemoveByClickCancel(PopUpLayer* box)
{
    // The pattern's own handling runs for every box; only the result box, known by its tag, goes
    // on to close the list.
    ListTableView::popUpShouldRemoveByClickCancel(box);
    if (box && box->getTag() == kResultTag) {
        hideTable();
        setMenuEnable(true);
    }
    return true;
}

void AlchemyTableView::showMonster()
{
    if (!m_bornLayer) {
        m_bornLayer = MonsterBornLayer::create();
        // The monster is already paid for, so without a scene the result box follows at once.
        if (!m_bornLayer) {
            returnToCollectView();
            return;
        }
    }
    m_bornLayer->setsoldierID(m_summonedID);
    // A node can have only one parent, so a layer that is already in the tree is not added again.
    if (!m_bornLayer->getParent()) {
        addChild(m_bornLayer, kSceneZOrder, kSceneTag);
    }
    // The scene starts on the next action step.
    engine::RefPtr<MonsterBornLayer> scene = m_bornLayer;
    // The callback holds its own reference, which keeps the layer alive until it runs even if
    // m_bornLayer is cleared first.
    runAction(engine::CallFunc::create([scene] { scene->showMonster(); }));
}

void AlchemyTableView::returnToCollectView()
{
    // The name comes from m_summonedID, which stays set after the scene has gone.
    showInfoDialog(format1(kResultFormat, monsterName(m_summonedID)), VisibleRect::center(), kResultTag);
    removeChildByTag(kSceneTag);
    // Dropping the reference makes the next summon build a new scene.
    m_bornLayer = nullptr;
}

void AlchemyTableView::showInfoDialog(const std::string& text, engine::Vec2 centre, int tag)
{
    const float width = 0.8f * getTableSize().width;
    // The height is one and a half row steps: a cell of 80 with a gap of 10 gives 135.
    engine::RefPtr<PopUpLayer> box =
        PopUpLayer::create(centre, engine::Size(width, 1.5f * (getCellSize().height + kRowGap)), text, false);
    if (!box) {
        return;
    }
    box->setDelegate(this);
    addChild(box, kInfoDialogZOrder, tag);
    setMenuEnable(false);
}
