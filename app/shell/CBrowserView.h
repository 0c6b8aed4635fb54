#pragma once
// The picture of the drawing browser pane: shows the preview renderer's picture of one drawing
// window, or "等待..." while it is drawn, and lets the user pan (drag, or two clicks) and zoom
// (the wheel about the mouse, a window dragged or clicked corner to corner, a middle double
// click to show it all). Escape ends a pan or zoom. The renderer is the view's own.
#include "office/preview/CDrawingPreviewRenderer.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

class CBrowserView : public QWidget {
    Q_OBJECT
public:
    enum : int {
        MODE_NONE = 0,
        MODE_PAN = 1,
        MODE_ZOOM = 2,
    };

    explicit CBrowserView(QWidget* parent = nullptr);

    CDrawingPreviewRenderer& Renderer() { return m_Renderer; }
    const CDrawingPreviewRenderer& Renderer() const { return m_Renderer; }

    // A new mode ends the zoom rectangle shown; the same mode changes nothing.
    void SetMouseMode(int mode);
    int MouseMode() const { return m_nMouseMode; }
    // Leaves the pan or zoom: no rectangle, no first point, mode none, the arrow cursor.
    void EndMouseMode();
    bool HasAnchor() const { return m_bAnchor; }
    bool IsBandShown() const { return m_bBandShown; }
    // The zoom rectangle is drawn dotted while the mouse lies left of its first point.
    bool IsBandDotted() const { return m_ptLast.x() < m_ptAnchor.x(); }
    // Set by a size change until the picture has been asked for at the new size.
    bool NeedsRedraw() const { return m_bRedraw; }
    void SetNeedsRedraw(bool redraw) { m_bRedraw = redraw; }

    // The zoom factor of a wheel turn: 1 + 0.2 per notch (120 units, positive away from the
    // user); turns towards the user that would give less than 0.0001 give 0.1.
    static double WheelFactor(int delta);

signals:
    // The mouse mode or the picture changed: the pane's buttons follow.
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateCursor();
    void ShowBand(bool shown);
    void FinishZoomRect(const QPoint& point);
    void PaintWaiting(QPainter& painter);
    void PaintBand(QPainter& painter);

    int m_nMouseMode = MODE_NONE;
    bool m_bAnchor = false;
    QPoint m_ptAnchor;
    QPoint m_ptLast;
    CDrawingPreviewRenderer m_Renderer;
    QSize m_szClient{0, 0};
    bool m_bRedraw = false;
    bool m_bBandShown = false;
    bool m_bSized = false;
};
