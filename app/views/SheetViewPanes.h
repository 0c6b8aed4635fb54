#pragma once
// What the sheet view needs of the main frame's print-mode panes: the drawing list pane, whose tree
// lists the drawing windows chosen for output with check boxes that mirror the view's selection,
// and the drawing properties pane, which shows the selection's common properties. The main frame
// installs an implementation (FrameSheetViewPanes, which hands each call to the pane's control when
// that control is a SheetViewPanes too); without one (tests of the view alone, start-up) nothing is
// shown. Each call does nothing unless overridden.
class CDrawingWindow;
class CQuorelDelvanDoc;
struct DrawingPropValues;

class SheetViewPanes {
public:
    virtual ~SheetViewPanes() = default;

    // Rebuilds the drawing list's tree from the document (null: only its root).
    virtual void FillDrawingList(CQuorelDelvanDoc* document) { static_cast<void>(document); }
    // Checks or unchecks the item that shows the window; nothing when none does.
    virtual void CheckDrawingWindow(bool check, CDrawingWindow* window)
    {
        static_cast<void>(check);
        static_cast<void>(window);
    }
    // Checks or unchecks the tree's root item and with it every item.
    virtual void CheckAllDrawings(bool check) { static_cast<void>(check); }
    virtual bool IsDrawingListVisible() const { return false; }
    virtual void ShowDrawingList(bool show) { static_cast<void>(show); }
    // Shows the values in the drawing properties pane; null empties and disables it.
    virtual void SetDrawingPropValues(const DrawingPropValues* values) { static_cast<void>(values); }

    // The installed panes, or null.
    static SheetViewPanes* Current();
    // Installs the panes (not owned); null removes them.
    static void Install(SheetViewPanes* panes);
};
