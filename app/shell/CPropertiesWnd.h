#pragma once
// The drawing properties pane "图纸属性" of the print mode: the grid of the common properties of
// the drawing windows selected in the sheet view, filling the pane.
#include "app/views/SheetViewPanes.h"

#include <QWidget>

class CDrawingPropGridCtrl;
class PaneHost;

class CPropertiesWnd : public QWidget, public SheetViewPanes {
    Q_OBJECT
public:
    explicit CPropertiesWnd(QWidget* parent = nullptr);

    void SetHost(PaneHost* host);
    CDrawingPropGridCtrl* Grid() const { return m_pGrid; }

    // ---- SheetViewPanes: the sheet view shows its selection's common properties here.
    void SetDrawingPropValues(const DrawingPropValues* values) override;

protected:
    // A change of the system's fonts gives the grid its font again.
    bool event(QEvent* event) override;

private:
    CDrawingPropGridCtrl* m_pGrid = nullptr;
};
