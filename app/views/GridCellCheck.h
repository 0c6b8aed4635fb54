#pragma once
// A grid cell with a check box left of its text.
#include "app/views/GridCell.h"

class GridCellCheck : public GridCell {
public:
    bool GetCheck() const { return m_checked; }
    // Sets the check and returns the previous one.
    bool SetCheck(bool checked);

    bool Draw(QPainter& painter, int row, int col, QRect rect, bool erase) override;
    QSize CellExtent(const QFontMetrics& metrics) const override;
    void OnClick(int row, int col, const QRect& rect, QPoint point) override;

    // The check box inside a content rectangle: a square of the scroll-bar width, one margin in
    // from the left, centred vertically.
    QRect CheckBoxRect(const QRect& rect) const;
    // Width the check box takes, margins included.
    int CheckWidth() const;

protected:
    void CopyExtra(const GridCell& other) override;
    // Check box, then the text right of it, inside rect.
    void DrawCheckAndText(QPainter& painter, int row, int col, const QRect& rect) const;

private:
    static int CheckSide();
    bool m_checked = false;
};
