#pragma once
// The widget side that the product-structure view and the summary-BOM views share: a page of
// the sheet view that is activated when it becomes the tab shown and deactivated when it stops
// being shown, and whose grid's right clicks open the view's context menu.
#include <QWidget>

class CTreeGridCtrl;
class QMenu;

class TableViewWidget : public QWidget {
public:
    using QWidget::QWidget;

    virtual CTreeGridCtrl* Grid() const = 0;
    // The page became the tab shown (activate) or stopped being shown.
    virtual void OnActivateView(bool activate) = 0;
    // The context menu for a point of the grid's viewport, or null when the point gets none. The
    // menu is the view's; showing it is the caller's.
    virtual QMenu* ContextMenuAt(const QPoint& point) = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};
