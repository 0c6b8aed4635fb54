/*
 * Passes each selection call on to the bound sheet view and adds no behaviour of its own. Callers
 * need not check for a view: with none bound, commands do nothing. The view is held by a plain
 * pointer and not owned, so it must be unbound or replaced through Bind before it is destroyed.
 */
#include "app/shell/SheetViewSelection.h"

#include "app/views/CQuorelDelvanView.h"

CQuorelDelvanDoc* SheetViewSelection::SheetDocument() const
{
    // Null here means that no view is bound, so callers must check the result.
    return m_pView ? m_pView->Document() : nullptr;
}

void SheetViewSelection::SelectWindow(CDrawingWindow* window, bool clearOthers)
{
    if (m_pView)
        m_pView->SelectWindow(window, clearOthers);
}

void SheetViewSelection::DeselectWindow(CDrawingWindow* window)
{
    if (m_pView)
        m_pView->DeselectWindow(window);
}

void SheetViewSelection::SelectAll()
{
    if (m_pView)
        m_pView->SelectAll();
}

void SheetViewSelection::ClearSelection()
{
    if (m_pView)
        m_pView->ClearSelection();
}

void SheetViewSelection::SelectWindowsOfDrawing(CDrawingDoc* drawing, bool select)
{
    if (m_pView)
        m_pView->SelectWindowsOfDrawing(drawing, select);
}

void SheetViewSelection::RefreshSelectionProperties()
{
    if (m_pView)
        m_pView->RefreshSelectionProperties();
}

void SheetViewSelection::SetTreeDriven(bool driven)
{
    if (m_pView)
        m_pView->SetTreeDriven(driven);
}

void SheetViewSelection::ScrollToPoint(const QPoint& point)
{
    if (m_pView)
        m_pView->ScrollToPoint(point);
}

void SheetViewSelection::OnRemoveDrawing()
{
    if (m_pView)
        m_pView->OnRemoveDrawing();
}

void SheetViewSelection::ApplyEditedProperties(const DrawingPropValues& values)
{
    if (m_pView)
        m_pView->ApplyEditedProperties(values);
}
