#pragma once
// What the sheet view needs of the main frame's print-mode panes: the drawing list pane, whose tree
// lists the drawing windows chosen for output with check boxes that mirror the view's selection,
// and the drawing properties pane, which shows the selection's common properties. The main frame
// installs an implementation; without one (tests of the view alone, start-up) nothing is shown.
class CDrawingWindow;
class CQuorelDelvanDoc;
struct DrawingPropValues;

class SheetViewPanes {
public:
    virtual ~SheetViewPanes() = default;

    // Rebuilds the drawing list's tree from the document (null: only its root).
    virtual void FillDrawingList(CQuorelDelvanDoc* document) = 0;
    // Checks or unchecks the item that shows the window; nothing when none does.
    virtual void CheckDrawingWindow(bool check, CDrawingWindow* window) = 0;
    // Checks or unchecks the tree's root item and with it every item.
    virtual void CheckAllDrawings(bool check) = 0;
    virtual bool IsDrawingListVisible() const = 0;
    virtual void ShowDrawingList(bool show) = 0;
    // Shows the values in the drawing properties pane; null empties and disables it.
    virtual void SetDrawingPropValues(const DrawingPropValues* values) = 0;

    // The installed panes, or null.
    static SheetViewPanes* Current();
    // Installs the panes (not owned); null removes them.
    static void Install(SheetViewPanes* panes);
};
