/*
 * Lays out rows or columns of cells and keeps in the container those that the view shows.
 * reloadData asks the data source for the count and sizes and stores the sizes as running start
 * positions; updateVisibleCells searches these for the range in view, again on each scroll. Cells
 * that leave go through recycle into a pool, where the data source can fetch them with
 * dequeueCell. m_inDataSource is set during calls to the data source, so that layout is not
 * re-entered from there.
 */
#include "engine/scene/TableView.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

RefPtr<TableViewCell> TableViewCell::create()
{
    return createAndInit<TableViewCell>();
}

RefPtr<TableView> TableView::create(TableViewDataSource* dataSource, const Size& viewSize)
{
    return create(dataSource, viewSize, nullptr);
}

RefPtr<TableView> TableView::create(TableViewDataSource* dataSource, const Size& viewSize,
                                    const RefPtr<Node>& container)
{
    RefPtr<TableView> table = makeRef<TableView>();
    if (!table->initWithViewSize(viewSize, container)) {
        return nullptr;
    }
    table->setDataSource(dataSource);
    return table;
}

TableView::TableView() = default;

TableView::~TableView() = default;

bool TableView::initWithViewSize(const Size& viewSize, const RefPtr<Node>& container)
{
    if (!ScrollView::initWithViewSize(viewSize, container)) {
        return false;
    }
    setDirection(ScrollViewDirection::Vertical);
    return true;
}

