/*
 * Lets the player pick a soldier for one formation slot. The candidates are collected and the
 * frame, table and close button are fitted to their number; a touched row then opens a question
 * box that carries the soldier's id. A yes hands slot and id to the game logic, keeps the answer
 * in m_changed and starts the closing. The delegate gets that answer only when the table has
 * hidden, so the slot index and the delegate must be set before the chooser is used.
 */
#include "Menus/FormationChooseTableView.h"

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Menus/FormationTableView.h"
#include "Menus/FormationTableViewCell.h"
#include "Menus/MenuTexts.h"
#include "Platform/CommonFunction.h"
#include "engine/base/Value.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/input/MenuItem.h"

#include <algorithm>

namespace {

const char* const kFrameName = "main_frame_1.png";
const char* const kButtonSound = "SE_Button.mp3";
// The frame picture's stretchable centre (x, y from its top-left corner, width, height).
const engine::Rect kFrameCentre(12, 12, 216, 244);
// The frame's border around the rows, on each side.
constexpr float kBorder = 12;
// How far the close button reaches past the frame's right edge, as a share of its width.
constexpr float kCloseOverhang = 0.15f;
// The question's width as a share of the table's.
constexpr float kQuestionWidthShare = 0.9f;

UserDataModel* userData()
{
    return GameLogicManager::sharedManager()->getUserData();
}

// The height of `rows` rows without the gap under the last one.
float rowsHeight(float cellHeight, int rows)
{
    // Each row counts with its gap and the last gap is taken off again: four rows of 50 with a gap
    // of 2 give 4 * 52 - 2 = 206. No rows would give a negative height, hence the floor at 0.
    return std::max(0.0f, static_cast<float>(rows) * (cellHeight + ListTableView::kRowGap) -
                              ListTableView::kRowGap);
}

} // namespace

engine::RefPtr<FormationChooseTableView> FormationChooseTableView::create()
{
    engine::RefPtr<FormationChooseTableView> made = engine::makeRef<FormationChooseTableView>();
    if (!made->init()) {
        return nullptr;
    }
    return made;
}

engine::RefPtr<engine::Node> FormationChooseTableView::createPanelFrame(engine::Vec2 centre, float freeHeight)
{
    (void)freeHeight;
    engine::RefPtr<engine::Scale9Sprite> frame =
        engine::Scale9Sprite::createWithSpriteFrameName(kFrameName, kFrameCentre);
    if (!frame) {
        return nullptr;
    }
    // tableAreaForFrame and fitToCandidates work from these two members, so they must be set
    // before either runs.
    m_pictureSize = frame->getOriginalSize();
    m_centre = centre;
    // Sized for four rows until the candidates are known.
    const float width = m_pictureSize.width * 434 / 480;
    // A picture 240 wide gives rows of 240 * 434 / 480 = 217 by 217 * 120 / 416, about 62.6.
    const float cellHeight = width * 120 / 416;
    frame->setPreferredSize(
        engine::Size(width + 2 * kBorder, rowsHeight(cellHeight, kVisibleRows) + 2 * kBorder));
    frame->setPosition(centre);
    return frame;
}

engine::Size FormationChooseTableView::tableAreaForFrame(const engine::Rect& frameBox) const
{
    (void)frameBox;
    // Measured from the picture and not from the frame, whose height changes with the number of
    // candidates.
    return engine::Size(m_pictureSize.width * 434 / 480, m_pictureSize.height * 525 / 556);
}

bool FormationChooseTableView::init()
{
    ListTableViewStyle style;
    style.closeMenuTag = kCloseMenuTag;
    style.dialogTag = kDialogTag;
    if (!initList(style)) {
        return false;
    }
    // The button tells closeCallback who pressed it, so that the sound plays only for a press.
    if (!getCloseMenu()->getChildren().empty()) {
        // A first child that is no MenuItem keeps the callback it already has.
        if (auto* close = dynamic_cast<engine::MenuItem*>(getCloseMenu()->getChildren().front().get())) {
            close->setCallback([this](engine::Ref* sender) { closeCallback(sender); });
        }
    }
    // The candidates come first, because the table takes its row count from them when it reloads.
    reloadRows();
    reloadTableData();
    return true;
}

void FormationChooseTableView::reloadRows()
{
    // Cleared with every rebuild, so a choice from an earlier opening is not reported again when
    // the chooser closes without one.
    m_changed = false;
    m_candidates.clear();
    if (UserDataModel* user = userData()) {
        // The order of this list is kept and becomes the order of the rows.
        for (int id : user->getListAttackableSoldier(true)) {
            if (!user->isSoldierAttacking(id)) {
                m_candidates.push_back(id);
            }
        }
    }
    fitToCandidates();
}

