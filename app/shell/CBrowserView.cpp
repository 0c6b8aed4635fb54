#include "app/shell/CBrowserView.h"

#include "core/model/CResourceString.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdlib>

CBrowserView::CBrowserView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BrowserView"));
    setFocusPolicy(Qt::StrongFocus);
    // The zoom rectangle follows the mouse between two clicks as well as during a drag.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_Renderer, &CDrawingPreviewRenderer::waiting, this, [this] {
        update();
        emit stateChanged();
    });
    connect(&m_Renderer, &CDrawingPreviewRenderer::cleared, this, [this] {
        update();
        emit stateChanged();
    });
    connect(&m_Renderer, &CDrawingPreviewRenderer::pictureReady, this, [this] {
        m_bRedraw = false;
        update();
    });
}

double CBrowserView::WheelFactor(int delta)
{
    const int notches = delta / 120;
    double factor = 1.0 + 0.2 * notches;
    if (notches <= 0 && factor < PreviewRequests::kMinZoom)
        factor = 0.1;
    return factor;
}

void CBrowserView::SetMouseMode(int mode)
{
    if (mode == m_nMouseMode)
        return;
    ShowBand(false);
    m_nMouseMode = mode;
    UpdateCursor();
    emit stateChanged();
}

void CBrowserView::EndMouseMode()
{
    ShowBand(false);
    m_bAnchor = false;
    m_nMouseMode = MODE_NONE;
    UpdateCursor();
    emit stateChanged();
}

void CBrowserView::UpdateCursor()
{
    switch (m_nMouseMode) {
    case MODE_PAN:
        setCursor(Qt::OpenHandCursor);
        break;
    case MODE_ZOOM:
        setCursor(Qt::CrossCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void CBrowserView::ShowBand(bool shown)
{
    if (shown == m_bBandShown)
        return;
    m_bBandShown = shown;
    update();
}

// ---------------------------------------------------------------------------------------------
// Painting

void CBrowserView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect().adjusted(-1, -1, 1, 1), Qt::white);
    if (m_Renderer.IsWaiting())
        PaintWaiting(painter);
    else if (m_Renderer.IsReady() && !m_Renderer.Picture().isNull())
        painter.drawImage(0, 0, m_Renderer.Picture());
    if (m_bBandShown)
        PaintBand(painter);
}

void CBrowserView::PaintWaiting(QPainter& painter)
{
    const CResourceString text(209, QStringLiteral("等待..."));
    painter.setFont(QApplication::font("QMenu"));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, text.Text());
}

void CBrowserView::PaintBand(QPainter& painter)
{
    if (m_ptAnchor == m_ptLast)
        return;
    // Inverted pixels, as the rectangle must show on any picture: dotted while the mouse lies
    // left of the first point (the rectangle drawn right to left), solid otherwise.
    QPen pen(Qt::white, 1, IsBandDotted() ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Through the two points themselves (a stroked rectangle covers one pixel more).
    painter.drawRect(QRect(m_ptAnchor, m_ptLast).normalized().adjusted(0, 0, -1, -1));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// ---------------------------------------------------------------------------------------------
// Size

void CBrowserView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    if (!m_bSized || size != m_szClient) {
        m_Renderer.Resize(size.width(), size.height());
        m_bRedraw = m_bSized || m_Renderer.Requests().HasRequest();
        m_bSized = true;
    }
    m_szClient = size;
    // The picture again at the new size (position and scale as they were; a request that waited
    // for a usable size is fitted).
    if (m_bRedraw) {
        m_Renderer.Redraw();
        m_bRedraw = false;
        update();
    }
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void CBrowserView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || (m_nMouseMode != MODE_PAN && m_nMouseMode != MODE_ZOOM)) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (!m_bAnchor) {
        m_bAnchor = true;
        m_ptAnchor = point;
    } else {
        // The second of two clicks.
        m_bAnchor = false;
        ShowBand(false);
        if (m_nMouseMode == MODE_PAN)
            m_Renderer.Pan(point.x() - m_ptAnchor.x(), point.y() - m_ptAnchor.y());
        else
            m_Renderer.ZoomToRect(m_ptAnchor, point);
    }
    m_ptLast = point;
}

void CBrowserView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_bAnchor) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const int dx = std::abs(point.x() - m_ptAnchor.x());
    const int dy = std::abs(point.y() - m_ptAnchor.y());
    if (m_nMouseMode == MODE_ZOOM) {
        // A drag of at least 2 pixels both ways zooms; a shorter one waits for a second click.
        if (dx > 1 && dy > 1) {
            m_bAnchor = false;
            m_Renderer.ZoomToRect(m_ptAnchor, point);
            ShowBand(false);
        }
    } else if (m_nMouseMode == MODE_PAN) {
        if (dx > 1 || dy > 1) {
            m_bAnchor = false;
            m_Renderer.Pan(point.x() - m_ptAnchor.x(), point.y() - m_ptAnchor.y());
        }
    }
}

void CBrowserView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_ptLast = point;
    if (m_nMouseMode == MODE_ZOOM && m_bAnchor) {
        m_bBandShown = true;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void CBrowserView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton) {
        // The second press of a double click counts as a press (two-click pan and zoom).
        mousePressEvent(event);
        return;
    }
    m_bAnchor = false;
    // The whole window again, as "显示全图" shows it.
    m_Renderer.RequestWindow(m_Renderer.CurrentWindow());
    if (m_Renderer.FitAndDraw())
        ShowBand(false);
}

void CBrowserView::wheelEvent(QWheelEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_Renderer.Zoom(point, WheelFactor(event->angleDelta().y())))
        ShowBand(false);
    m_ptLast = point;
    event->accept();
}

void CBrowserView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        EndMouseMode();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
