#include "app/views/GridCellCheck.h"

#include "app/views/GridCtrl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

bool GridCellCheck::SetCheck(bool checked)
{
    const bool previous = m_checked;
    m_checked = checked;
    return previous;
}

int GridCellCheck::CheckSide()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int GridCellCheck::CheckWidth() const
{
    return CheckSide() + 2 * kMargin;
}

QRect GridCellCheck::CheckBoxRect(const QRect& rect) const
{
    const int side = std::min(CheckSide(), std::max(rect.height() - 2, 0));
    const int top = rect.top() + (rect.height() - side) / 2;
    return {rect.left() + kMargin, top, side, side};
}

void GridCellCheck::DrawCheckAndText(QPainter& painter, int row, int col, const QRect& rect) const
{
    const QRect box = CheckBoxRect(rect);
    if (box.width() > 2) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setBrush(Qt::NoBrush);
        if (m_checked) {
            QPen tick(Qt::black);
            tick.setWidth(2);
            painter.setPen(tick);
            const int l = box.left(), t = box.top(), s = box.width();
            painter.drawLine(l + s / 4, t + s / 2, l + s * 5 / 12, t + s * 3 / 4 - 1);
            painter.drawLine(l + s * 5 / 12, t + s * 3 / 4 - 1, l + s * 3 / 4, t + s / 4);
        }
    }
    QRect textRect = rect;
    textRect.setLeft(box.right() + 1);
    DrawImageAndText(painter, row, col, textRect);
}

bool GridCellCheck::Draw(QPainter& painter, int row, int col, QRect rect, bool erase)
{
    if (erase)
        FillBackground(painter, row, col, rect);
    DrawCheckAndText(painter, row, col, rect);
    return true;
}

QSize GridCellCheck::CellExtent(const QFontMetrics& metrics) const
{
    QSize size = GridCell::CellExtent(metrics);
    size.setWidth(size.width() + CheckWidth());
    size.setHeight(std::max(size.height(), CheckWidth()));
    return size;
}

void GridCellCheck::OnClick(int row, int col, const QRect& rect, QPoint point)
{
    if (CheckBoxRect(rect).contains(point)) {
        m_checked = !m_checked;
        if (Grid())
            Grid()->RedrawCell(row, col);
    }
}

void GridCellCheck::CopyExtra(const GridCell& other)
{
    if (const auto* check = dynamic_cast<const GridCellCheck*>(&other))
        m_checked = check->m_checked;
}
