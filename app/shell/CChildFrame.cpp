/*
 * Ties one tab window to one project. A close by the user goes to the callback and is accepted
 * only if that returns true, while Release clears the pointers first so that its own close is
 * accepted unasked.
 */
#include "app/shell/CChildFrame.h"

#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/SheetViewInterface.h"

#include <QCloseEvent>

CChildFrame::CChildFrame(CQuorelDelvanDoc& document, QWidget* sheetView, CloseDocument close, QWidget* parent)
    : QMdiSubWindow(parent), m_pDocument(&document), m_pSheetView(dynamic_cast<SheetViewInterface*>(sheetView)),
      m_fnClose(std::move(close))
{
    setWidget(sheetView);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(document.DisplayTitle());
    connect(&document, &Document::titleChanged, this, &QWidget::setWindowTitle);
}

void CChildFrame::Release()
{
    m_pDocument = nullptr;
    m_pSheetView = nullptr;
    // Inside this window's own close (the user closed it) this does nothing: that close goes on.
    close();
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // A null project means Release has run, so the callback is not asked.
    if (!m_pDocument || (m_fnClose && m_fnClose(*m_pDocument))) {
        event->accept();
        return;
    }
    event->ignore();
}