void TableView::setViewSize(const Size& size)
{
    ScrollView::setViewSize(size);
    // Before the first load there are no positions to lay out, and during a data source call they
    // may be half written.
    if (m_loadedOnce && !m_inDataSource) {
        updateContentSize();
        updateVisibleCells();
    }
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(TableViewVerticalFillOrder order)
{
    if (order == m_fillOrder) {
        return;
    }
    m_fillOrder = order;
    // The start positions do not depend on the fill order, but cells already placed sit at
    // coordinates worked out for the old one.
    if (m_loadedOnce) {
        reloadData();
    }
}

void TableView::reloadData()
{
    if (m_inDataSource) {
        logWarning("TableView: reloadData from inside the data source is ignored");
        return;
    }
    // Delegate and data source callbacks may drop the last outside reference to the table.
    RefPtr<TableView> keep(this);
    while (!m_cellsUsed.empty()) {
        recycle(m_cellsUsed.begin()->first);
    }
    m_inDataSource = true;
    m_numberOfCells = m_dataSource ? m_dataSource->numberOfCellsInTableView(this) : 0;
    m_inDataSource = false;
    // The order matters: the content size is the last position, and the visible range needs both.
    updateCellPositions();
    updateContentSize();
    updateVisibleCells();
}

void TableView::updateCellPositions()
{
    // One entry more than there are cells: entry i is where cell i starts, and the last is the
    // total length. Lengths 40, 60 and 50 give 0, 40, 100, 150. Negative lengths count as 0, which
    // keeps the list sorted for the binary searches.
    m_cellsPositions.assign(static_cast<std::size_t>(m_numberOfCells) + 1, 0);
    if (!m_dataSource) {
        return;
    }
    m_inDataSource = true;
    float position = 0;
    for (unsigned i = 0; i < m_numberOfCells; ++i) {
        m_cellsPositions[i] = position;
        Size size = m_dataSource->tableCellSizeForIndex(this, i);
        position += std::max(isVerticalLayout() ? size.height : size.width, 0.0f);
    }
    m_cellsPositions[m_numberOfCells] = position;
    m_inDataSource = false;
}

void TableView::updateContentSize()
{
    const float length = m_cellsPositions.empty() ? 0 : m_cellsPositions.back();
    const Size view = getViewSize();
    setContentSize(isVerticalLayout() ? Size(view.width, length) : Size(length, view.height));
    if (!m_loadedOnce) {
        // First load: the content's start in view (the top for rows from the top).
        m_loadedOnce = true;
        Vec2 start = isVerticalLayout() ? Vec2(0, minContainerOffset().y) : Vec2(0, 0);
        setContentOffset(start, false);
    }
}

float TableView::distanceFromStart(Vec2 contentPoint) const
{
    if (!isVerticalLayout()) {
        return contentPoint.x;
    }
    // Positions grow away from the first cell while y grows upwards, so rows from the top need the
    // flip: in content 150 high, y 120 is at distance 30.
    if (m_fillOrder == TableViewVerticalFillOrder::TopDown) {
        return getContentSize().height - contentPoint.y;
    }
    return contentPoint.y;
}

Vec2 TableView::offsetFromIndex(unsigned idx) const
{
    if (idx >= m_numberOfCells) {
        return Vec2();
    }
    const float start = m_cellsPositions[idx];
    const float end = m_cellsPositions[idx + 1];
    if (!isVerticalLayout()) {
        return Vec2(start, 0);
    }
    // A cell is placed by its bottom edge, which for rows from the top is its end: in content 150
    // high, a first row of 40 goes to y 110.
    if (m_fillOrder == TableViewVerticalFillOrder::TopDown) {
        return Vec2(0, getContentSize().height - end);
    }
    return Vec2(0, start);
}

unsigned TableView::indexFromOffset(Vec2 contentPoint) const
{
    if (m_numberOfCells == 0) {
        return TableViewCell::kInvalidIndex;
    }
    const float distance = distanceFromStart(contentPoint);
    if (distance < 0 || distance >= m_cellsPositions.back()) {
        return TableViewCell::kInvalidIndex;
    }
    // Finds the first start beyond the distance and steps back one. With starts 0, 40, 100, 150,
    // distance 40 finds entry 2 and gives cell 1, so a shared border belongs to the later cell.
    auto above = std::upper_bound(m_cellsPositions.begin(), m_cellsPositions.end(), distance);
    auto idx = static_cast<unsigned>(above - m_cellsPositions.begin()) - 1;
    return std::min(idx, m_numberOfCells - 1);
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const
{
    auto found = m_cellsUsed.find(idx);
    return found == m_cellsUsed.end() ? nullptr : found->second.get();
}

RefPtr<TableViewCell> TableView::dequeueCell()
{
    if (m_cellsFreed.empty()) {
        return nullptr;
    }
    // The pool gives up its reference, so the caller is now responsible for the cell.
    RefPtr<TableViewCell> cell = std::move(m_cellsFreed.front());
    m_cellsFreed.pop_front();
    return cell;
}

void TableView::recycle(unsigned idx)
{
    auto found = m_cellsUsed.find(idx);
    if (found == m_cellsUsed.end()) {
        return;
    }
    // The cell leaves the map before the delegate hears of it, so cellAtIndex no longer finds it
    // during the callback; this reference keeps it alive until it is in the pool.
    RefPtr<TableViewCell> cell = std::move(found->second);
    m_cellsUsed.erase(found);
    if (m_tableDelegate) {
        m_tableDelegate->tableCellWillRecycle(this, cell.get());
    }
    if (cell->getParent() == getContainer()) {
        getContainer()->removeChild(cell.get(), true);
    }
    cell->reset();
    m_cellsFreed.push_back(std::move(cell));
}

void TableView::placeCell(unsigned idx)
{
    if (!m_dataSource) {
        return;
    }
    m_inDataSource = true;
    RefPtr<TableViewCell> cell = m_dataSource->tableCellAtIndex(this, idx);
    m_inDataSource = false;
    if (!cell) {
        return;
    }
    // A refused cell is not recorded, so the row stays empty and the next updateVisibleCells that
    // has it in view asks again.
    if (cell->getParent()) {
        logError("TableView: the cell given for row %u is already in a tree", idx);
        return;
    }
    // A pooled cell handed out again without dequeueCell() must leave the pool.
    std::erase(m_cellsFreed, cell);
    cell->setIdx(idx);
    // With this anchor the position means the bottom-left corner, which is what offsetFromIndex
    // returns.
    cell->setAnchorPoint(Vec2(0, 0));
    cell->setIgnoreAnchorPointForPosition(false);
    cell->setPosition(offsetFromIndex(idx));
    getContainer()->addChild(cell);
    m_cellsUsed[idx] = cell;
}

void TableView::updateCellAtIndex(unsigned idx)
{
    if (idx >= m_numberOfCells || m_inDataSource) {
        return;
    }
    // Recycling first lets the data source dequeue this same cell for the row. Sizes are not asked
    // for again; a changed one needs reloadData.
    recycle(idx);
    placeCell(idx);
}

void TableView::updateVisibleCells()
{
    if (m_inDataSource || !getContainer()) {
        return;
    }
    RefPtr<TableView> keep(this);
    if (m_numberOfCells == 0) {
        while (!m_cellsUsed.empty()) {
            recycle(m_cellsUsed.begin()->first);
        }
        return;
    }
    // The view's rectangle in the content's space.
    const float zoom = getZoomScale() > 0 ? getZoomScale() : 1;
    // Scrolling moves the container, so the view's corner is the negated offset, divided by the
    // zoom to get content units. With zoom 1, offset y -60, view height 100 and content height
    // 200, rows from the top are in view from 40 to 140.
    const Vec2 origin = -getContentOffset() / zoom;
    const Size view = getViewSize() / zoom;
    float from = 0;
    float to = 0;
    if (!isVerticalLayout()) {
        from = origin.x;
        to = origin.x + view.width;
    } else if (m_fillOrder == TableViewVerticalFillOrder::TopDown) {
        from = getContentSize().height - (origin.y + view.height);
        to = getContentSize().height - origin.y;
    } else {
        from = origin.y;
        to = origin.y + view.height;
    }
    const float length = m_cellsPositions.back();
    // First above last means an empty range: every used cell is recycled and none is placed.
    unsigned first = 1;
    unsigned last = 0;
    if (to > 0 && from < length) {
        auto start = std::upper_bound(m_cellsPositions.begin(), m_cellsPositions.end(), std::max(from, 0.0f));
        first = static_cast<unsigned>(start - m_cellsPositions.begin()) - 1;
        // A row that only touches the far edge is not in view.
        auto end = std::lower_bound(m_cellsPositions.begin(), m_cellsPositions.end(), std::min(to, length));
        // With starts 0, 40, 100, 150, a range ending at 100 finds entry 2 and makes cell 1 the
        // last.
        last = static_cast<unsigned>(end - m_cellsPositions.begin()) - 1;
        // When all lengths are 0 both searches miss the valid indexes, and the clamps bring them
        // back to the last cell.
        first = std::min(first, m_numberOfCells - 1);
        last = std::min(last, m_numberOfCells - 1);
    }
    // Collected first because recycle erases from the map this loop walks.
    std::vector<unsigned> gone;
    for (const auto& [idx, cell] : m_cellsUsed) {
        if (idx < first || idx > last) {
            gone.push_back(idx);
        }
    }
    // Recycling comes before placing, so cells that just left can serve the rows coming in.
    for (unsigned idx : gone) {
        recycle(idx);
    }
    for (unsigned idx = first; idx <= last && first <= last; ++idx) {
        if (m_cellsUsed.find(idx) == m_cellsUsed.end()) {
            placeCell(idx);
        }
    }
}

void TableView::onScrolled()
{
    // Cells are brought up to date before the base class handles the scroll.
    updateVisibleCells();
    ScrollView::onScrolled();
}

void TableView::onTapped(Touch* touch)
{
    if (!m_tableDelegate || !getContainer()) {
        return;
    }
    unsigned idx = indexFromOffset(getContainer()->convertToNodeSpace(touch->getLocation()));
    // A counted reference, since the delegate may reload the table while handling the tap.
    RefPtr<TableViewCell> cell = cellAtIndex(idx);
    if (cell) {
        RefPtr<TableView> keep(this);
        m_tableDelegate->tableCellTouched(this, cell.get());
    }
}

} // namespace engine
