/*
 * Builds a dimmed, framed table once and then runs the cycle of showing it, asking about a row and
 * carrying out the answer. initList must succeed before anything else is called, because the other
 * methods use the stored child pointers unchecked. Those pointers own nothing; the parts live as
 * children of this layer. Reloads here go through reloadTableData, which measures the rows before
 * the table lays them out. An open dialog switches the list off, and the popUp callbacks switch it
 * on again.
 */
#include "Menus/ListTableView.h"

#include "Logic/GameLogicManager.h"
#include "Menus/FittingRow.h"
#include "Platform/CommonFunction.h"
#include "Platform/CustomButton.h"
#include "Platform/GlobalParam.h"
#include "Platform/VisibleRect.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Value.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <limits>

namespace {

const char* const kPanelFrame = "main_frame_1.png";
const char* const kCloseFrame = "main_btn_continue_cancel.png";
const char* const kButtonSound = "SE_Button.mp3";
const char* const kShopSound = "SE_Shop.mp3";
// The pop-in and the shrink run under one tag, so that either replaces the other when the list
// is opened and closed in quick succession (the report of a close is a separate action).
constexpr int kPanelScaleActionTag = 0x4C53;
// Share of the window width the panel may take.
constexpr float kPanelWidthShare = 0.9f;
// How far the close button reaches past the frame's right edge, as a share of its width.
constexpr float kCloseButtonOverhang = 0.15f;

} // namespace

bool ListTableView::initList(const ListTableViewStyle& style)
{
    // Alpha 0 keeps this layer itself unseen; the darkening comes from the separate dim child,
    // which can be hidden on its own.
    if (!engine::LayerColor::init(engine::Color4B(255, 255, 255, 0))) {
        return false;
    }
    m_style = style;
    const engine::Rect visible = VisibleRect::getVisibleRect();
    const float adHeight = CommonFunction::getAdHeight();
    const float hudHeight = GlobalParam::sharedInstance()->getHUDHeight();

    // The panel sits halfway between the banner at the bottom and the heads-up display on top.
    const float centreLine =
        visible.getMinY() + adHeight + (visible.size.height - 2 * adHeight - hudHeight) / 2;
    const float freeHeight = visible.size.height - hudHeight - 2 * adHeight;

    // Frame, table and close menu hang under this one node, so a single scale action opens or
    // shrinks them together.
    engine::RefPtr<engine::Node> container = engine::Node::create();
    container->setPosition(engine::Vec2(0, 0));
    addChild(container, kContainerTag, kContainerTag);
    m_container = container.get();

    engine::RefPtr<engine::Node> frame =
        createPanelFrame(engine::Vec2(visible.getMidX(), centreLine), freeHeight);
    if (!frame) {
        return false;
    }
    container->addChild(frame, kFrameTag, kFrameTag);
    m_frame = frame.get();
    // Read after the frame has its scale and position, so the table and the close button follow
    // the size actually drawn, not the picture's own size.
    const engine::Rect frameBox = frame->getBoundingBox();

    m_tableSize = tableAreaForFrame(frameBox);
    // Set before the table exists, because tableCellSizeForIndex answers from it. A table 416 wide
    // gives cells 120 high.
    m_cellSize = engine::Size(m_tableSize.width, m_tableSize.width * 120 / 416);
    engine::RefPtr<engine::TableView> table = engine::TableView::create(this, m_tableSize);
    table->setDirection(engine::ScrollViewDirection::Vertical);
    table->setVerticalFillOrder(engine::TableViewVerticalFillOrder::TopDown);
    table->setDelegate(this);
    // The position is the table's lower-left corner, so half the view is taken off the frame's
    // middle; getTableCentre adds the same half back.
    table->setPosition(engine::Vec2(frameBox.getMidX() - m_tableSize.width / 2,
                                    frameBox.getMidY() - m_tableSize.height / 2));
    container->addChild(table, kTableTag, kTableTag);
    m_table = table.get();
    // Calls the deriving list's numberOfCellsInTableView and tableCellAtIndex, so whatever those
    // read must be ready before initList runs. It also needs m_table, set just above.
    reloadTableData();

    // The callbacks hold the list by plain pointer, which works because the button sits in the
    // list's own child tree.
    engine::RefPtr<CustomButton> close = CustomButton::create(
        kCloseFrame, [this](engine::Ref*) { closeCallback(); },
        [this](engine::Ref* sender) { closeBeforeCallback(sender); },
        [this](engine::Ref* sender) { closeAfterCallback(sender); });
    if (!close) {
        return false;
    }
    close->setClosesScreen(true);
    // For a button 100 wide the position lies 15 points inside the frame's right edge, level with
    // its top edge.
    close->setPosition(engine::Vec2(frameBox.getMaxX() - kCloseButtonOverhang * close->getContentSize().width,
                                    frameBox.getMaxY()));
    engine::RefPtr<engine::Menu> closeMenu = engine::Menu::createWithItems({close});
    // With the menu at the origin, the button's position counts in the same coordinates as the
    // frame box it was derived from.
    closeMenu->setPosition(engine::Vec2(0, 0));
    container->addChild(closeMenu, m_style.closeMenuTag, m_style.closeMenuTag);
    m_closeMenu = closeMenu.get();

    const engine::Size window = engine::Director::getInstance()->getWinSize();
    engine::RefPtr<engine::LayerColor> dim =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity), window.width, window.height);
    dim->setVisible(false);
    // What lies under the dim stays as it was while the list is read: its picture is kept.
    dim->setClosesBackdrop(true);
    // Added last, yet drawn behind the panel, because its z-order 0 is below the container's 1.
    addChild(dim, kDimTag, kDimTag);
    m_dim = dim.get();

    // Closed means scale 0 rather than invisible, so the pop-in in showTable can grow the panel
    // from here.
    container->setScale(0);
    return true;
}