void FormationChooseTableView::fitToCandidates()
{
    const int count = static_cast<int>(m_candidates.size());
    // Exactly four candidates still stand without scrolling; the fifth turns it on and the height
    // stays at four rows.
    const bool scrolls = count > kVisibleRows;
    const engine::Size cell = getCellSize();
    const float height = rowsHeight(cell.height, scrolls ? kVisibleRows : count);

    engine::Node* frame = getPanelFrame();
    frame->setContentSize(engine::Size(cell.width + 2 * kBorder, height + 2 * kBorder));
    frame->setPosition(m_centre);
    engine::TableView* table = getTableView();
    table->setDirection(scrolls ? engine::ScrollViewDirection::Vertical : engine::ScrollViewDirection::None);
    table->setViewSize(engine::Size(cell.width, height));
    // Half the view size is taken off the centre on both axes, so the rows stay centred in the
    // frame whatever their number.
    table->setPosition(engine::Vec2(m_centre.x - cell.width / 2, m_centre.y - height / 2));

    // Read only after the resize above, since the close button has to follow the new corner.
    const engine::Rect frameBox = frame->getBoundingBox();
    if (!getCloseMenu()->getChildren().empty()) {
        engine::Node* close = getCloseMenu()->getChildren().front().get();
        // A button 40 wide is placed 0.15 * 40 = 6 points inside the right edge, level with the
        // top edge.
        close->setPosition(engine::Vec2(frameBox.getMaxX() - kCloseOverhang * close->getContentSize().width,
                                        frameBox.getMaxY()));
    }
}

void FormationChooseTableView::showTable()
{
    // The base call comes first: the direction and offset limits tested below depend on the rows
    // it rebuilds.
    ListTableView::showTable();
    engine::TableView* table = getTableView();
    if (table->getDirection() == engine::ScrollViewDirection::None) {
        // The rows fit: all of them shown, the gap above the first one left out.
        table->setContentOffset(table->maxContainerOffset(), false);
    } else {
        // An offset the rows no longer reach (the first opening, or fewer candidates than last
        // time) starts the list at its top.
        const engine::Vec2 offset = table->getContentOffset();
        // Clamping changes an offset only when it is out of range, so a list that still reaches
        // its old place reopens there.
        if (table->clampOffset(offset) != offset) {
            table->setContentOffset(engine::Vec2(0, table->minContainerOffset().y), false);
        }
    }
}

void FormationChooseTableView::closeCallback(engine::Ref* sender)
{
    if (sender) {
        CommonFunction::myEffectPlayWithFile(kButtonSound);
    }
    // The parent's header is refreshed before hiding starts, so it already shows the new speed
    // while the chooser closes. The delegate is told later, from afterHideTable.
    if (auto* formation = dynamic_cast<FormationTableView*>(getParent())) {
        formation->updateExpAfterChoseFellow();
    }
    hideTable();
}

unsigned FormationChooseTableView::numberOfCellsInTableView(engine::TableView* table)
{
    (void)table;
    return static_cast<unsigned>(m_candidates.size());
}

engine::RefPtr<engine::TableViewCell> FormationChooseTableView::tableCellAtIndex(engine::TableView* table,
                                                                                 unsigned idx)
{
    engine::RefPtr<engine::TableViewCell> reused = table->dequeueCell();
    engine::RefPtr<FormationChooseTableViewCell> cell(
        dynamic_cast<FormationChooseTableViewCell*>(reused.get()));
    // Reached when there was nothing to reuse or the reused cell is of another type.
    if (!cell) {
        cell = FormationChooseTableViewCell::create(getCellSize());
        if (!cell) {
            return nullptr;
        }
    }
    const int id = idx < m_candidates.size() ? m_candidates[idx] : 0;
    cell->updateInfo(id);
    // The id travels with the cell, so a touch reads it from there and needs no index into
    // m_candidates.
    cell->setUserObject(engine::Integer::create(id));
    fitRowToList(cell.get());
    return cell;
}

void FormationChooseTableView::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell)
{
    (void)table;
    auto* boxed = engine::dynamicCast<engine::Integer>(cell->getUserObject());
    UserDataModel* user = userData();
    // Membership is checked again at the touch, so a soldier who joined the party since the rows
    // were built opens no question.
    if (!boxed || !user || user->isSoldierAttacking(boxed->getValue())) {
        return;
    }
    const int id = boxed->getValue();
    SoldierModel* row = ModelManager::sharedManager()->modelForSoldier(id);
    const float width = kQuestionWidthShare * getCellSize().width;
    // Centred on the rows, wherever the table stands now.
    engine::RefPtr<PopUpLayer> box =
        PopUpLayer::create(getTableCentre(), engine::Size(width, width * 236 / 401),
                           MenuTexts::fill(kUseQuestion, row ? row->getName() : ""), true);
    if (!box) {
        return;
    }
    box->setDelegate(this);
    // The answer arrives with nothing but the box, so the box has to carry the id.
    box->setUserObject(engine::Integer::create(id));
    addChild(box, kDialogTag, kDialogTag);
    setMenuEnable(false);
}

bool FormationChooseTableView::popUpShouldRemoveByClickOK(PopUpLayer* box)
{
    setMenuEnable(true);
    auto* boxed = engine::dynamicCast<engine::Integer>(box->getUserObject());
    if (!boxed) {
        return true;
    }
    // Must be stored before closing starts, as afterHideTable passes it on. The slot is the one
    // last given to setFormationIdx.
    m_changed = GameLogicManager::sharedManager()->setFormation(m_formationIdx, boxed->getValue());
    closeCallback(nullptr);
    return true;
}

void FormationChooseTableView::afterHideTable()
{
    // Told after a close without a choice too, then with false; the formation relies on this to
    // enable its menu again.
    if (m_delegate) {
        m_delegate->formationChooseViewDidHide(m_changed);
    }
}

bool FormationChooseTableView::performConfirmedAction(int id, std::string& successText)
{
    (void)id;
    (void)successText;
    // Nothing to do here, because popUpShouldRemoveByClickOK is overridden and carries out the
    // choice itself.
    return false;
}
