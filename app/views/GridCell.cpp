#include "app/views/GridCell.h"

#include "app/views/GridCtrl.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

GridCell::GridCell() = default;
GridCell::~GridCell() = default;

void GridCell::SetCoords(int row, int col)
{
    (void)row, (void)col;
}

bool GridCell::IsFixedCell(int row, int col) const
{
    return m_grid && (row < m_grid->GetFixedRowCount() || col < m_grid->GetFixedColumnCount());
}

QColor GridCell::EffectiveBackColour(int row, int col) const
{
    const bool fixed = IsFixedCell(row, col);
    if (!fixed && IsSelected() && m_grid)
        return m_grid->palette().color(QPalette::Highlight);
    if (m_back.isValid())
        return m_back;
    if (!m_grid)
        return Qt::white;
    return fixed ? m_grid->GetFixedBkColour() : m_grid->GetDefCellBkColour();
}

QColor GridCell::EffectiveTextColour(int row, int col) const
{
    if (!IsFixedCell(row, col) && IsSelected() && m_grid)
        return m_grid->palette().color(QPalette::HighlightedText);
    if (m_fore.isValid())
        return m_fore;
    return m_grid ? m_grid->palette().color(QPalette::Text) : QColor(Qt::black);
}

void GridCell::FillBackground(QPainter& painter, int row, int col, const QRect& rect) const
{
    painter.fillRect(rect, EffectiveBackColour(row, col));
}

int GridCell::ImageWidth() const
{
    if (!m_grid || m_image < 0 || m_image >= static_cast<int>(m_grid->ImageList().size()))
        return 0;
    return m_grid->ImageList()[static_cast<size_t>(m_image)].width();
}

void GridCell::DrawImageAndText(QPainter& painter, int row, int col, const QRect& rect) const
{
    QRect content = rect.adjusted(kMargin, 0, -kMargin, 0);
    if (const int width = ImageWidth(); width > 0) {
        const QPixmap& image = m_grid->ImageList()[static_cast<size_t>(m_image)];
        const int top = content.top() + (content.height() - image.height()) / 2;
        painter.drawPixmap(content.left(), top, image);
        content.setLeft(content.left() + width + kMargin);
    }
    if (m_text.isEmpty() || content.width() <= 0)
        return;
    painter.setPen(EffectiveTextColour(row, col));
    const bool header = m_grid && row < m_grid->GetFixedRowCount();
    const int align = (header ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.drawText(content, align, m_text);
}

void GridCell::DrawFocusFrame(QPainter& painter, const QRect& rect) const
{
    QPen pen(Qt::black);
    pen.setWidth(1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

bool GridCell::Draw(QPainter& painter, int row, int col, QRect rect, bool erase)
{
    if (erase)
        FillBackground(painter, row, col, rect);
    DrawImageAndText(painter, row, col, rect);
    return true;
}

QSize GridCell::CellExtent(const QFontMetrics& metrics) const
{
    int width = 2 * kMargin + (m_grid ? m_grid->TextWidth(m_text, metrics) : metrics.horizontalAdvance(m_text));
    if (const int image = ImageWidth(); image > 0)
        width += image + kMargin;
    return {width, metrics.height() + 2 * kMargin};
}

bool GridCell::StartEdit(int row, int col, QRect rect, const GridEditRequest& request)
{
    if (!m_grid)
        return false;
    const bool opensWithText = !request.byMouse && request.key != Qt::Key_Return && request.key != Qt::Key_Enter &&
                               request.key != Qt::Key_F2;
    if (opensWithText) {
        // Only a key that types something starts an edit with it; cursor and function keys do not.
        if (request.text.isEmpty() || !request.text.at(0).isPrint())
            return false;
        return m_grid->OpenEditor(row, col, rect, request.text, false);
    }
    return m_grid->OpenEditor(row, col, rect, m_text, true);
}

void GridCell::OnClick(int row, int col, const QRect& rect, QPoint point)
{
    (void)row, (void)col, (void)rect, (void)point;
}

void GridCell::Assign(const GridCell& other)
{
    m_text = other.m_text;
    m_image = other.m_image;
    m_back = other.m_back;
    m_fore = other.m_fore;
    m_state = other.m_state;
    m_standIn = other.m_standIn;
    CopyExtra(other);
}

void GridCell::CopyExtra(const GridCell& other)
{
    (void)other;
}
