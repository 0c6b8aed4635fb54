#pragma once
// The scrolled surface on which the sheet view shows its output sheets. It keeps the extent in
// device pixels with its page and line steps, centres an extent smaller than the window, and hands
// painting, mouse, wheel and keys to the view in the view's logical pixels (the whole extent's
// coordinates). The middle button drags the sheets.
#include <QAbstractScrollArea>

class CQuorelDelvanView;

class SheetCanvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit SheetCanvas(CQuorelDelvanView& view, QWidget* parent = nullptr);

    // The extent and its steps, device pixels.
    void SetScrollSizes(const QSize& total, const QSize& page, const QSize& line);
    const QSize& TotalSize() const { return m_total; }
    // Where the logical origin lies on the window: minus the scroll positions, or half the free
    // room in a direction whose extent is smaller than the window.
    QPoint LogicalOrigin() const;
    QPoint ToLogical(const QPoint& device) const { return device - LogicalOrigin(); }
    QRect ToDevice(const QRect& logical) const { return logical.translated(LogicalOrigin()); }
    QPoint ScrollPosition() const;
    void SetScrollPosition(const QPoint& position);
    // Repaints the logical rectangle (the whole window for a null one).
    void Invalidate(const QRect& logical = QRect());

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateBars();

    CQuorelDelvanView& m_view;
    QSize m_total;
    QSize m_page;
    QSize m_line;
    bool m_bPanning = false;
    QPoint m_ptPanFrom;
};
