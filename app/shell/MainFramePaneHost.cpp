/*
 * Answers the panes' questions by asking the main frame again at each call and casting the view it
 * names.
 */
#include "app/shell/MainFramePaneHost.h"

#include "app/shell/CMainFrame.h"
#include "app/shell/ProductStructureViewInterface.h"
#include "app/shell/SheetSelectionInterface.h"
#include "app/shell/SheetViewInterface.h"
#include "app/views/CQuorelDelvanView.h"

SheetSelectionInterface* MainFramePaneHost::ActivePrintView() const
{
    auto* view = dynamic_cast<CQuorelDelvanView*>(m_frame.GetActivePrintView());
    // Runs with a null view too, so m_selection is not left bound to the former one. Callers share
    // this one object.
    m_selection.Bind(view);
    return view ? &m_selection : nullptr;
}

CQuorelDelvanDoc* MainFramePaneHost::ActiveDocument() const
{
    return m_frame.GetActiveDocument();
}

bool MainFramePaneHost::ProductStructureSelection(CDrawingWindow*& window) const
{
    // Cleared first, so a false answer leaves no stale window.
    window = nullptr;
    const auto* view = dynamic_cast<const ProductStructureViewInterface*>(m_frame.GetActiveView());
    if (!view)
        return false;
    window = view->GetSelectedDrawingWindow();
    return true;
}
