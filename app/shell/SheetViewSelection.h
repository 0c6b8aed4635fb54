#pragma once
// The sheet view (CQuorelDelvanView) as the drawing list, its tree and the drawing properties
// pane drive it: each call goes to the view it is bound to.
#include "app/shell/SheetSelectionInterface.h"

class CQuorelDelvanView;

class SheetViewSelection : public SheetSelectionInterface {
public:
    void Bind(CQuorelDelvanView* view) { m_pView = view; }
    CQuorelDelvanView* View() const { return m_pView; }

    CQuorelDelvanDoc* SheetDocument() const override;
    void SelectWindow(CDrawingWindow* window, bool clearOthers) override;
    void DeselectWindow(CDrawingWindow* window) override;
    void SelectAll() override;
    void ClearSelection() override;
    void SelectWindowsOfDrawing(CDrawingDoc* drawing, bool select) override;
    void RefreshSelectionProperties() override;
    void SetTreeDriven(bool driven) override;
    void ScrollToPoint(const QPoint& point) override;
    void OnRemoveDrawing() override;
    void ApplyEditedProperties(const DrawingPropValues& values) override;

private:
    CQuorelDelvanView* m_pView = nullptr;
};
