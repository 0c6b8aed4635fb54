#pragma once
// What the docking panes ask of the main frame: the active sheet view, the active project
// document and the selection of the product-structure view. The main frame implements it; tests
// give the panes a fake.
class CDrawingWindow;
class CQuorelDelvanDoc;
class SheetSelectionInterface;

class PaneHost {
public:
    virtual ~PaneHost() = default;

    // The active sheet view; null when the active view is none.
    virtual SheetSelectionInterface* ActivePrintView() const = 0;
    // The document of the active project window; null without one.
    virtual CQuorelDelvanDoc* ActiveDocument() const = 0;
    // True when the product-structure view is the active view; window is then the design drawing
    // window of its selected row (null when the row has none).
    virtual bool ProductStructureSelection(CDrawingWindow*& window) const = 0;
};
