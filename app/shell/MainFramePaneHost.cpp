#include "app/shell/MainFramePaneHost.h"

#include "app/shell/CMainFrame.h"
#include "app/shell/ProductStructureViewInterface.h"
#include "app/shell/SheetSelectionInterface.h"
#include "app/shell/SheetViewInterface.h"

SheetSelectionInterface* MainFramePaneHost::ActivePrintView() const
{
    return dynamic_cast<SheetSelectionInterface*>(m_frame.GetActivePrintView());
}

CQuorelDelvanDoc* MainFramePaneHost::ActiveDocument() const
{
    return m_frame.GetActiveDocument();
}

bool MainFramePaneHost::ProductStructureSelection(CDrawingWindow*& window) const
{
    window = nullptr;
    const auto* view = dynamic_cast<const ProductStructureViewInterface*>(m_frame.GetActiveView());
    if (!view)
        return false;
    window = view->GetSelectedDrawingWindow();
    return true;
}
