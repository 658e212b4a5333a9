// A list row whose texts shrink until they fit it. Each row fits on its own, so rows of one list
// would come out in different sizes; the list asks every row the size it fitted to and gives them
// all the smallest (ListTableView::fitRowToList).
#pragma once

class FittingRow {
public:
    // The font size the row's texts fitted to at their last fill (points).
    virtual float getFittedFontSize() const = 0;
    // Makes the fitted texts no larger than `size` points; texts already smaller stay as they are.
    virtual void limitFontSize(float size) = 0;

protected:
    ~FittingRow() = default;
};
