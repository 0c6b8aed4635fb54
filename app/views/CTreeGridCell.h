#pragma once
// A text cell with a tree part: the default cell of every tree grid.
#include "app/views/CTreeCell.h"
#include "app/views/GridCell.h"

#include <memory>

class CTreeGridCell : public GridCell, public CTreeCell {
public:
    CTreeGridCell();
    static std::unique_ptr<GridCell> CreateCell() { return std::make_unique<CTreeGridCell>(); }

    void SetCoords(int row, int col) override;
    bool Draw(QPainter& painter, int row, int col, QRect rect, bool erase) override;
    QSize CellExtent(const QFontMetrics& metrics) const override;
    bool StartEdit(int row, int col, QRect rect, const GridEditRequest& request) override;
    CTreeCell* TreePart() override { return this; }

protected:
    void CopyExtra(const GridCell& other) override;
};
