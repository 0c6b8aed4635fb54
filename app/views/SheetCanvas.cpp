/*
 * Paints and scrolls the sheet view's extent and passes input on to the view. LogicalOrigin links
 * window pixels with the view's coordinates: painting is translated by it, mouse positions are
 * reduced by it and invalidated rectangles are moved by it. The scroll bars themselves hold the
 * position. Their ranges depend on both the extent and the window size, so UpdateBars runs after
 * either changes.
 */
#include "app/views/SheetCanvas.h"

#include "app/views/CQuorelDelvanView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

const QColor kBackground(160, 160, 160);

} // namespace

SheetCanvas::SheetCanvas(CQuorelDelvanView& view, QWidget* parent) : QAbstractScrollArea(parent), m_view(view)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held, and the view would miss
    // plain hovering.
    viewport()->setMouseTracking(true);
    viewport()->setFocusProxy(this);
    // Everything is painted here, the grey around the sheets included.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void SheetCanvas::SetScrollSizes(const QSize& total, const QSize& page, const QSize& line)
{
    m_total = total;
    m_page = page;
    m_line = line;
    UpdateBars();
    viewport()->update();
}

void SheetCanvas::UpdateBars()
{
    const QSize client = viewport()->size();
    // The range is the part that does not fit: an extent of 1000 in a window of 800 gives 0 to
    // 200, and an extent of 600 gives 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, m_total.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, m_total.height() - client.height()));
    // Steps are at least 1, also while the sizes are still unset or zero.
    horizontalScrollBar()->setPageStep(std::max(1, m_page.width()));
    verticalScrollBar()->setPageStep(std::max(1, m_page.height()));
    horizontalScrollBar()->setSingleStep(std::max(1, m_line.width()));
    verticalScrollBar()->setSingleStep(std::max(1, m_line.height()));
}

QPoint SheetCanvas::LogicalOrigin() const
{
    const QSize client = viewport()->size();
    // Each direction is decided by itself. In a window of 800, an extent of 600 starts at 100,
    // while one of 1000 scrolled by 150 starts at -150.
    const int x = m_total.width() < client.width() ? (client.width() - m_total.width()) / 2
                                                   : -horizontalScrollBar()->value();
    const int y = m_total.height() < client.height() ? (client.height() - m_total.height()) / 2
                                                     : -verticalScrollBar()->value();
    return {x, y};
}

QPoint SheetCanvas::ScrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void SheetCanvas::SetScrollPosition(const QPoint& position)
{
    // The bars clamp the values to their ranges, so callers may pass positions outside the extent.
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void SheetCanvas::Invalidate(const QRect& logical)
{
    if (logical.isNull())
        viewport()->update();
    else
        viewport()->update(ToDevice(logical));
}

void SheetCanvas::paintEvent(QPaintEvent* event)
{
    QPainter dc(viewport());
    const QPoint origin = LogicalOrigin();
    dc.translate(origin);
    // The exposed area is moved into logical coordinates because the painter is already translated
    // by the origin.
    const QRect exposed = event->rect().translated(-origin);
    // Qt erases nothing before an opaque paint event, so the grey must cover the exposed area
    // before the sheets are drawn.
    dc.fillRect(exposed.adjusted(-1, -1, 1, 1), kBackground);
    // The clip tells the sheets what they need to draw.
    dc.setClipRect(exposed);
    m_view.OnDraw(dc);
    // Overlays come after the sheets so that they lie on top.
    m_view.DrawOverlays(dc);
}

void SheetCanvas::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateBars();
}

void SheetCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_view.OnLButtonDown(ToLogical(event->position().toPoint()));
    } else if (event->button() == Qt::MiddleButton) {
        m_bPanning = true;
        m_ptPanFrom = event->position().toPoint();
        viewport()->setCursor(Qt::SizeAllCursor);
    }
    event->accept();
}

void SheetCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint device = event->position().toPoint();
    if (m_bPanning) {
        const QPoint moved = device - m_ptPanFrom;
        // The start point follows the pointer, so each move counts from the previous one. Moving
        // 10 pixels to the right lowers the horizontal position by 10, and the sheets go with the
        // hand.
        m_ptPanFrom = device;
        SetScrollPosition(ScrollPosition() - moved);
    } else {
        m_view.OnMouseMove(ToLogical(device), event->buttons());
    }
    event->accept();
}

void SheetCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_view.OnLButtonUp(ToLogical(event->position().toPoint()), event->modifiers());
    } else if (event->button() == Qt::MiddleButton && m_bPanning) {
        m_bPanning = false;
        viewport()->unsetCursor();
    }
    event->accept();
}

void SheetCanvas::wheelEvent(QWheelEvent* event)
{
    // With Ctrl or Shift held the wheel does not scroll the sheets.
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        event->ignore();
        return;
    }
    // The position is compared so that the view hears of the wheel only when the sheets really
    // moved, not at the end of a range.
    const QPoint before = ScrollPosition();
    QAbstractScrollArea::wheelEvent(event);
    if (ScrollPosition() != before)
        m_view.OnWheelScrolled();
}

void SheetCanvas::keyPressEvent(QKeyEvent* event)
{
    m_view.OnKeyDown(event->key(), event->modifiers());
    // The view sees the key first; the base class then does its own scrolling for the arrow keys.
    QAbstractScrollArea::keyPressEvent(event);
}

void SheetCanvas::scrollContentsBy(int, int)
{
    // The whole viewport is painted anew instead of shifting old pixels; paintEvent picks up the
    // new position through LogicalOrigin.
    viewport()->update();
}
