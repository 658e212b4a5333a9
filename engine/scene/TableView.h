// A scrolling list of rows (vertical unless the direction is Horizontal) that asks a data source
// for its rows and keeps only the visible ones in the tree: a row that scrolls out of view goes to
// a pool, and the data source takes it back with `dequeueCell()` for the next row that scrolls in.
// A reused cell keeps whatever its previous row left in it, except its index.
//
// Rows are filled from the top by default (row 0 at the top of the content): a content taller
// than the view then starts at the minimum offset (its top in view), see ScrollView.h. Nothing
// is asked of the data source before `reloadData()`; the first reload puts the content's start in
// view, later reloads keep the offset as it is (callers that want it back save and restore it).
// A tap on a row (a finger that does not drag) is reported to the delegate with its cell.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/ScrollView.h"

#include <climits>
#include <deque>
#include <map>
#include <vector>

namespace engine {

class TableView;

// A row of a table: a node with its row index (and, like every node, a user object).
class TableViewCell : public Node {
public:
    static constexpr unsigned kInvalidIndex = UINT_MAX;

    static RefPtr<TableViewCell> create();

    unsigned getIdx() const { return m_idx; }
    void setIdx(unsigned idx) { m_idx = idx; }
    // Forgets the row index (the cell went to the pool).
    virtual void reset() { m_idx = kInvalidIndex; }

private:
    unsigned m_idx = kInvalidIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    // The size of one row; by default every row has the table's cell size.
    virtual Size tableCellSizeForIndex(TableView* table, unsigned idx)
    {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual Size cellSizeForTable(TableView* table)
    {
        (void)table;
        return Size();
    }
    // The cell of a row: `table->dequeueCell()` or a new one, filled for the row.
    virtual RefPtr<TableViewCell> tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell)
    {
        (void)table;
        (void)cell;
    }
    // The cell scrolled out of view and goes to the pool.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell)
    {
        (void)table;
        (void)cell;
    }
};

enum class TableViewVerticalFillOrder { TopDown, BottomUp };

class TableView : public ScrollView {
public:
    // Vertical, filled from the top. The data source is not owned.
    static RefPtr<TableView> create(TableViewDataSource* dataSource, const Size& viewSize);
    static RefPtr<TableView> create(TableViewDataSource* dataSource, const Size& viewSize,
                                    const RefPtr<Node>& container);

    TableView();
    ~TableView() override;
    bool initWithViewSize(const Size& viewSize, const RefPtr<Node>& container = nullptr) override;

    // Rows follow the new size at once (their width, and which rows are in view).
    void setViewSize(const Size& size) override;

    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    // Not owned; also the scroll delegate.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return m_tableDelegate; }

    void setVerticalFillOrder(TableViewVerticalFillOrder order);
    TableViewVerticalFillOrder getVerticalFillOrder() const { return m_fillOrder; }

    // Asks the data source again for everything: row count, sizes, visible cells (the cells shown
    // so far go to the pool first). Ignored when called from inside the data source.
    void reloadData();
    // A cell from the pool, or null when it is empty. The caller keeps it (and gives it back as
    // the answer of tableCellAtIndex).
    RefPtr<TableViewCell> dequeueCell();
    // The cell shown for a row, null when the row is not in view.
    TableViewCell* cellAtIndex(unsigned idx) const;
    // Asks the data source for that row's cell again (when the row is in view).
    void updateCellAtIndex(unsigned idx);

    unsigned getNumberOfCells() const { return m_numberOfCells; }
    // Where a row's cell sits in the content (its lower-left corner).
    Vec2 offsetFromIndex(unsigned idx) const;
    // The row at a point of the content, or kInvalidIndex.
    unsigned indexFromOffset(Vec2 contentPoint) const;
    std::size_t getShownCellCount() const { return m_cellsUsed.size(); }
    std::size_t getPooledCellCount() const { return m_cellsFreed.size(); }

protected:
    void onScrolled() override;
    void onTapped(Touch* touch) override;

private:
    bool isVerticalLayout() const { return getDirection() != ScrollViewDirection::Horizontal; }
    // Distance of a content point from the content's start (top for top-down rows).
    float distanceFromStart(Vec2 contentPoint) const;
    void updateCellPositions();
    void updateContentSize();
    void updateVisibleCells();
    void recycle(unsigned idx);
    void placeCell(unsigned idx);

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    TableViewVerticalFillOrder m_fillOrder = TableViewVerticalFillOrder::TopDown;
    unsigned m_numberOfCells = 0;
    // Start of each row along the rows' axis, plus the end of the last: size n + 1.
    std::vector<float> m_cellsPositions;
    std::map<unsigned, RefPtr<TableViewCell>> m_cellsUsed;
    std::deque<RefPtr<TableViewCell>> m_cellsFreed;
    bool m_loadedOnce = false;
    bool m_inDataSource = false;
};

} // namespace engine
