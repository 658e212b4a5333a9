/*
 * Shows the six party slots under a header with the party's EXP speed and opens a chooser for the
 * slot that is touched. The frame is sized first, and the header, table and close button are then
 * placed from its box. A touch passes the slot's index to the chooser and disables this menu; the
 * chooser's closing call enables it again and, after a change, redraws slots and header. Party
 * data is read afresh from the user data at each redraw, so no copy is kept here.
 */
#include "Menus/FormationTableView.h"

#include "Logic/GameLogicManager.h"
#include "Menus/FormationTableViewCell.h"
#include "Menus/MenuTexts.h"
#include "Menus/RowTextStyle.h"
#include "Menus/SoldierTableViewCell.h"
#include "engine/base/Value.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

namespace {

const char* const kFrameName = "main_frame_1.png";
const char* const kHeaderFrame = "main_frame_2.png";
const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
// The frame picture's stretchable centre (x, y from its top-left corner, width, height).
const engine::Rect kFrameCentre(12, 12, 216, 244);
// The frame's border around the rows, on each side, and the room under the heads-up display.
constexpr float kBorder = 12;
constexpr float kTopRoom = 20;
// The six slot rows (2 points apart) and the header (1 point under them) in the inner height.
constexpr float kRowsAndHeader = 7;
constexpr float kRowsAndHeaderGaps = 13;
// How far the close button reaches past the frame's corner, as a share of its size.
constexpr float kCloseOverhang = 0.15f;

UserDataModel* userData()
{
    return GameLogicManager::sharedManager()->getUserData();
}

} // namespace

