/*
 * Shows coloured lines of text, the newest scrolled into view, and lets the user copy, clear or
 * hide them. Adding lines queues one scroll that runs when control returns to the event loop. The
 * copy keys and the context menu's copy entry share one routine, while hiding is only signalled,
 * so a receiver must act on it.
 */
#include "app/shell/COutputList.h"

#include "app/shell/CommandIds.h"
#include "app/shell/CommandTexts.h"
#include "core/model/CResourceString.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

COutputList::COutputList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view measures one item and reuses its size, so lines must all have the same height.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QColor COutputList::KindColour(int kind)
{
    switch (kind) {
    case KIND_ERROR:
        return QColor(255, 0, 0);
    case KIND_WARNING:
        return QColor(8, 56, 255);
    default:
        return QColor(0, 0, 0);
    }
}

void COutputList::AddLine(const QString& text, int kind)
{
    auto* item = new QListWidgetItem(text);
    item->setForeground(KindColour(kind));
    addItem(item);
    // A batch can add many lines between two passes of the event loop; scrolling for each would
    // lay out and repaint the list every time, so the list scrolls once, after the last of them.
    if (!m_bScrollQueued) {
        m_bScrollQueued = true;
        QMetaObject::invokeMethod(this, &COutputList::ScrollToLastLine, Qt::QueuedConnection);
    }
}

void COutputList::ScrollToLastLine()
{
    // Cleared first, so that the next line added can queue a scroll again.
    m_bScrollQueued = false;
    scrollToBottom();
}

QString COutputList::SelectedText() const
{
    QList<QListWidgetItem*> items = selectedItems();
    // Selection order need not follow the list: rows 5 and 2 must be copied as 2, then 5.
    std::sort(items.begin(), items.end(),
              [this](QListWidgetItem* a, QListWidgetItem* b) { return row(a) < row(b); });
    QStringList lines;
    for (const QListWidgetItem* item : items)
        lines << item->text();
    return lines.join(u'\n');
}

void COutputList::CopySelection()
{
    const QString text = SelectedText();
    // With nothing selected, or just one blank line, the clipboard keeps its content.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

QMenu* COutputList::ContextMenu()
{
    // Built on first use and then kept, so state that varies is set in aboutToShow below.
    if (m_pContextMenu)
        return m_pContextMenu;
    m_pContextMenu = new QMenu(this);
    const CResourceString title(314, QStringLiteral("信息输出"));
    m_pContextMenu->setTitle(title.Text());
    const auto add = [this](int id, auto slot) {
        QAction* action = m_pContextMenu->addAction(CommandTexts::MenuText(id), this, slot);
        action->setData(id);
        action->setShortcut(CommandTexts::Shortcut(id));
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    add(ID_EDIT_CLEAR, &QListWidget::clear);
    QAction* copyAction = add(ID_EDIT_COPY, &COutputList::CopySelection);
    m_pContextMenu->addSeparator();
    add(ID_OUTPUT_HIDE, &COutputList::hideRequested);
    connect(m_pContextMenu, &QMenu::aboutToShow, this,
            [this, copyAction] { copyAction->setEnabled(!selectedItems().isEmpty()); });
    return m_pContextMenu;
}

void COutputList::contextMenuEvent(QContextMenuEvent* event)
{
    ContextMenu()->popup(event->globalPos());
    setFocus();
}

void COutputList::keyPressEvent(QKeyEvent* event)
{
    // Tested before the base class, whose own copy handling takes just the current item, not the
    // whole selection.
    const bool copy = event->matches(QKeySequence::Copy)
                      || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier);
    if (copy) {
        CopySelection();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
