#pragma once
// The main frame as the docking panes see it: the active sheet view, the active project document,
// and the product-structure view's selected drawing.
#include "app/shell/PaneHost.h"
#include "app/shell/SheetViewSelection.h"

class CMainFrame;

class MainFramePaneHost : public PaneHost {
public:
    explicit MainFramePaneHost(const CMainFrame& frame) : m_frame(frame) {}

    SheetSelectionInterface* ActivePrintView() const override;
    CQuorelDelvanDoc* ActiveDocument() const override;
    bool ProductStructureSelection(CDrawingWindow*& window) const override;

private:
    const CMainFrame& m_frame;
    // Bound to the active sheet view whenever it is asked for.
    mutable SheetViewSelection m_selection;
};