engine::RefPtr<engine::Node> ListTableView::createPanelFrame(engine::Vec2 centre, float freeHeight)
{
    engine::RefPtr<engine::Sprite> frame = engine::Sprite::createWithSpriteFrameName(kPanelFrame);
    if (!frame) {
        return nullptr;
    }
    const engine::Size size = frame->getContentSize();
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // A picture without a size keeps scale 1, which avoids a division by zero.
    if (size.width > 0 && size.height > 0) {
        // The smaller of the two scales satisfies both limits and keeps the proportions. A 480 ×
        // 556 picture in a window 640 wide with 720 free gets min(1.2, 1.29) = 1.2 and is drawn
        // 576 wide.
        frame->setScale(std::min(window.width * kPanelWidthShare / size.width, freeHeight / size.height));
    }
    frame->setPosition(centre);
    return frame;
}

engine::Size ListTableView::tableAreaForFrame(const engine::Rect& frameBox) const
{
    // A frame box of 480 × 556 gives a table of 434 × 525.
    return engine::Size(frameBox.size.width * 434 / 480, frameBox.size.height * 525 / 556);
}

// The container stands at (0, 0), so a point in it is also a point of the list once the panel is
// at scale 1. The dialogs rely on this, since they are added to the list and not to the container.
engine::Vec2 ListTableView::getTableCentre() const
{
    // The table as it stands now: a list may resize it after the panel was built.
    const engine::Vec2 corner = m_table->getPosition();
    const engine::Size view = m_table->getViewSize();
    return engine::Vec2(corner.x + view.width / 2, corner.y + view.height / 2);
}

engine::Size ListTableView::tableCellSizeForIndex(engine::TableView* table, unsigned idx)
{
    (void)table;
    (void)idx;
    // The gap is part of the row, not of the cell: cells 120 high make rows of 122.
    return engine::Size(m_cellSize.width, m_cellSize.height + kRowGap);
}

// reloadRows is not called here, so whatever a list prepares in it must already be up to date.
void ListTableView::reloadTableKeepingOffset()
{
    const engine::Vec2 offset = m_table->getContentOffset();
    reloadTableData();
    m_table->setContentOffset(offset, false);
}

// Works in two passes. The first has the list fill each row once, and fitRowToList lowers
// m_rowFontSize to the smallest size reported; the second is the table's own reload, in which rows
// are held to that size. Rows fitting at 14, 11.5 and 13 are all drawn at 11.5. The first pass
// builds rows that are out of view too, so its cost grows with the length of the list.
void ListTableView::reloadTableData()
{
    // Rows made here only measure: the table makes (or reuses) its own when it lays them out.
    m_measuringRows = true;
    // Starting at the largest float lets the first row that reports win the minimum.
    m_rowFontSize = std::numeric_limits<float>::max();
    const unsigned rows = numberOfCellsInTableView(m_table);
    for (unsigned idx = 0; idx < rows; ++idx) {
        tableCellAtIndex(m_table, idx);
    }
    m_measuringRows = false;
    // Still untouched means there were no rows, or none that reports a size; 0 then tells
    // fitRowToList to set no limit.
    if (m_rowFontSize == std::numeric_limits<float>::max()) {
        m_rowFontSize = 0;
    }
    // Must follow the clearing of m_measuringRows, or the rows laid out now would report their
    // size instead of being limited.
    m_table->reloadData();
}

void ListTableView::fitRowToList(engine::TableViewCell* cell)
{
    // FittingRow is a separate base beside the cell class, hence the dynamic cast; other cells
    // pass through untouched. A row should have fitted its own texts before this call, since that
    // result is what gets compared.
    auto* row = dynamic_cast<FittingRow*>(cell);
    if (!row) {
        return;
    }
    if (m_measuringRows) {
        m_rowFontSize = std::min(m_rowFontSize, row->getFittedFontSize());
    } else if (m_rowFontSize > 0) {
        row->limitFontSize(m_rowFontSize);
    }
}

