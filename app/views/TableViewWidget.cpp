/*
 * Turns Qt's show, hide and context-menu events into calls of the view's own hooks, mapping the
 * click into the grid's viewport before a menu is looked up.
 */
#include "app/views/TableViewWidget.h"

#include "app/views/CTreeGridCtrl.h"

#include <QContextMenuEvent>
#include <QMenu>

void TableViewWidget::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint point = Grid()->viewport()->mapFrom(this, event->pos());
    if (QMenu* menu = ContextMenuAt(point))
        menu->popup(event->globalPos());
}

void TableViewWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    OnActivateView(true);
}

void TableViewWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    OnActivateView(false);
}
