#pragma once
// What the drawing list, its tree and the drawing properties pane ask of the sheet view: the
// selection of drawing windows, the properties of the selection, scrolling to a window and
// removing windows from the output. The sheet view implements it; the main frame hands it out
// while a sheet view is active (PaneHost::ActivePrintView).
class CDrawingDoc;
class CDrawingWindow;
class CQuorelDelvanDoc;
class QPoint;
struct DrawingPropValues;

class SheetSelectionInterface {
public:
    virtual ~SheetSelectionInterface() = default;

    // The project document the view shows.
    virtual CQuorelDelvanDoc* SheetDocument() const = 0;

    // Adds the window to the selection, the others dropped first with clearOthers.
    virtual void SelectWindow(CDrawingWindow* window, bool clearOthers) = 0;
    virtual void DeselectWindow(CDrawingWindow* window) = 0;
    virtual void SelectAll() = 0;
    virtual void ClearSelection() = 0;
    // Selects or deselects every window of the sheet list that shows a sheet of the drawing.
    virtual void SelectWindowsOfDrawing(CDrawingDoc* drawing, bool select) = 0;
    // Shows the selection's common values in the drawing properties pane.
    virtual void RefreshSelectionProperties() = 0;
    // Set while the drawing tree drives the selection: selection changes then leave the
    // properties pane alone.
    virtual void SetTreeDriven(bool driven) = 0;

    // Scrolls the sheets so that the point (logical coordinates) comes to the view's upper left.
    virtual void ScrollToPoint(const QPoint& point) = 0;
    // The view's remove command: the selected windows leave the output.
    virtual void OnRemoveDrawing() = 0;
    // The user changed properties of the selection in the drawing properties pane.
    virtual void ApplyEditedProperties(const DrawingPropValues& values) = 0;
};
