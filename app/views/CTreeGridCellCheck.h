#pragma once
// A check-box cell with a tree part: the cells the views use in the tree column. A click on its
// check box sets the same check on the rows of the node's subtree.
#include "app/views/CTreeCell.h"
#include "app/views/GridCellCheck.h"

#include <memory>

class CTreeGridCellCheck : public GridCellCheck, public CTreeCell {
public:
    CTreeGridCellCheck();
    static std::unique_ptr<GridCell> CreateCell() { return std::make_unique<CTreeGridCellCheck>(); }

    void SetCoords(int row, int col) override;
    bool Draw(QPainter& painter, int row, int col, QRect rect, bool erase) override;
    QSize CellExtent(const QFontMetrics& metrics) const override;
    bool StartEdit(int row, int col, QRect rect, const GridEditRequest& request) override;
    void OnClick(int row, int col, const QRect& rect, QPoint point) override;
    CTreeCell* TreePart() override { return this; }

    // The check box of this cell when it is drawn in cellRect: right of the tree area.
    QRect CheckBoxInCell(const QRect& cellRect) const;

protected:
    void CopyExtra(const GridCell& other) override;

private:
    // Flips the check when point lies in the check box, and gives the subtree the same check.
    bool FlipAt(int row, int col, const QRect& cellRect, QPoint point);
};