engine::RefPtr<FormationTableView> FormationTableView::create()
{
    engine::RefPtr<FormationTableView> made = engine::makeRef<FormationTableView>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

engine::RefPtr<engine::Node> FormationTableView::createPanelFrame(engine::Vec2 centre, float freeHeight)
{
    engine::RefPtr<engine::Scale9Sprite> frame =
        engine::Scale9Sprite::createWithSpriteFrameName(kFrameName, kFrameCentre);
    if (!frame) {
        return nullptr;
    }
    const float height = freeHeight - kTopRoom;
    // The height decides the width: a free height of 407 leaves 387, then (387 - 24 - 13) / 7 = 50
    // per row. The rows are 50 * 416 / 120, about 173 wide, and the frame about 197.
    const float cellHeight = (height - 2 * kBorder - kRowsAndHeaderGaps) / kRowsAndHeader;
    const float cellWidth = cellHeight * 416 / 120;
    frame->setPreferredSize(engine::Size(cellWidth + 2 * kBorder, height));
    frame->setPosition(centre);
    return frame;
}

engine::Size FormationTableView::tableAreaForFrame(const engine::Rect& frameBox) const
{
    // Takes off the same borders that createPanelFrame added, which gives back the row width and
    // the seven rows with their gaps.
    return engine::Size(frameBox.size.width - 2 * kBorder, frameBox.size.height - 2 * kBorder);
}

bool FormationTableView::init()
{
    ListTableViewStyle style;
    style.closeMenuTag = kCloseMenuTag;
    if (!initList(style)) {
        return false;
    }
    engine::Node* container = getContainer();
    const engine::Rect frameBox = getPanelFrame()->getBoundingBox();
    const float centreLine = frameBox.getMidY();
    const engine::Size area = getTableSize();
    const engine::Size cell = getCellSize();

    // The header row above the six slots.
    engine::RefPtr<engine::Sprite> header = engine::Sprite::createWithSpriteFrameName(kHeaderFrame);
    // Half a row and 1 point below the area's top. With an area 363 high and rows of 50, the
    // centre lies 181.5 - 25 - 1 = 155.5 above the centre line.
    const engine::Vec2 headerCentre(frameBox.getMidX(), centreLine + area.height / 2 - cell.height / 2 - 1);
    if (header) {
        const engine::Size picture = header->getContentSize();
        if (picture.width > 0 && picture.height > 0) {
            // The smaller ratio keeps the picture's proportions and holds it inside the row: 400
            // by 100 in a row of 200 by 60 is scaled by 0.5, not 0.6.
            header->setScale(std::min(cell.width / picture.width, cell.height / picture.height));
        }
        header->setPosition(headerCentre);
        container->addChild(header, kHeaderTag, kHeaderTag);
    }
    engine::RefPtr<engine::LabelTTF> label = engine::LabelTTF::create("", kFontName, kHeaderFontSize);
    RowTextStyle::apply(label.get());
    label->setPosition(headerCentre);
    container->addChild(label, kHeaderLabelTag, kHeaderLabelTag);
    // updateEXPSpeed writes through this pointer without a check, so it must not be called before
    // this point; the label stays alive as the container's child.
    m_headerLabel = label.get();

    // The six slots under the header; they fit, so the table does not scroll.
    engine::TableView* table = getTableView();
    table->setViewSize(engine::Size(area.width, area.height - cell.height));
    // With the numbers above, the view is 313 high and starts 182.5 below the centre line. Its top
    // is then 130.5 above it, exactly where the header row ends.
    table->setPosition(engine::Vec2(frameBox.getMidX() - area.width / 2, centreLine - area.height / 2 - 1));
    reloadTableData();
    // Set after the reload, because the smallest offset depends on the height of the loaded rows.
    table->setContentOffset(engine::Vec2(0, table->minContainerOffset().y), false);
    table->setDirection(engine::ScrollViewDirection::None);

    // A smaller close button on the frame's corner.
    if (!getCloseMenu()->getChildren().empty()) {
        engine::Node* close = getCloseMenu()->getChildren().front().get();
        close->setScale(kCloseButtonScale);
        // The content size does not include the scale, so it is multiplied in by hand: a button 40
        // wide counts as 28 and is placed 4.2 points inside the corner.
        const engine::Size size = close->getContentSize() * kCloseButtonScale;
        close->setPosition(engine::Vec2(frameBox.getMaxX() - kCloseOverhang * size.width,
                                        frameBox.getMaxY() - kCloseOverhang * size.height));
    }
    updateEXPSpeed();
    return true;
}

void FormationTableView::updateEXPSpeed()
{
    UserDataModel* user = userData();
    const double speed = user ? user->getBaseIncreaseEXPSpeed() : 0.0;
    m_headerLabel->setString(MenuTexts::fill(kSpeedFormat, SoldierTableViewCell::oneDecimalText(speed, ',')));
    // Back to full size before measuring; otherwise a header once shrunk for a long number would
    // stay small for a shorter one.
    m_headerLabel->setFontSize(kHeaderFontSize);
    const float width = m_headerLabel->getContentSize().width;
    const float room = getCellSize().width;
    if (width + 20 > room) {
        // The 20 points are a margin. A text 200 wide in a row of 180 gets 14 * 180 / 220, about
        // 11.5.
        m_headerLabel->setFontSize(kHeaderFontSize * room / (width + 20));
    }
}

unsigned FormationTableView::numberOfCellsInTableView(engine::TableView* table)
{
    (void)table;
    return kSlotCount;
}

engine::RefPtr<engine::TableViewCell> FormationTableView::tableCellAtIndex(engine::TableView* table,
                                                                           unsigned idx)
{
    engine::RefPtr<engine::TableViewCell> reused = table->dequeueCell();
    engine::RefPtr<FormationTableViewCell> cell(dynamic_cast<FormationTableViewCell*>(reused.get()));
    if (!cell) {
        cell = FormationTableViewCell::create(getCellSize());
        if (!cell) {
            return nullptr;
        }
    }
    UserDataModel* user = userData();
    // Without user data the id is 0; the row index itself is the party position.
    const int id = user ? user->getSoldierIDAtPosition(static_cast<int>(idx)) : 0;
    cell->updateInfo(id);
    cell->setUserObject(engine::Integer::create(id));
    // Comes after updateInfo, since the row's fitted size is known only once its texts are filled
    // in.
    fitRowToList(cell.get());
    return cell;
}

void FormationTableView::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell)
{
    (void)table;
    UserDataModel* user = userData();
    // With no more fellows than slots, every one of them is already in the party.
    if (!user || user->getListAttackableSoldier(false).size() <= static_cast<std::size_t>(kSlotCount)) {
        return;
    }
    // Built at the first touch that needs it, then kept as a child and shown again for later
    // touches, so the delegate is set only once.
    if (!m_chooser) {
        engine::RefPtr<FormationChooseTableView> chooser = FormationChooseTableView::create();
        if (!chooser) {
            return;
        }
        chooser->setDelegate(this);
        addChild(chooser, kChooserTag, kChooserTag);
        m_chooser = chooser.get();
    }
    // Set at every touch, because the same chooser serves all six slots and would otherwise fill
    // the one touched before.
    m_chooser->setFormationIdx(static_cast<int>(cell->getIdx()));
    m_chooser->showTable();
    // Stays disabled until formationChooseViewDidHide, so no other slot can be touched under the
    // open chooser.
    setMenuEnable(false);
}

void FormationTableView::formationChooseViewDidHide(bool changed)
{
    setMenuEnable(true);
    // The chooser has already refreshed the header as it began to close; the slots are redrawn
    // only here. A close without a change leaves the rows alone.
    if (changed) {
        reloadTableKeepingOffset();
        updateEXPSpeed();
    }
}

void FormationTableView::afterHideTable()
{
    if (m_delegate) {
        m_delegate->formationViewDidHide();
    }
}

bool FormationTableView::performConfirmedAction(int id, std::string& successText)
{
    (void)id;
    (void)successText;
    return false;
}