void ListTableView::showTable()
{
    if (m_style.restoreOffsetOnShow) {
        const engine::Vec2 offset = m_table->getContentOffset();
        // Comes before the table's reload, because the row count and texts asked for there may
        // rest on what it refreshes.
        reloadRows();
        reloadTableData();
        m_table->setContentOffset(offset, false);
    } else {
        // The table keeps its offset over a reload: a list that opens at its top goes there.
        reloadRows();
        reloadTableData();
        // Asked for after the reload, since this offset depends on the height of the rows just
        // loaded.
        m_table->setContentOffset(engine::Vec2(0, m_table->minContainerOffset().y), false);
    }
    m_dim->setVisible(true);
    m_container->stopActionByTag(kPanelScaleActionTag);
    // The easing carries the scale a little past 1 before it settles. It grows from the current
    // scale, so a shrink cut short turns round where it was.
    engine::RefPtr<engine::Action> popIn =
        engine::EaseBackOut::create(engine::ScaleTo::create(m_style.showSeconds, 1.0f));
    popIn->setTag(kPanelScaleActionTag);
    m_container->runAction(popIn);
}

void ListTableView::hideTable()
{
    m_container->stopActionByTag(kPanelScaleActionTag);
    engine::RefPtr<engine::Action> shrink = engine::ScaleTo::create(kHideSeconds, 0.0f);
    shrink->setTag(kPanelScaleActionTag);
    m_container->runAction(shrink);
    // Has no tag, so stopping the scale action does not stop it: a list reopened within 0.1 s
    // still gets its afterHideTable call.
    m_container->runAction(
        engine::Sequence::create({engine::DelayTime::create(kHideReportSeconds),
                                  engine::CallFunc::create([this] { afterHideTable(); })}));
    m_dim->setVisible(false);
    // A result box has no tag and is not reached by this. A style's dialogTag has to differ from 0
    // and 1, or this would remove the dim or the panel.
    removeChildByTag(m_style.dialogTag);
}

void ListTableView::closeCallback()
{
    if (m_style.closeSound) {
        CommonFunction::myEffectPlayWithFile(kButtonSound);
    }
    hideTable();
}

// A plain switch without a count: the last call decides, however many boxes were opened.
void ListTableView::setMenuEnable(bool enabled)
{
    m_closeMenu->setEnabled(enabled);
    m_table->setTouchEnabled(enabled);
}

void ListTableView::showInfoDialog(const std::string& text)
{
    const float width = 0.8f * m_tableSize.width;
    // For a table 416 wide the box is 332.8 × 183, that is one and a half rows of 122.
    engine::RefPtr<PopUpLayer> box = PopUpLayer::create(
        getTableCentre(), engine::Size(width, 1.5f * (m_cellSize.height + kRowGap)), text, false);
    // Leaves before the list is switched off; without a box nothing would switch it on again.
    if (!box) {
        return;
    }
    box->setDelegate(this);
    addChild(box, kInfoDialogZOrder);
    setMenuEnable(false);
}

PopUpLayer* ListTableView::showConfirmDialog(const std::string& text, bool twoButtons, int id)
{
    const float width = 0.8f * m_tableSize.width;
    // The height follows the width at 236 to 401, so a table 500 wide gives a box of about 400 ×
    // 235.
    engine::RefPtr<PopUpLayer> box =
        PopUpLayer::create(getTableCentre(), engine::Size(width, width * 236 / 401), text, twoButtons);
    if (!box) {
        return nullptr;
    }
    box->setDelegate(this);
    // The id travels on the box and is read back in popUpShouldRemoveByClickOK; boxes from
    // showInfoDialog carry none.
    box->setUserObject(engine::Integer::create(id));
    addChild(box, m_style.dialogTag, m_style.dialogTag);
    setMenuEnable(false);
    // The list owns the box as its child, so the pointer holds only while the box is up.
    return box.get();
}

bool ListTableView::popUpShouldRemoveByClickCancel(PopUpLayer* box)
{
    (void)box;
    setMenuEnable(true);
    return true;
}

bool ListTableView::popUpShouldRemoveByClickOK(PopUpLayer* box)
{
    // Has to come first: showInfoDialog below switches the list off again for the result box, and
    // the reverse order would leave the rows touchable under it.
    setMenuEnable(true);
    // No id means a result box was answered: it closes without running an operation.
    auto* id = engine::dynamicCast<engine::Integer>(box->getUserObject());
    if (!id) {
        return true;
    }
    std::string successText;
    // A failed operation ends here, so nothing is saved or reloaded after it.
    if (!performConfirmedAction(id->getValue(), successText)) {
        showInfoDialog(kErrorText);
        return true;
    }
    showInfoDialog(successText);
    GameLogicManager::sharedManager()->saveDataImmediately();
    reloadTableKeepingOffset();
    CommonFunction::myEffectPlayWithFile(kShopSound);
    return true;
}
